#include "core/XMLExtensions.h"

#include "platform/Text.h"
#include "platform/XmlNode.h"

namespace XMLExtensions {

namespace {

std::string OpeningTag(const platform::XmlNode& node, bool empty) {
  return "<" + node.Name() + " " + ParseAttributes(node) + (empty ? "/>" : ">");
}

}  // namespace

std::string NodesToString(const platform::XmlNode& node, bool wholeDocument) {
  if (node.ChildCount() == 0) return NodeToXMLStr(node, wholeDocument);
  std::string inner;
  for (int32_t i = 0; i < node.ChildCount(); ++i) inner += NodesToString(*node.Child(i), false);
  if (platform::TextEquals(node.Name(), "#document")) return NodeToXMLStr(node, wholeDocument) + inner;
  // Children that write as nothing (empty texts) read back as none: the element is
  // written as it will be read, empty.
  if (inner.empty() && node.Type() == platform::XmlNode::ElementNode) return OpeningTag(node, true);
  return NodeToXMLStr(node, wholeDocument) + inner + "</" + node.Name() + ">";
}

std::string NodeToXMLStr(const platform::XmlNode& node, bool /*wholeDocument*/) {
  switch (node.Type()) {
    case platform::XmlNode::DocumentNode:
      return R"(<?xml version="1.0" encoding="UTF-8"?>)";
    // A text is escaped as a CDATA section is: written as it stands, a "<" or "&" in it
    // would make a file that does not read back, and a CDATA section read back from our
    // own file is a text node.
    case platform::XmlNode::CDATASectionNode:
    case platform::XmlNode::TextNode:
      return EscapeEntities(node.Value());
    default:
      return OpeningTag(node, node.ChildCount() == 0);
  }
}

std::string ParseAttributes(const platform::XmlNode& node) {
  std::string out;
  for (int32_t i = 0; i < node.AttributeCount(); ++i) {
    const auto [name, value] = node.Attribute(i);
    if (i > 0) out += ' ';
    out += name + "=\"" + EscapeEntities(value) + "\"";
  }
  return out;
}

}  // namespace XMLExtensions
