#pragma once
// A node of the framework's XML tree: an element, a text, a CDATA section, a comment, a
// processing instruction or the document itself. Nodes are shared references (Ref); a
// node is owned by its parent and lives at least as long as its document does.
//
// Type() gives the DOM node type numbers, which the program's own serialiser switches
// on. Every text, including a text made only of white space, is a node of its own, so
// a walk over a parsed document sees exactly the nodes that were written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Array.h"
#include "platform/Ref.h"

namespace platform {

class XmlDocument;

class XmlNode : public std::enable_shared_from_this<XmlNode> {
 public:
  enum NodeType : int32_t {
    ElementNode = 1,
    TextNode = 3,
    CDATASectionNode = 4,
    ProcessingInstructionNode = 7,
    CommentNode = 8,
    DocumentNode = 9,
  };

  // Made by XmlDocument's Create... functions.
  struct Key {
   private:
    Key() = default;
    friend class XmlNode;
    friend class XmlDocument;
  };
  XmlNode(Key, NodeType type, std::string name, std::string value);
  virtual ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  int32_t Type() const { return type_; }
  // The element's tag or the instruction's target; "#text", "#cdata-section",
  // "#comment" or "#document" for the other kinds.
  const std::string& Name() const { return name_; }
  // The text of a text, CDATA, comment or processing-instruction node. For an element,
  // the text of its first child when that child is a text or CDATA node, else "".
  std::string Value() const;
  // Sets the text of a text-like node; on an element, replaces its children by one text.
  void SetValue(std::string value);

  // ---- the tree ----
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  // Child `index` (0-based); OutOfBoundsException outside 0..ChildCount-1.
  Ref<XmlNode> Child(int32_t index) const;
  Ref<XmlNode> FirstChild() const;
  Ref<XmlNode> LastChild() const;
  Ref<XmlNode> NextSibling() const;
  Ref<XmlNode> PreviousSibling() const;
  // nil for a document and for a node that is in no tree.
  Ref<XmlNode> Parent() const;

  // Adds `child` as the last child and returns it; a child that has a parent is moved.
  // XmlDomException when this node cannot hold children, or `child` is a document or
  // this node itself or one of its ancestors.
  Ref<XmlNode> AppendChild(const Ref<XmlNode>& child);
  Ref<XmlNode> Insert(const Ref<XmlNode>& child, int32_t index);
  void RemoveChild(const Ref<XmlNode>& child);

  // ---- attributes (elements only) ----
  // "" when the attribute is absent, and on nodes that are not elements.
  std::string GetAttribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;
  // A new attribute goes after the existing ones; setting an existing one keeps its place.
  // XmlDomException on a node that is not an element.
  void SetAttribute(std::string_view name, std::string value);
  void RemoveAttribute(std::string_view name);
  int32_t AttributeCount() const { return static_cast<int32_t>(attributes_.size()); }
  // Attribute `index` as its name and value, in document order; OutOfBoundsException
  // outside 0..AttributeCount-1.
  std::pair<std::string, std::string> Attribute(int32_t index) const;

  // The child elements reached by a path of element names ("SearchString",
  // "File/Document"; "*" matches any name). Names compare with case counting.
  Array<Ref<XmlNode>> XQL(std::string_view path) const;

  // The node and its subtree as standard XML, special characters escaped. (The settings
  // files are written byte for byte by the program's own serialiser instead.)
  std::string ToString() const;

 private:
  friend class XmlDocument;  // the parser builds trees through the helpers below
  void ClearChildren();
  void AppendParsed(const std::shared_ptr<XmlNode>& child);
  void AddParsedAttribute(std::string name, std::string value);
  void AppendParsedText(std::string_view text);

  bool CanHoldChildren() const { return type_ == ElementNode || type_ == DocumentNode; }
  void CheckChild(const XmlNode* child) const;
  void Detach();
  void Renumber(size_t from);
  void WriteTo(std::string& out) const;

  NodeType type_;
  std::string name_;
  std::string value_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::shared_ptr<XmlNode>> children_;
  XmlNode* parent_ = nullptr;  // the owner, which clears this when it lets go
  size_t indexInParent_ = 0;
};

}  // namespace platform
