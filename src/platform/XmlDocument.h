#pragma once
// The framework's XML document: the root of an XmlNode tree, parsed from text or built
// node by node. Make it with New<XmlDocument>() so that its children can name it as
// their Parent.
//
// Parsing keeps every node as written: texts made only of white space are text nodes,
// adjacent text and character references form one text node, entities are decoded
// (&amp; &lt; &#13; ...), and line ends in text read as "\n" as XML prescribes. The XML
// declaration is not a node: the document's first child is its first element, comment
// or processing instruction.
#include <string>
#include <string_view>

#include "platform/XmlNode.h"

namespace platform {

class XmlDocument : public XmlNode {
 public:
  XmlDocument();
  // Parses `text` (LoadXml).
  explicit XmlDocument(std::string_view text);

  // Replaces the document's content by the parse of `text` (UTF-8 unless its
  // declaration names another encoding). XmlException, with the reason and the line and
  // column, when the text is not well-formed XML; the document is then empty.
  void LoadXml(std::string_view text);

  // The first element child; nil when there is none.
  Ref<XmlNode> DocumentElement() const;

  // New nodes that are in no tree yet. CreateElement raises XmlDomException for a name
  // that cannot be an XML name (empty, or holding blanks or markup characters).
  Ref<XmlNode> CreateElement(std::string_view name) const;
  Ref<XmlNode> CreateTextNode(std::string_view text) const;
  Ref<XmlNode> CreateCDATASection(std::string_view text) const;
  Ref<XmlNode> CreateComment(std::string_view text) const;
};

}  // namespace platform
