#include "core/XMLExtensions.h"

#include "platform/Text.h"
#include "platform/XmlNode.h"

namespace XMLExtensions {

std::string NodesToString(const platform::XmlNode& node, bool wholeDocument) {
  std::string out = NodeToXMLStr(node, wholeDocument);
  if (node.ChildCount() == 0) return out;
  for (int32_t i = 0; i < node.ChildCount(); ++i) out += NodesToString(*node.Child(i), false);
  if (!platform::TextEquals(node.Name(), "#document")) out += "</" + node.Name() + ">";
  return out;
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
      return "<" + node.Name() + " " + ParseAttributes(node) +
             (node.ChildCount() == 0 ? "/>" : ">");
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
