// The framework's number functions: reading numbers from text (Val), the conversions
// that saturate instead of overflowing, the number texts (Str, StrExact, HexOf) and the
// pattern formatting (Format, FormatInteger). Declared in Text.h.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale.h>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/detail/TextChars.h"

namespace platform {

using detail::AsciiLower;
using detail::Decode;
using detail::IsBlank;

// ---- Numbers ------------------------------------------------------------------------

namespace {

// Reads digits up to the first character that is no digit of this radix, so "&b102" gives 2 and no
// digit at all gives 0. Summing in a double means long input cannot wrap around: "&hFFFFFFFF" is
// 4294967295, not -1. Beyond 2^53 the low digits are rounded away.
double ValOfRadix(std::string_view digits, int radix) {
  double value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    if (d >= radix) break;
    value = value * radix + d;
  }
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale, so that "." is the decimal point whatever the user's locale says.
locale_t CLocale() {
  // Created on the first call and kept for the life of the program, so callers must not free it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

double Val(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // A prefix counts only right after the blanks, not after a sign. An "&" with any other letter
  // falls through to the decimal scan, finds no digit and gives 0.
  if (i + 1 < s.size() && s[i] == '&') {
    const char kind = AsciiLower(s[i + 1]);
    const int radix = kind == 'h' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    if (radix != 0) return ValOfRadix(s.substr(i + 2), radix);
  }
  const size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." or a lone
  // sign gives 0.
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is scanned with a separate index and accepted only once a digit is seen. In
    // "12e" or "12e+x", `i` stays before the "e" and the result is 12.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  // strtod needs a terminated string, which a string_view does not promise. Handing over only the
  // scanned part also keeps out forms that strtod accepts by itself, such as "inf", "nan" or
  // "0x10"; the last gives 0 here.
  const std::string number(s.substr(begin, i - begin));
  return strtod_l(number.c_str(), nullptr, CLocale());
}

// Casting a NaN or an out-of-range double to an integer is undefined behaviour in C++, so these
// cases must be settled before the cast.
int64_t ToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or above it saturates.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

std::string Str(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Also catches negative zero, which printf would write as "-0".
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  std::string text(buffer);
  // "1e+07" -> "1e+7": the exponent without leading zeros.
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    // Skips the "e" and the sign of the exponent. The loop condition leaves at least one exponent
    // digit standing.
    size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  }
  return text;
}

std::string StrExact(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end of the text must come from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string HexOf(uint64_t bits) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(bits));
  return buffer;
}

// ---- Format -------------------------------------------------------------------------

namespace {

// The absolute value of a number as decimal digits, rounded to `decimals` places.
struct Digits {
  std::string whole;     // without leading zeros; "" for zero
  std::string fraction;  // exactly `decimals` digits
};

Digits SplitDigits(std::string text, size_t decimals) {
  // `text` is "123.456" or "123" with exactly `decimals` digits after the point.
  Digits d;
  const size_t point = text.find('.');
  d.whole = text.substr(0, point);
  if (point != std::string::npos) d.fraction = text.substr(point + 1);
  // Supplies the zeros when the text has no point, as for integers, or fewer decimals than asked
  // for. FormatFraction relies on exactly one digit per fraction placeholder.
  d.fraction.resize(decimals, '0');
  const size_t nz = d.whole.find_first_not_of('0');
  d.whole = nz == std::string::npos ? std::string() : d.whole.substr(nz);
  return d;
}

Digits RoundedDigits(double magnitude, size_t decimals) {
  // printf rounds exact ties to even; the framework rounds them away from zero. A tie is
  // only possible when magnitude * 10^decimals is exactly representable.
  if (decimals <= 22) {
    // Powers of ten are exact in a double up to 10^22. The fma call yields the rounding error of
    // the product, so a product that was merely rounded onto .5 is not taken for a tie.
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    const double p = magnitude * scale;
    if (std::isfinite(p) && std::fma(magnitude, scale, -p) == 0 && p - std::floor(p) == 0.5) {
      // Example: 0.125 with 2 decimals gives p = 12.5, which becomes "13". It is padded to "013"
      // so that a whole digit exists, then split into "0.13". With 0 decimals, 2.5 becomes "3",
      // where printf would give "2".
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(p) + 1);
      std::string digits(buffer);
      if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
      std::string text = digits.substr(0, digits.size() - decimals);
      if (decimals > 0) text += "." + digits.substr(digits.size() - decimals);
      return SplitDigits(text, decimals);
    }
  }
  const int precision = static_cast<int>(std::min<size_t>(decimals, 340));
  std::ostringstream out;  // the classic locale: "." whatever the user's locale says
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(precision) << magnitude;
  std::string text = out.str();
  return SplitDigits(text, decimals);
}

struct Token {
  enum Kind { Zero, Hash, Point, Comma, Literal } kind;
  std::string text;  // for literals
};

struct Pattern {
  std::vector<Token> whole, fraction;
  bool grouping = false;
  bool percent = false;
  bool hasPoint = false;
  // The number of decimals to round to. Literals among the fraction tokens do not count.
  size_t Decimals() const {
    return static_cast<size_t>(std::count_if(fraction.begin(), fraction.end(), [](const Token& t) {
      return t.kind == Token::Zero || t.kind == Token::Hash;
    }));
  }
};

Pattern ParsePattern(std::string_view text) {
  Pattern p;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Chosen anew for each character, so everything after the first point lands in `fraction`.
    std::vector<Token>& part = p.hasPoint ? p.fraction : p.whole;
    if (c == '\\') {
      if (i + 1 < text.size()) {
        size_t n = 0;
        // Decode sets `n` to the byte length of the character, so an escaped multi-byte character
        // stays together in one literal. A backslash at the very end is dropped.
        Decode(text, i + 1, n);
        part.push_back({Token::Literal, std::string(text.substr(i + 1, n))});
        i += n;
      }
    } else if (c == '0') {
      part.push_back({Token::Zero, {}});
    } else if (c == '#') {
      part.push_back({Token::Hash, {}});
    } else if (c == '.' && !p.hasPoint) {
      p.hasPoint = true;
    } else if (c == ',' && !p.hasPoint) {
      p.grouping = true;
    } else {
      // "%" sets the flag and is also kept as a literal, which fixes where the sign appears. An
      // escaped "\%" takes the branch above and does not scale the number.
      if (c == '%') p.percent = true;
      part.push_back({Token::Literal, std::string(1, c)});
    }
  }
  return p;
}

