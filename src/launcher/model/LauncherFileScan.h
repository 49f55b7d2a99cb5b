#pragma once
// The launcher list file read in one pass over its bytes, for the shape the program
// writes: a root holding elements with attributes, each holding elements with attributes,
// white space at most between them. Files of any other shape (comments, text, a document
// type, other encodings, deeper nesting, names or values the pass does not know) are left
// to the general XML parser, which reads them or says what is wrong: this pass never
// takes a text that parser would refuse, and gives the same values where both read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LauncherFile {

struct ScannedAttribute {
  std::string_view name;
  std::string_view raw;  // as written, between the quotes
  bool plain = true;     // no entity or character reference in it
};

struct ScannedElement {
  std::vector<ScannedAttribute> attributes;
  std::vector<ScannedElement> children;

  const ScannedAttribute* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The value with its references replaced; "" when there is no such attribute.
  std::string Value(std::string_view name) const;
  // The decoded Base64 of the value.
  std::string Base64Value(std::string_view name) const;
};

// The root's child elements, or none when the text is not of the shape above.
std::optional<std::vector<ScannedElement>> ScanOwnShape(std::string_view text);

}  // namespace LauncherFile
