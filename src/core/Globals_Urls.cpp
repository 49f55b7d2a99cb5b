#include "core/Globals_Urls.h"


#include "core/Guard.h"
#include "platform/Text.h"

#include <string_view>

using platform::InStr;
using platform::Mid;

namespace Globals {

namespace {

bool Contains(const std::string& text, const char* find) { return InStr(text, find) > 0; }

// The scheme is compared byte by byte, letter case aside, in ASCII only: no other
// character may stand in for one of its letters.
bool HasScheme(const std::string& text, std::string_view scheme) {
  if (text.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != scheme[i]) return false;
  }
  return true;
}

bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7f; }

bool HasBlankOrControl(const std::string& text) { return CutAtBlank(text).size() != text.size(); }

}  // namespace

// An address ends at the first blank or control character: "see http://a.org for
// details" holds the link "http://a.org", and a line break never rides along into it.
std::string CutAtBlank(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsBlankOrControl(static_cast<unsigned char>(text[i]))) return text.substr(0, i);
  }
  return text;
}

bool IsValidURL(const std::string& text) {
  if (HasBlankOrControl(text) || text.find('.') == std::string::npos) return false;
  if (HasScheme(text, "https://") || HasScheme(text, "http://")) return true;
  return HasScheme(text, "mailto:") && text.find('@') != std::string::npos;
}

std::string CheckURL(const std::string& text) {
  return Guarded("Globals.CheckURL", [&] {
    const std::string link =
        Contains(text, "http://") || Contains(text, "https://") ? ParseWebURL(text) : ParseMailLink(text);
    // What comes out is a link the launcher keeps, or nothing.
    return IsValidURL(link) ? link : std::string();
  });
}

std::string ParseWebURL(const std::string& text) {
  return Guarded("Globals.ParseWebURL", [&]() -> std::string {
    if (!Contains(text, ".")) return "";
    // A plain "http://" anywhere wins over an earlier "https://".
    int32_t start = InStr(text, "http://");
    if (start == 0) start = InStr(text, "https://");
    if (start == 0) return "";
    return CutAtBlank(Mid(text, start));
  });
}

std::string ParseMailLink(const std::string& text) {
  return Guarded("Globals.ParseMailLink", [&]() -> std::string {
    int32_t scheme = InStr(text, "mailto:");
    std::string link = scheme > 0 ? Mid(text, scheme) : "mailto:" + text;
    link = CutAtBlank(link);
    if (!Contains(link, "@") || !Contains(link, ".")) return "";
    std::string address = Mid(link, 8);
    std::string local = platform::NthField(address, "@", 1);
    std::string domain = Mid(address, InStr(address, "@") + 1);
    // The domain needs something between its first "." and the next one (or the end).
    if (local.empty() || platform::NthField(domain, ".", 2).empty()) return "";
    return platform::Trim(link);
  });
}

std::string TypedLink(const std::string& text) {
  std::string link = text;
  while (!link.empty() && IsBlankOrControl(static_cast<unsigned char>(link.back()))) link.pop_back();
  if (!HasScheme(link, "http://") && !HasScheme(link, "https://")) return link;
  static const char kHex[] = "0123456789ABCDEF";
  std::string kept;
  for (const char ch : link) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsBlankOrControl(c)) {
      kept += ch;
      continue;
    }
    kept += '%';
    kept += kHex[c >> 4];
    kept += kHex[c & 0xF];
  }
  return kept;
}

}  // namespace Globals
