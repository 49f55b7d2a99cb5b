// The text functions on arbitrary bytes (not always valid UTF-8): the input is cut in a
// text and a separator, and the functions' own promises are checked against each other.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Text.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte says where the separator starts.
  const size_t cut = 1 + (size > 1 ? data[0] % (size - 1) : 0);
  const std::string text(reinterpret_cast<const char*>(data) + 1, cut - 1);
  const std::string sep(reinterpret_cast<const char*>(data) + cut, size - cut);
  const std::string shown = "text \"" + fuzzcheck::Shown(text) + "\" separator \"" + fuzzcheck::Shown(sep) + "\"";

  FUZZ_CHECK(LenB(text) == static_cast<int32_t>(text.size()), shown);
  FUZZ_CHECK(Len(text) <= LenB(text), shown);
  FUZZ_CHECK(TextEquals(text, text) && TextCompare(text, text) == 0, shown);
  const int ab = TextCompare(text, sep), ba = TextCompare(sep, text);
  FUZZ_CHECK((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0), shown);
  FUZZ_CHECK((TextCompare(text, sep) == 0) == TextEquals(text, sep), shown);
  FUZZ_CHECK(StrComp(text, sep, 0) == -StrComp(sep, text, 0), shown);
  if (TextEquals(text, sep)) FUZZ_CHECK(TextHash{}(text) == TextHash{}(sep), shown);

  // Fields: the separator divides the text into CountFields parts that join back.
  if (!sep.empty()) {
    const Array<std::string> fields = Split(text, sep);
    FUZZ_CHECK(fields.Count() == CountFields(text, sep), shown);
    for (int32_t i = 0; i < fields.Count() && i < 8; ++i) FUZZ_CHECK(NthField(text, sep, i + 1) == fields(i), shown);
    FUZZ_CHECK(NthField(text, sep, fields.Count() + 1).empty(), shown);
    // Joined with the separator found (in whatever case it was written) the text is
    // whole again; joined with the separator itself it is at least TextEquals.
    FUZZ_CHECK(TextEquals(Join(fields, sep), text) || Len(Lowercase(sep)) != Len(sep), shown);
    FUZZ_CHECK(ReplaceAllB(text, sep, sep) == text, shown);
    const int32_t at = InStrB(text, sep);
    if (at > 0) {
      FUZZ_CHECK(MidB(text, at, LenB(sep)) == sep, shown);
      FUZZ_CHECK(InStrB(at, text, sep) == at, shown);
      FUZZ_CHECK(InStrB(text, "") == 0, shown);
    } else {
      FUZZ_CHECK(text.find(sep) == std::string::npos, shown);
    }
    FUZZ_CHECK(InStrB(ReplaceAllB(text, sep, ""), sep) == 0 || sep.size() > 1, shown);
  }

  // Parts by characters and by bytes.
  const int32_t n = static_cast<int32_t>(data[0]) - 100;
  FUZZ_CHECK(LeftB(text, n) + MidB(text, n > 0 ? n + 1 : 1) == text || n <= 0, shown);
  FUZZ_CHECK(Len(Left(text, n)) <= std::max(0, n), shown);
  FUZZ_CHECK(Len(Right(text, n)) <= std::max(0, n), shown);
  (void)Mid(text, n, static_cast<int32_t>(size) - 50);
  (void)RightB(text, n);

  // Case and white space.
  FUZZ_CHECK(Trim(Trim(text)) == Trim(text), shown);
  FUZZ_CHECK(LTrim(RTrim(text)) == Trim(text), shown);
  // (Upper and lower case need not equal each other ignoring case: dotless i goes to I.)
  (void)Titlecase(text);
  if (IsValidUTF8(text)) FUZZ_CHECK(IsValidUTF8(Uppercase(text)) && IsValidUTF8(Titlecase(text)), shown);
  FUZZ_CHECK(Chr(Asc(text)) == Left(text, 1) || !IsValidUTF8(text) || text.empty() || text[0] == '\0', shown);

  // Numbers: what Val reads, StrExact writes back exactly.
  const double v = Val(text);
  if (std::isfinite(v)) {
    FUZZ_CHECK(Val(StrExact(v)) == v, shown + " value " + StrExact(v));
    (void)Str(v);
    (void)Format(v, sep.substr(0, 64));
    (void)FormatInteger(ToInt64(v), sep.substr(0, 64));
  }
  (void)ToInt32(v);
  (void)ToInt64(v);
  return 0;
}
