/*
 * Walks the text once from front to back and turns it into nested elements whose names and raw
 * values are views into that text, so the text must outlive the result. ScanOwnShape runs a
 * Scanner, whose Document reads the root through Element; Element calls itself for children and
 * uses Name and Value for the attributes. The first thing out of shape returns false through all
 * of them and yields none, never a partial list. References are only checked during the pass;
 * ScannedElement::Value replaces them later, when a value is asked for.
 */
#include "launcher/model/LauncherFileScan.h"

#include <cstdint>
#include <cstring>

#include "platform/Base64.h"
#include "platform/Text.h"

namespace LauncherFile {

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// More attributes than the file's elements have; such an element goes to the parser,
// which has its own limit.
constexpr size_t kMaxAttributes = 32;
constexpr int kMaxDepth = 3;  // root, entry, document

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Names of ASCII letters, digits, "_", "-" and "."; a colon (a namespace prefix) is the
// parser's business.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of the valid UTF-8 sequence at `i` of a character XML may carry, else 0.
size_t Utf8Char(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  size_t n;
  uint32_t code, min;
  if ((b0 & 0xE0) == 0xC0) n = 2, code = b0 & 0x1F, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) n = 3, code = b0 & 0x0F, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) n = 4, code = b0 & 0x07, min = 0x10000;
  else return 0;
  // Must come before the loop below, which reads the continuation bytes without a bounds check of
  // its own.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 decodes to 0, under 0x80. IsXmlChar refuses
  // surrogates: ED A0 80 decodes to 0xD800.
  return code >= min && IsXmlChar(code) ? n : 0;
}

// The reference at the start of `s` ("&amp;", "&#10;", "&#x41;"): its length, and its
// text appended to `out` when given; 0 when it is none the pass knows.
size_t Reference(std::string_view s, std::string* out) {
  static const struct {
    const char* name;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& e : kEntities) {
    const size_t n = std::strlen(e.name);
    if (s.substr(0, n) == e.name) {
      if (out) *out += e.c;
      return n;
    }
  }
  // The shortest numeric reference, "&#9;", has four characters; the size test also makes reading
  // s[1] and s[2] valid.
  if (s.size() < 4 || s[1] != '#') return 0;
  const bool hex = s[2] == 'x';
  uint64_t code = 0;
  size_t i = hex ? 3 : 2;
  const size_t first = i;
  // Eight digits at most keep the code within 32 bits (FFFFFFFF in hex), so the cast below loses
  // nothing. A ninth digit stands where ";" is expected and gives 0. For "&#x41;" the digits give
  // 4, then 4 * 16 + 1 = 65, and the result is length 6 with "A" appended.
  for (; i < s.size() && i < first + 8; ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    code = code * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
  }
  if (i == first || i >= s.size() || s[i] != ';' || !IsXmlChar(static_cast<uint32_t>(code))) return 0;
  if (out) *out += platform::Chr(static_cast<int32_t>(code));
  return i + 1;
}

