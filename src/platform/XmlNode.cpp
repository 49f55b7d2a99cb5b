/*
 * Keeps an XML tree that can be edited, searched by path and written out as text. Ownership runs
 * downward through the shared pointers in children_; parent_ is a plain back pointer and
 * indexInParent_ caches the node's place, which lets sibling lookups avoid a search. Every change
 * to a child list must keep these three in step. Insert and Detach do so for callers' edits, with
 * checks, while AppendParsed and AppendParsedText serve the parser and SetValue without them.
 */
#include "platform/XmlNode.h"

#include <algorithm>

namespace platform {

XmlNode::XmlNode(Key, NodeType type, std::string name, std::string value)
    : type_(type), name_(std::move(name)), value_(std::move(value)) {}

XmlNode::~XmlNode() {
  // Children that outlive this node (someone still holds them) are in no tree any more.
  // A deep tree is taken apart level by level, so its destruction cannot overflow the
  // stack.
  std::vector<std::shared_ptr<XmlNode>> pending;
  pending.swap(children_);
  while (!pending.empty()) {
    std::shared_ptr<XmlNode> node = std::move(pending.back());
    pending.pop_back();
    node->parent_ = nullptr;
    // A count of one means that only this loop holds the node, so its children join the queue and
    // it dies childless. A node held elsewhere keeps its subtree and becomes the root of a
    // separate tree.
    if (node.use_count() == 1) {
      for (auto& c : node->children_) pending.push_back(std::move(c));
      node->children_.clear();
    }
  }
}

std::string XmlNode::Value() const {
  if (type_ != ElementNode) return value_;
  if (!children_.empty()) {
    const XmlNode& first = *children_.front();
    if (first.type_ == TextNode || first.type_ == CDATASectionNode) return first.value_;
  }
  return {};
}

void XmlNode::SetValue(std::string value) {
  if (type_ == DocumentNode) throw XmlDomException("a document has no value");
  if (type_ != ElementNode) {
    value_ = std::move(value);
    return;
  }
  // An element loses all its children here, elements and comments included. Even an empty value
  // leaves one text node, so the element is then written with separate start and end tags.
  ClearChildren();
  AppendParsed(std::make_shared<XmlNode>(Key{}, TextNode, "#text", std::move(value)));
}

// ---- the tree ----

Ref<XmlNode> XmlNode::Child(int32_t index) const {
  if (index < 0 || index >= ChildCount())
    throw OutOfBoundsException("XML child index " + std::to_string(index) + " out of bounds");
  return Ref<XmlNode>(children_[static_cast<size_t>(index)]);
}

Ref<XmlNode> XmlNode::FirstChild() const {
  return children_.empty() ? Ref<XmlNode>() : Ref<XmlNode>(children_.front());
}

Ref<XmlNode> XmlNode::LastChild() const {
  return children_.empty() ? Ref<XmlNode>() : Ref<XmlNode>(children_.back());
}

Ref<XmlNode> XmlNode::NextSibling() const {
  if (!parent_ || indexInParent_ + 1 >= parent_->children_.size()) return {};
  return Ref<XmlNode>(parent_->children_[indexInParent_ + 1]);
}

Ref<XmlNode> XmlNode::PreviousSibling() const {
  if (!parent_ || indexInParent_ == 0) return {};
  return Ref<XmlNode>(parent_->children_[indexInParent_ - 1]);
}

Ref<XmlNode> XmlNode::Parent() const {
  if (!parent_) return {};
  // The lock gives null when the parent is not owned by a shared_ptr, such as a document made on
  // the stack.
  return Ref<XmlNode>(parent_->weak_from_this().lock());
}

void XmlNode::CheckChild(const XmlNode* child) const {
  if (!CanHoldChildren()) throw XmlDomException("a " + name_ + " node cannot hold children");
  if (child->type_ == DocumentNode) throw XmlDomException("a document cannot be a child");
  // The walk starts at this node, so it refuses the node itself as well as its ancestors. A cycle
  // would make nodes own each other and never be freed, and would keep this very loop from ending.
  for (const XmlNode* n = this; n; n = n->parent_)
    if (n == child) throw XmlDomException("a node cannot be its own descendant");
}

Ref<XmlNode> XmlNode::AppendChild(const Ref<XmlNode>& child) {
  return Insert(child, ChildCount());
}

Ref<XmlNode> XmlNode::Insert(const Ref<XmlNode>& child, int32_t index) {
  // Both checks come before the child is detached, so a refused insert leaves it where it was.
  CheckChild(&*child);  // a nil child raises NilObjectException
  if (index < 0 || index > ChildCount())
    throw OutOfBoundsException("XML child index " + std::to_string(index) + " out of bounds");
  std::shared_ptr<XmlNode> keep = child.Shared();
  // The index applies to the list after the child has left it. With children a, b, c, Insert(a, 1)
  // gives b, a, c; AppendChild(a) passes 3, which is cut to 2 and gives b, c, a.
  keep->Detach();
  // Moving a node within this parent may have shortened the list by one.
  const auto at = std::min(static_cast<size_t>(index), children_.size());
  children_.insert(children_.begin() + static_cast<ptrdiff_t>(at), keep);
  keep->parent_ = this;
  Renumber(at);
  return child;
}

void XmlNode::RemoveChild(const Ref<XmlNode>& child) {
  // Detach works on whatever parent the node has, so this check keeps the call from removing a
  // node from another tree.
  if (child->parent_ != this) throw XmlDomException("the node is not a child of this node");
  child->Detach();
}

void XmlNode::Detach() {
  if (!parent_) return;
  XmlNode* parent = parent_;
  const size_t at = indexInParent_;
  std::shared_ptr<XmlNode> self = parent->children_[at];  // keeps this node alive
  parent->children_.erase(parent->children_.begin() + static_cast<ptrdiff_t>(at));
  // The later siblings moved down one place, so their cached indexes must follow.
  parent->Renumber(at);
  parent_ = nullptr;
  indexInParent_ = 0;
}

void XmlNode::Renumber(size_t from) {
  for (size_t i = from; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

void XmlNode::ClearChildren() {
  // Nodes still held elsewhere outlive the list, and their back pointer would dangle if it were
  // not cleared. Their old index may stay: it is not read without a parent and is set again on
  // insertion.
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
}

// Checks nothing and detaches nothing, so the child must be new or without a parent. Being last,
// it shifts no sibling and needs no renumbering.
void XmlNode::AppendParsed(const std::shared_ptr<XmlNode>& child) {
  child->parent_ = this;
  child->indexInParent_ = children_.size();
  children_.push_back(child);
}

void XmlNode::AddParsedAttribute(std::string name, std::string value) {
  attributes_.emplace_back(std::move(name), std::move(value));
}

void XmlNode::AppendParsedText(std::string_view text) {
  // The parser may deliver one text in pieces, around an entity for example. "a" followed by "b"
  // becomes one node "ab", unless another kind of node stands between them.
  if (!children_.empty() && children_.back()->type_ == TextNode) {
    children_.back()->value_.append(text);
    return;
  }
  AppendParsed(std::make_shared<XmlNode>(Key{}, TextNode, "#text", std::string(text)));
}

// ---- attributes ----

std::string XmlNode::GetAttribute(std::string_view name) const {
  for (const auto& [n, v] : attributes_)
    if (n == name) return v;
  return {};
}

bool XmlNode::HasAttribute(std::string_view name) const {
  return std::any_of(attributes_.begin(), attributes_.end(),
                     [name](const auto& a) { return a.first == name; });
}

void XmlNode::SetAttribute(std::string_view name, std::string value) {
  if (type_ != ElementNode) throw XmlDomException("only elements have attributes");
  if (name.empty()) throw XmlDomException("an attribute needs a name");
  // Updating in place keeps names unique, which matters because lookups stop at the first match.
  for (auto& [n, v] : attributes_) {
    if (n == name) {
      v = std::move(value);
      return;
    }
  }
  attributes_.emplace_back(std::string(name), std::move(value));
}

void XmlNode::RemoveAttribute(std::string_view name) {
  std::erase_if(attributes_, [name](const auto& a) { return a.first == name; });
}

std::pair<std::string, std::string> XmlNode::Attribute(int32_t index) const {
  if (index < 0 || index >= AttributeCount())
    throw OutOfBoundsException("XML attribute index " + std::to_string(index) + " out of bounds");
  return attributes_[static_cast<size_t>(index)];
}

// ---- queries ----

Array<Ref<XmlNode>> XmlNode::XQL(std::string_view path) const {
  // Each step replaces the set of nodes by their matching child elements. "File/Document" first
  // gathers the File children of this node, then the Document children of all of those, in
  // document order.
  std::vector<const XmlNode*> level{this};
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    const std::string_view step = path.substr(at, slash - at);
    at = slash + 1;
    // Empty steps are skipped, so "/a//b/" finds the same as "a/b".
    if (step.empty()) continue;
    std::vector<const XmlNode*> next;
    for (const XmlNode* n : level)
      for (const auto& c : n->children_)
        if (c->type_ == ElementNode && (step == "*" || c->name_ == step)) next.push_back(c.get());
    level.swap(next);
  }
  Array<Ref<XmlNode>> out;
  // No step ran if the set still holds this node, since a step yields only descendants. The result
  // is then empty, not the node itself.
  if (level.size() == 1 && level.front() == this) return out;  // an empty path
  for (const XmlNode* n : level)
    out.Append(Ref<XmlNode>(std::const_pointer_cast<XmlNode>(n->shared_from_this())));
  return out;
}

// ---- writing ----

namespace {

// Parsers turn raw line breaks and tabs in attribute values into spaces, and a raw carriage return
// into a line feed anywhere. Writing them as character references lets them survive being read
// back. Escaping ">" also keeps "]]>" out of plain text, where XML forbids it.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        out += inAttribute ? "&quot;" : "\"";
        break;
      case '\n':
        out += inAttribute ? "&#10;" : "\n";
        break;
      case '\r': out += "&#13;"; break;
      case '\t':
        out += inAttribute ? "&#9;" : "\t";
        break;
      default: out += c;
    }
  }
}

}  // namespace

