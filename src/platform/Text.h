#pragma once
// The framework's text functions, with the framework's semantics, for the whole program.
//
// Texts are std::string holding UTF-8. Lengths and positions count characters, not
// bytes, and positions start at 1; the functions ending in B count bytes. A byte that is
// not part of a well-formed UTF-8 sequence counts as one character of its own, so no
// text, however damaged, makes these functions fail. Comparisons and searches ignore
// letter case (Unicode simple case folding) unless their name ends in B or they say
// otherwise.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Array.h"

namespace platform {

// The platform's line end.
inline constexpr std::string_view EndOfLine = "\n";

// ---- Comparison ----------------------------------------------------------------------

// Equality ignoring letter case: "Read Me.TXT" equals "read me.txt".
bool TextEquals(std::string_view a, std::string_view b);
// Order ignoring letter case: negative, 0 or positive. Texts that are TextEquals give 0.
int TextCompare(std::string_view a, std::string_view b);
// A key whose byte order (memcmp, shorter first on a common prefix) is the order of
// TextCompare: each character's folded code written in the UTF-8 pattern, stretched to
// the codes that stand for stray bytes. Sorting many texts makes each key once.
std::string TextSortKey(std::string_view s);
// The same key appended to `key`, for many keys in one buffer.
void AppendTextSortKey(std::string& key, std::string_view s);
// The framework's StrComp: mode 0 compares bytes (case counts), any other mode ignores
// case. -1, 0 or 1.
int32_t StrComp(std::string_view a, std::string_view b, int32_t mode);

// For sorted and hashed containers keyed by text without regard to case.
struct TextLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return TextCompare(a, b) < 0; }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return TextEquals(a, b); }
};
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const;
};

// ---- Length and parts -----------------------------------------------------------------

int32_t Len(std::string_view s);
int32_t LenB(std::string_view s);
// The first / last `count` characters (all of them when the text is shorter; "" for a
// count of 0 or less).
std::string Left(std::string_view s, int32_t count);
std::string Right(std::string_view s, int32_t count);
// From character `start` (1-based; below 1 counts as 1) to the end, or `length`
// characters of it (a negative length means to the end).
std::string Mid(std::string_view s, int32_t start);
std::string Mid(std::string_view s, int32_t start, int32_t length);
std::string LeftB(std::string_view s, int32_t count);
std::string RightB(std::string_view s, int32_t count);
std::string MidB(std::string_view s, int32_t start, int32_t length = -1);

// ---- Search -------------------------------------------------------------------------

// Position (1-based, in characters) of the first occurrence of `find` at or after
// character `start`, ignoring case; 0 when it is absent or `find` is empty.
int32_t InStr(std::string_view source, std::string_view find);
int32_t InStr(int32_t start, std::string_view source, std::string_view find);
// The same in bytes, with case counting.
int32_t InStrB(std::string_view source, std::string_view find);
int32_t InStrB(int32_t start, std::string_view source, std::string_view find);

// ---- Fields -------------------------------------------------------------------------
// A text is divided into fields by every occurrence of the separator (found ignoring
// case). There is always one field more than there are separators, so an empty text
// has one empty field: CountFields("", ",") is 1, CountFields("a,,b", ",") is 3. An
// empty separator leaves the whole text as the only field.

int32_t CountFields(std::string_view source, std::string_view separator);
// Field `n` (1-based); "" when n is below 1 or beyond the last field.
std::string NthField(std::string_view source, std::string_view separator, int32_t n);
// All fields, in order (zero-based array); Join puts them back together.
Array<std::string> Split(std::string_view source, std::string_view separator);
std::string Join(const Array<std::string>& fields, std::string_view separator);

// ---- Replacing ----------------------------------------------------------------------