// One position, at_, is shared by all methods and only moves forward. After a false it stays where
// the reading failed, so a Scanner serves for one run.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  bool Document(std::vector<ScannedElement>& entries) {
    // The declaration may be absent, but one written differently is not skipped: Element then
    // meets "<?" and fails, as "?" starts no name.
    if (s_.substr(0, std::strlen(kDeclaration)) == kDeclaration) at_ = std::strlen(kDeclaration);
    SkipSpace();
    ScannedElement root;
    if (!Element(root, 1)) return false;
    SkipSpace();
    if (at_ != s_.size()) return false;
    // Only the root's children are handed on; its own attributes are dropped, and entries is
    // untouched on failure.
    entries = std::move(root.children);
    return true;
  }

 private:
  void SkipSpace() {
    while (at_ < s_.size() && IsSpace(s_[at_])) ++at_;
  }

  bool Name(std::string_view& name) {
    const size_t start = at_;
    if (at_ >= s_.size() || !IsNameStart(s_[at_])) return false;
    while (at_ < s_.size() && IsNameChar(s_[at_])) ++at_;
    name = s_.substr(start, at_ - start);
    return true;
  }

  // A quoted value; line breaks and tabs in it (which the parser turns into blanks) and
  // anything else out of the ordinary send the text to the parser.
  bool Value(ScannedAttribute& a) {
    if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) return false;
    const char quote = s_[at_++];
    const size_t start = at_;
    for (;;) {
      if (at_ >= s_.size()) return false;
      // Unsigned, so that bytes from 0x80 up do not compare as below 0x20.
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == static_cast<unsigned char>(quote)) break;
      if (c < 0x20 || c == '<') return false;
      if (c == '&') {
        // Without an output string this only measures and checks the reference; clearing plain
        // tells the readers to decode it later.
        const size_t n = Reference(s_.substr(at_), nullptr);
        if (n == 0) return false;
        a.plain = false;
        at_ += n;
      } else if (c >= 0x80) {
        const size_t n = Utf8Char(s_, at_);
        if (n == 0) return false;
        at_ += n;
      } else {
        ++at_;
      }
    }
    a.raw = s_.substr(start, at_ - start);
    ++at_;
    return true;
  }

  bool Element(ScannedElement& e, int depth) {
    if (depth > kMaxDepth || at_ >= s_.size() || s_[at_] != '<') return false;
    ++at_;
    std::string_view name;
    if (!Name(name)) return false;
    for (;;) {
      const size_t before = at_;
      SkipSpace();
      if (at_ >= s_.size()) return false;
      if (s_[at_] == '/' || s_[at_] == '>') break;
      // An unmoved position means no blank came before this attribute, so a="1"b="2" is refused.
      // The break above comes first, so "/>" and ">" need no blank.
      if (at_ == before || e.attributes.size() >= kMaxAttributes) return false;
      ScannedAttribute a;
      if (!Name(a.name)) return false;
      SkipSpace();
      if (at_ >= s_.size() || s_[at_] != '=') return false;
      ++at_;
      SkipSpace();
      if (!Value(a)) return false;
      // XML forbids a repeated attribute name in one element.
      for (const ScannedAttribute& other : e.attributes)
        if (other.name == a.name) return false;
      e.attributes.push_back(a);
    }
    if (s_[at_] == '/') {
      if (s_.substr(at_, 2) != "/>") return false;
      at_ += 2;
      return true;
    }
    ++at_;
    for (;;) {
      SkipSpace();
      if (s_.substr(at_, 2) == "</") break;
      e.children.emplace_back();
      // Text between elements fails here because it does not start with "<". So does the end of
      // the text, which ends the loop when a closing tag is absent. The child grows only its own
      // vectors, so the reference from back() stays valid during the call.
      if (!Element(e.children.back(), depth + 1)) return false;
    }
    at_ += 2;
    std::string_view closing;
    if (!Name(closing) || closing != name) return false;
    SkipSpace();
    if (at_ >= s_.size() || s_[at_] != '>') return false;
    ++at_;
    return true;
  }

  std::string_view s_;
  size_t at_ = 0;
};

}  // namespace

// The pointer leads into attributes and is valid only while that vector is unchanged.
const ScannedAttribute* ScannedElement::Find(std::string_view name) const {
  for (const ScannedAttribute& a : attributes)
    if (a.name == name) return &a;
  return nullptr;
}

std::string ScannedElement::Value(std::string_view name) const {
  const ScannedAttribute* a = Find(name);
  if (!a) return {};
  if (a->plain) return std::string(a->raw);
  std::string out;
  out.reserve(a->raw.size());
  for (size_t i = 0; i < a->raw.size();) {
    if (a->raw[i] == '&') {
      // Relies on the scan having accepted each reference: a length of 0 would leave i in place
      // and the loop would not end.
      i += Reference(a->raw.substr(i), &out);
    } else {
      out += a->raw[i++];
    }
  }
  return out;
}

std::string ScannedElement::Base64Value(std::string_view name) const {
  const ScannedAttribute* a = Find(name);
  if (!a) return platform::DecodeBase64({});
  // A plain value is decoded straight from the view, without a copy first.
  return a->plain ? platform::DecodeBase64(a->raw) : platform::DecodeBase64(Value(name));
}

std::optional<std::vector<ScannedElement>> ScanOwnShape(std::string_view text) {
  std::vector<ScannedElement> entries;
  // A root without children gives an empty list, which is a success and distinct from none.
  if (!Scanner(text).Document(entries)) return std::nullopt;
  return entries;
}

}  // namespace LauncherFile