std::string XmlNode::ToString() const {
  std::string out;
  WriteTo(out);
  return out;
}

void XmlNode::WriteTo(std::string& out) const {
  switch (type_) {
    case DocumentNode:
      out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
      for (const auto& c : children_) c->WriteTo(out);
      return;
    case TextNode:
      AppendEscaped(out, value_, false);
      return;
    case CDATASectionNode: {
      // "]]>" cannot stand inside a section: split it over two.
      std::string text = value_;
      // The 15-character replacement itself contains "]]>" at offset 2. Moving on by 12 passes
      // that one, so it is not split again, and stops short of the final ">", so no later match is
      // missed.
      for (size_t p = 0; (p = text.find("]]>", p)) != std::string::npos; p += 12)
        text.replace(p, 3, "]]]]><![CDATA[>");
      out += "<![CDATA[" + text + "]]>";
      return;
    }
    case CommentNode:
      out += "<!--" + value_ + "-->";
      return;
    case ProcessingInstructionNode:
      out += "<?" + name_ + (value_.empty() ? "" : " " + value_) + "?>";
      return;
    case ElementNode:
      out += "<" + name_;
      for (const auto& [n, v] : attributes_) {
        out += " " + n + "=\"";
        AppendEscaped(out, v, true);
        out += "\"";
      }
      // Only an element without child nodes gets the short form; an empty text child counts as a
      // child.
      if (children_.empty()) {
        out += "/>";
        return;
      }
      out += ">";
      for (const auto& c : children_) c->WriteTo(out);
      out += "</" + name_ + ">";
      return;
  }
}

}  // namespace platform
