/*
 * Turns the launcher file's XML text into Contents and back. Parse tries the one-pass scan first
 * and falls back to ParseTree; both hand their nodes to the same ReadElement and ReadChild
 * templates, which reach either node type through the overloads of Text, Has, Bytes and
 * ForEachElement. Write does the reverse, with WriteSet for kind 3 and WriteFile for the rest.
 * Names and other text pass through EscapeText and binary data through Base64, so the result stays
 * well-formed XML whatever bytes an entry holds.
 */
#include "launcher/model/LauncherFile.h"

#include "launcher/model/LauncherFileScan.h"
#include "platform/Base64.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

namespace LauncherFile {

namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at `i` (1 to 4), or 0 when the bytes there are no
// valid UTF-8 (overlong forms and surrogates included). `code` gets the code point.
size_t Utf8Sequence(std::string_view s, size_t i, uint32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  // min is the smallest code point that needs n bytes. A smaller result is an overlong form: C0 80
  // decodes to 0, which is below 0x80, and is refused.
  size_t n;
  uint32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Has to come before the loop, which would otherwise read past the end on a sequence cut short.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: E2 82 AC starts with 2, becomes 2 * 64 + 2 = 130, then 130
    // * 64 + 44 = 8364, which is U+20AC.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

std::string Attr(std::string_view name, const std::string& value) {
  return std::string(name) + "=\"" + value + "\"";
}

std::string Number(int64_t n) { return std::to_string(n); }

void WriteFile(const StoredElement& e, std::string& out) {
  out += "<File ";
  out += Attr("FileName", EscapeText(e.FileName)) + " ";
  out += Attr("LauncherType", Number(e.LauncherType)) + " ";
  out += Attr("FileID", Number(e.FileID)) + " ";
  // An absent or unreadable ResID goes out as 0 and so comes back as the number 0, no longer as
  // empty.
  out += Attr("ResID", Number(e.ResID.value_or(0))) + " ";
  out += Attr("FileTypes", EscapeText(e.FileTypes)) + " ";
  out += Attr("Extensions", EscapeText(e.Extensions)) + " ";
  out += Attr("FileInfo", platform::EncodeBase64(e.FileInfo)) + " ";
  out += Attr("Icon", platform::EncodeBase64(e.Icon)) + " ";
  out += Attr("Mask", platform::EncodeBase64(e.Mask));
  if (e.Children.empty()) {
    out += "/>";
    return;
  }
  out += ">";
  for (const StoredChild& c : e.Children) {
    out += "<Document ";
    out += Attr("FileName", EscapeText(c.FileName)) + " ";
    out += Attr("LauncherType", Number(c.LauncherType)) + " ";
    out += Attr("FileInfo", platform::EncodeBase64(c.FileInfo)) + " ";
    out += Attr("ParentID", Number(c.ParentID));
    // Written even when empty if the attribute was there, so that having an empty PrefID and
    // having none stay different.
    if (c.HasPrefID) out += " " + Attr("PrefID", EscapeText(c.PrefID));
    out += "/>";
  }
  out += "</File>";
}

// Leaves out FileID, and for the children LauncherType and ParentID, so those values in a set's
// StoredElement do not survive a write.
void WriteSet(const StoredElement& e, std::string& out) {
  out += "<FileSet ";
  out += Attr("LauncherType", "3") + " ";
  out += Attr("FileName", EscapeText(e.FileName)) + " ";
  out += Attr("ResID", Number(e.ResID.value_or(0)));
  if (e.Children.empty()) {
    out += "/>";
    return;
  }
  out += ">";
  for (const StoredChild& c : e.Children) {
    out += "<SetFile ";
    out += Attr("FileName", EscapeText(c.FileName)) + " ";
    out += Attr("FileInfo", platform::EncodeBase64(c.FileInfo));
    out += "/>";
  }
  out += "</FileSet>";
}

// The two readings of an element: the general parser's tree and the one-pass scan.
std::string Text(const platform::XmlNode& node, std::string_view name) { return node.GetAttribute(name); }
std::string Text(const ScannedElement& node, std::string_view name) { return node.Value(name); }
bool Has(const platform::XmlNode& node, std::string_view name) { return node.HasAttribute(name); }
bool Has(const ScannedElement& node, std::string_view name) { return node.Has(name); }
std::string Bytes(const platform::XmlNode& node, std::string_view name) {
  return platform::DecodeBase64(node.GetAttribute(name));
}
std::string Bytes(const ScannedElement& node, std::string_view name) { return node.Base64Value(name); }

// Passes on element nodes only, since a parsed tree may also hold text and comments between them.
template <class Each>
void ForEachElement(const platform::XmlNode& node, Each&& each) {
  for (int32_t i = 0; i < node.ChildCount(); ++i) {
    platform::Ref<platform::XmlNode> child = node.Child(i);
    if (child->Type() == platform::XmlNode::ElementNode) each(*child);
  }
}
template <class Each>
void ForEachElement(const ScannedElement& node, Each&& each) {
  for (const ScannedElement& child : node.children) each(child);
}

template <class Node>
StoredChild ReadChild(const Node& node) {
  StoredChild c;
  c.FileName = Text(node, "FileName");
  c.LauncherType = ReadInt32(Text(node, "LauncherType"));
  c.FileInfo = Bytes(node, "FileInfo");
  c.ParentID = ReadInt32(Text(node, "ParentID"));
  c.HasPrefID = Has(node, "PrefID");
  c.PrefID = Text(node, "PrefID");
  return c;
}

template <class Node>
StoredElement ReadElement(const Node& node) {
  StoredElement e;
  e.FileName = Text(node, "FileName");
  e.LauncherType = ReadInt32(Text(node, "LauncherType"));
  e.FileID = ReadInt32(Text(node, "FileID"));
  e.ResID = ReadExactInt32(Text(node, "ResID"));
  e.FileTypes = Text(node, "FileTypes");
  e.Extensions = Text(node, "Extensions");
  e.FileInfo = Bytes(node, "FileInfo");
  e.Icon = Bytes(node, "Icon");
  e.Mask = Bytes(node, "Mask");
  ForEachElement(node, [&](const Node& child) { e.Children.push_back(ReadChild(child)); });
  return e;
}

}  // namespace

std::optional<Contents> Parse(std::string_view text, std::string* problem) {
  // The file as the program writes it is read in one pass; the general parser takes
  // whatever else a file holds.
  if (std::optional<std::vector<ScannedElement>> scanned = ScanOwnShape(text)) {
    Contents contents;
    contents.Elements.reserve(scanned->size());
    for (const ScannedElement& node : *scanned) contents.Elements.push_back(ReadElement(node));
    return contents;
  }
  return ParseTree(text, problem);
}

// Returns nothing, and not empty Contents, when the text cannot be parsed, so a caller can tell a
// damaged file from one without entries. problem may be null.
std::optional<Contents> ParseTree(std::string_view text, std::string* problem) {
  auto doc = platform::New<platform::XmlDocument>();
  try {
    doc->LoadXml(text);
  } catch (const platform::RuntimeException& e) {
    if (problem) *problem = e.Message;
    return std::nullopt;
  }
  // The first element is the root: a comment before it must not make the file read as
  // empty, since the next write would then wipe the user's entries.
  platform::Ref<platform::XmlNode> root = doc->DocumentElement();
  if (!root) {
    if (problem) *problem = "no root element";
    return std::nullopt;
  }
  Contents contents;
  ForEachElement(*root, [&](const platform::XmlNode& node) { contents.Elements.push_back(ReadElement(node)); });
  return contents;
}

std::string Write(const Contents& contents) {
  if (contents.Elements.empty()) return EmptyFileText();
  std::string out = std::string(kDeclaration) + "<root >";
  for (const StoredElement& e : contents.Elements) {
    if (e.LauncherType == 3)
      WriteSet(e, out);
    else
      WriteFile(e, out);
  }
  return out + "</root>";
}

std::string EmptyFileText() { return std::string(kDeclaration) + "<root />"; }

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    const size_t n = Utf8Sequence(text, i, code);
    if (n == 0) {
      // Skips one byte only, so that valid text after a bad byte is kept: a three-byte lead
      // followed by "AB" gives one replacement and then AB.
      out += kReplacement;
      ++i;
      continue;
    }
    switch (code) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // An XML parser turns a raw tab or line break in an attribute into a space; as character
      // references they come back unchanged.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // XML 1.0 allows these characters in no form, not even as references, and a single one
        // would make the file unparseable.
        if (code < 0x20 || code == 0xFFFE || code == 0xFFFF)
          out += kReplacement;
        else
          out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

// Has no way to report text that is no number; ResID needs to know and goes through
// ReadExactInt32.
int32_t ReadInt32(std::string_view text) { return platform::ToInt32(platform::Val(text)); }

std::optional<int32_t> ReadExactInt32(std::string_view text) {
  const std::string t = platform::Trim(text);
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
    // Tested at each digit, so value cannot overflow 64 bits however long the text is. The limit
    // is one above the largest int32_t because the sign is not applied yet: -2147483648 has to
    // pass, and 2147483648 without the minus is refused after the loop.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (t[0] == '-') value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace LauncherFile