bool IsPlaceholder(const Token& t) { return t.kind == Token::Zero || t.kind == Token::Hash; }

std::string Group(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes wherever a multiple of three digits remains: "1234567" gets one before index 1
    // (6 left) and one before index 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// `digits` has no leading zeros and is empty for zero, so "#" writes nothing for 0 while "0"
// writes "0".
std::string FormatWhole(const Pattern& p, std::string digits) {
  const auto& tokens = p.whole;
  const auto firstZero = std::find_if(tokens.begin(), tokens.end(),
                                      [](const Token& t) { return t.kind == Token::Zero; });
  // Every placeholder from the first "0" on demands a digit, even a "#": "#0#" pads 7 to "07".
  const auto minDigits = static_cast<size_t>(std::count_if(firstZero, tokens.end(), IsPlaceholder));
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');

  const auto firstPlace = std::find_if(tokens.begin(), tokens.end(), IsPlaceholder);
  if (firstPlace == tokens.end() || p.grouping) {
    // Literals before the first digit stay in front, all others follow the digits.
    std::string out;
    for (auto it = tokens.begin(); it != firstPlace; ++it) out += it->text;
    out += p.grouping ? Group(digits) : digits;
    for (auto it = firstPlace; it != tokens.end(); ++it)
      if (!IsPlaceholder(*it)) out += it->text;
    return out;
  }
  // Digits fill the placeholders from the right; the leftmost one takes all the rest.
  std::string out;
  size_t left = digits.size();
  // Example: 12345 with "0-00" places 5, then 4, then the literal "-", and the leftmost
  // placeholder takes "123", giving "123-45".
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    if (!IsPlaceholder(*it)) {
      out.insert(0, it->text);
    } else if (left > 0) {
      // A reverse iterator's base() points one past its element, hence the -1 before comparing
      // with the forward iterator.
      const size_t take = (it.base() - 1 == firstPlace) ? left : 1;
      out.insert(0, digits.substr(left - take, take));
      left -= take;
    }
  }
  return out;
}

