#pragma once
// Checks and clean-up for the web and mail links that the launcher keeps. Schemes and
// markers are found without regard to letter case.
#include <string>

namespace Globals {

// A web link starting with "http://" or "https://", or a mail link starting with
// "mailto:" holding an "@"; either way the text must hold a "." and no blank or control
// character. The scheme's letters are ASCII, in either case.
bool IsValidURL(const std::string& text);
// `text` up to its first blank or control character, where a link ends.
std::string CutAtBlank(const std::string& text);
// The link to store for `text`: the web link inside it, or else a "mailto:" link, ending
// at the first blank or control character; "" when it holds no link IsValidURL takes.
std::string CheckURL(const std::string& text);
// From the first "http://" (or, when there is none, the first "https://") to the end,
// trimmed; "" when the text holds no ".".
std::string ParseWebURL(const std::string& text);
// "mailto:" and the address found in `text`, or "" when it is no plausible address.
std::string ParseMailLink(const std::string& text);
// A link as typed into the link dialog, in the form it is kept in: white space at its end
// removed and, in a web link, each blank or control character inside written as "%"
// and two hex digits, as a browser sends it; so a typed link is kept whole, never cut.
std::string TypedLink(const std::string& text);
}  // namespace Globals