// The first / every occurrence of `find` (found ignoring case) replaced by `replacement`.
// An empty `find` changes nothing. Replaced text is not searched again.
std::string Replace(std::string_view source, std::string_view find, std::string_view replacement);
std::string ReplaceAll(std::string_view source, std::string_view find,
                       std::string_view replacement);
// The same with case counting.
std::string ReplaceB(std::string_view source, std::string_view find, std::string_view replacement);
std::string ReplaceAllB(std::string_view source, std::string_view find,
                        std::string_view replacement);

// ---- Case and white space -----------------------------------------------------------

// White space here is ASCII: blank, tab, line feed, carriage return, vertical tab and
// form feed.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Uppercase(std::string_view s);
std::string Lowercase(std::string_view s);
// The first letter of every word in title case, the other letters in lower case; a word
// starts after any character that is not a letter, digit or apostrophe.
std::string Titlecase(std::string_view s);

// ---- Characters ---------------------------------------------------------------------

// The character with Unicode code `code` as UTF-8; "" for a value that is no character.
std::string Chr(int32_t code);
// The code of the first character; a stray byte gives its byte value; "" gives 0.
int32_t Asc(std::string_view s);
// One byte / the value of the first byte (0 for "").
std::string ChrB(int32_t value);
int32_t AscB(std::string_view s);

// ---- Numbers ------------------------------------------------------------------------

// The number at the start of the text, like the framework's Val: leading white space is
// skipped, then an optional sign, digits with an optional decimal point and exponent;
// reading stops at the first character that cannot continue the number. "&h", "&o" and
// "&b" introduce hexadecimal, octal and binary digits. No number at all gives 0:
// Val("12abc") is 12, Val(" -3.5e2") is -350, Val("&hFF") is 255, Val("") is 0.
// The decimal point is always ".", whatever the locale.
double Val(std::string_view s);
// A double made an integer the way the framework assigns one: the fraction dropped
// toward zero; values beyond the type's range give its nearest limit, NaN gives 0.
int32_t ToInt32(double value);
int64_t ToInt64(double value);

// A number as text, like the framework's Str. A double is written with up to 7
// significant digits and no trailing zeros ("1", "0.1", "3.141593"), in exponent form
// when it is very large or small ("1e+20", "1.234568e+9").
std::string Str(double value);
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string Str(T value) {
  return std::to_string(value);
}
// A double as the shortest text that reads back (with Val) to exactly the same double.
std::string StrExact(double value);
// Hexadecimal digits (upper case, no leading zeros) of the value's two's complement at
// its own width: Hex(255) is "FF", Hex(int32_t{-1}) is "FFFFFFFF".
std::string HexOf(uint64_t bits);
template <std::integral T>
std::string Hex(T value) {
  return HexOf(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)));
}

// A number formatted with a pattern of the framework's kind:
//   0   a digit, written even when it is a leading or trailing zero
//   #   a digit, left out when it is a leading or trailing zero
//   .   the decimal point (the first one; later ones are literal)
//   ,   anywhere before the point: group the whole part's digits in threes
//   %   the number is multiplied by 100 and "%" written
//   \c  the character c literally; every other character is literal too
//   ;   separates the patterns for positive;negative;zero numbers
// The number is rounded to as many decimals as the pattern has digits after its point
// (halves away from zero). Without a pattern for negative numbers a negative number
// gets a "-" in front. The point is "." and the group separator "," whatever the locale.
// Examples: Format(1234567, "#,###") is "1,234,567"; Format(1.5, "0.00") is "1.50";
// Format(10.49, "#.#\.#") is "10.4.9"; Format(7, "00") is "07".
std::string Format(double number, std::string_view pattern);
std::string FormatInteger(int64_t number, std::string_view pattern);
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string Format(T number, std::string_view pattern) {
  return FormatInteger(static_cast<int64_t>(number), pattern);
}

// ---- UTF-8 --------------------------------------------------------------------------

// True when the text is well-formed UTF-8.
bool IsValidUTF8(std::string_view s);

}  // namespace platform