std::string FormatFraction(const Pattern& p, const std::string& digits) {
  // Trailing zeros in '#' places are left out, from the right up to the first digit that
  // must stay.
  std::vector<bool> keep(digits.size(), true);
  // `place` is the index of the digit belonging to the current placeholder. With "0.0##", 1.5 has
  // the digits "500": both "#" zeros are dropped, the "0" place stops the loop, and ".5" remains.
  size_t place = digits.size();
  for (auto it = p.fraction.rbegin(); it != p.fraction.rend() && place > 0; ++it) {
    if (!IsPlaceholder(*it)) continue;
    --place;
    if (it->kind == Token::Zero || digits[place] != '0') break;
    keep[place] = false;
  }
  std::string out;
  bool anyDigit = false;
  place = 0;
  for (const Token& t : p.fraction) {
    if (!IsPlaceholder(t)) {
      out += t.text;
    } else {
      if (keep[place]) out += digits[place], anyDigit = true;
      ++place;
    }
  }
  // The point is written only along with a digit, so 3 with "0.##" is "3" and not "3.". Literals
  // are written either way.
  return anyDigit ? "." + out : out;
}

// The section of a "positive;negative;zero" pattern that applies.
std::string_view ChooseSection(std::string_view pattern, bool negative, bool zero,
                               bool& signInPattern) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Steps over the escaped character so that "\;" does not end a section.
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  signInPattern = false;
  // Zero is tested first. With fewer sections, zero falls back to the first, as does a negative
  // number without a section of its own.
  if (zero && sections.size() >= 3) return sections[2];
  if (negative && sections.size() >= 2) {
    signInPattern = true;
    return sections[1];
  }
  return sections[0];
}

// `round` is called twice, because the chosen section may have a different number of decimals than
// the first. It must therefore return the same number's digits each time.
std::string FormatDigits(bool negative, const std::function<Digits(size_t)>& round,
                         std::string_view pattern) {
  // Decide the section on the number as the first section rounds it.
  const Pattern first = ParsePattern(pattern.substr(0, pattern.find(';')));
  Digits d = round(first.Decimals());
  // A number that rounds to nothing counts as zero: -0.4 with "0" is "0" without a minus, and with
  // three sections it uses the third.
  const bool zero = d.whole.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
  bool signInPattern = false;
  const Pattern p = ParsePattern(ChooseSection(pattern, negative && !zero, zero, signInPattern));
  d = round(p.Decimals());
  std::string out = FormatWhole(p, d.whole) + FormatFraction(p, d.fraction);
  if (negative && !zero && !signInPattern) out.insert(0, "-");
  return out;
}

}  // namespace

std::string Format(double number, std::string_view pattern) {
  // FormatDigits handles finite numbers only, so NaN and the infinities get their plain texts
  // whatever the pattern.
  if (pattern.empty() || !std::isfinite(number)) return Str(number);
  if (ParsePattern(pattern.substr(0, pattern.find(';'))).percent) number *= 100;
  const double magnitude = std::fabs(number);
  return FormatDigits(number < 0, [magnitude](size_t decimals) {
    return RoundedDigits(magnitude, decimals);
  }, pattern);
}

std::string FormatInteger(int64_t number, std::string_view pattern) {
  if (pattern.empty()) return Str(number);
  if (ParsePattern(pattern.substr(0, pattern.find(';'))).percent)
    return Format(static_cast<double>(number), pattern);
  // Exact digits: a 64-bit count may not fit a double.
  const uint64_t magnitude =
      number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  // The magnitude above is negated in unsigned arithmetic because the smallest int64_t has no
  // positive counterpart. The lambda may hold `digits` by reference, since FormatDigits uses it
  // only during the call.
  const std::string digits = std::to_string(magnitude);
  return FormatDigits(number < 0, [&digits](size_t decimals) {
    return SplitDigits(digits, decimals);
  }, pattern);
}

}  // namespace platform
