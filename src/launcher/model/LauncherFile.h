#pragma once
// The text form of the launcher list file, apart from the stores: the file parsed into
// plain values and plain values written back as the file's exact one-line form. Nothing
// here touches the file system, so a worker can parse and the fuzz target can check that
// what is written reads back the same.
//
// Form: `<?xml version="1.0" encoding="UTF-8"?>` then `root` holding one `File` element
// per entry (children `Document`) and one `FileSet` element per set (children `SetFile`).
// No blanks or line breaks between nodes; a blank after every element name; attributes
// in a fixed order; references and URLs in Base64.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LauncherFile {

// A child element: a document, a web link or a set's item.
struct StoredChild {
  std::string FileName;
  int32_t LauncherType = 0;  // 0 when absent (set items carry none)
  std::string FileInfo;      // decoded: a reference record, or a web link's URL
  int32_t ParentID = 0;
  bool HasPrefID = false;
  std::string PrefID;
  bool operator==(const StoredChild&) const = default;
};

// A top-level element. What it is comes from LauncherType alone (3 a set, 6 the file
// manager, 1 an application); element names are not looked at when reading.
struct StoredElement {
  std::string FileName;
  int32_t LauncherType = 0;
  int32_t FileID = 0;
  // The stored ResID when it is a whole number that fits 32 bits; none otherwise.
  std::optional<int32_t> ResID;
  std::string FileTypes;
  std::string Extensions;
  std::string FileInfo;  // decoded
  std::string Icon;      // decoded picture data
  std::string Mask;
  std::vector<StoredChild> Children;
  bool operator==(const StoredElement&) const = default;
};

struct Contents {
  std::vector<StoredElement> Elements;
  bool operator==(const Contents&) const = default;
};

// The file's values; none when the text is no XML or has no root element, with the
// reason in `problem`.
std::optional<Contents> Parse(std::string_view text, std::string* problem = nullptr);
// The same through the general XML parser alone, which Parse leaves the files to that
// are not of the program's own shape (and the fuzz target holds the two against each
// other).
std::optional<Contents> ParseTree(std::string_view text, std::string* problem = nullptr);

// The file's exact text for `contents`. An element of type 3 is written as a `FileSet`
// (its ResID, 0 when none; children as `SetFile` with name and reference), any other as
// a `File` with its documents.
std::string Write(const Contents& contents);

// The text of an empty launcher list: the declaration and an empty root element.
std::string EmptyFileText();

// An attribute value as the file stores it: the five XML entities, tab, line feed and
// carriage return as character references (a parser would turn them into blanks), and
// what XML cannot carry at all (other control characters, U+FFFE, U+FFFF, bytes that are
// no UTF-8) replaced by U+FFFD. The real bytes of a file's name travel in its reference.
std::string EscapeText(std::string_view text);

// A number read from the file: decimal text as the framework's Val reads it, saturated
// to 32 bits (NaN reads as 0).
int32_t ReadInt32(std::string_view text);
// Decimal digits with an optional sign that fit 32 bits, else none (empty text,
// fractions, 1e10, inf, trailing letters).
std::optional<int32_t> ReadExactInt32(std::string_view text);

}  // namespace LauncherFile
