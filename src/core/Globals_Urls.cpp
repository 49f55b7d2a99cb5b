#include "core/Globals_Urls.h"

#include "launcher/actions/URLAsker.h"

#include "core/Guard.h"
#include "platform/Text.h"

using platform::InStr;
using platform::Mid;

namespace Globals {

namespace {

bool Contains(const std::string& text, const char* find) { return InStr(text, find) > 0; }
bool BeginsWith(const std::string& text, const char* prefix) { return InStr(text, prefix) == 1; }

// An address ends at the first blank or control character: "see http://a.org for
// details" holds the link "http://a.org", and a line break never rides along into it.
std::string CutAtBlank(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7f) return text.substr(0, i);
  }
  return text;
}

}  // namespace

bool IsValidURL(const std::string& text) {
  if (!Contains(text, ".")) return false;
  if (BeginsWith(text, "https://") || BeginsWith(text, "http://")) return true;
  return BeginsWith(text, "mailto:") && Contains(text, "@");
}

std::string CheckURL(const std::string& text) {
  return Guarded("Globals.CheckURL", [&] {
    if (Contains(text, "http://") || Contains(text, "https://")) return ParseWebURL(text);
    return ParseMailLink(text);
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

std::string AskURL(std::string& name, const std::string& link) {
  return Guarded("Globals.AskURL", [&]() -> std::string {
    platform::Array<std::string> answer = URLAsker()->init(name, link);
    if (answer.Count() < 2) return "";
    name = answer(0);
    return CheckURL(answer(1));
  });
}

}  // namespace Globals
