// The checks of web and mail links, from arbitrary text (typed, dropped, pasted or read
// from the launcher file). Checks more than "no crash":
//  - a link IsValidURL takes starts with "http://", "https://" or "mailto:" (ASCII, in
//    either case), holds a "." and no blank or control character;
//  - what CheckURL makes of any text is "" or such a link, taken from the text itself
//    (a mail link may have "mailto:" put in front), and checking it again changes nothing;
//  - a web link as typed into the link dialog is kept without a blank or control
//    character, and keeping it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/Globals_Urls.h"

namespace {

bool StartsNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

void CheckTaken(const std::string& link) {
  FUZZ_CHECK(StartsNoCase(link, "http://") || StartsNoCase(link, "https://") || StartsNoCase(link, "mailto:"),
             "a link of another scheme was taken: " + fuzzcheck::Shown(link));
  FUZZ_CHECK(link.find('.') != std::string::npos, "a link without a dot was taken: " + fuzzcheck::Shown(link));
  for (unsigned char c : link)
    FUZZ_CHECK(c > 0x20 && c != 0x7f, "a link with a blank or control character was taken: " + fuzzcheck::Shown(link));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Globals::IsValidURL(text)) CheckTaken(text);

  const std::string typed = Globals::TypedLink(text);
  FUZZ_CHECK(Globals::TypedLink(typed) == typed, "keeping " + fuzzcheck::Shown(typed) + " again changes it");
  if (StartsNoCase(typed, "http://") || StartsNoCase(typed, "https://"))
    for (unsigned char c : typed)
      FUZZ_CHECK(c > 0x20 && c != 0x7f, "a typed web link kept a blank or control character: " + fuzzcheck::Shown(typed));

  const std::string link = Globals::CheckURL(text);
  if (link.empty()) return 0;
  FUZZ_CHECK(Globals::IsValidURL(link), "CheckURL made a link IsValidURL refuses: " + fuzzcheck::Shown(link));
  CheckTaken(link);
  const bool inText = text.find(link) != std::string::npos ||
                      (link.compare(0, 7, "mailto:") == 0 && text.find(link.substr(7)) != std::string::npos);
  FUZZ_CHECK(inText, "the link " + fuzzcheck::Shown(link) + " is not in the text " + fuzzcheck::Shown(text));
  FUZZ_CHECK(Globals::CheckURL(link) == link, "checking " + fuzzcheck::Shown(link) + " again gives " +
                                                  fuzzcheck::Shown(Globals::CheckURL(link)));
  return 0;
}
