#pragma once
// The program's own XML serialiser. It fixes the exact bytes of the settings files: no
// whitespace or line break between nodes or at the end, a blank after every element
// name, and line breaks only where a text value holds one.
#include <string>

namespace platform {
class XmlNode;
}

namespace XMLExtensions {

// The node with its whole subtree as text. `wholeDocument` is handed to the top node's
// own text only; children are always written with False.
std::string NodesToString(const platform::XmlNode& node, bool wholeDocument);

// The node's own text: the declaration for a document, the escaped text of a CDATA
// section or a text node, or an element's opening (or empty-element) tag.
std::string NodeToXMLStr(const platform::XmlNode& node, bool wholeDocument);

// The node's attributes as `name="value"` pairs separated by one blank, values escaped
// (a quote or "&" in a value would end it or make a file that does not read); empty when
// it has none.
std::string ParseAttributes(const platform::XmlNode& node);

// Replaces "&" (first, so no entity is escaped twice), "<", ">", "'" and the double
// quote by their entities. So that no stored name can make a file unreadable, a
// carriage return becomes "&#13;" (a parser would otherwise turn it into a line feed),
// characters that XML cannot carry at all (other control characters, U+FFFE, U+FFFF)
// are dropped, and a byte that is not valid UTF-8 becomes U+FFFD. Tab and line feed
// stay as they are.
std::string EscapeEntities(const std::string& text);

}  // namespace XMLExtensions
