#include "platform/Text.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale.h>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

namespace platform {

namespace {

// ---- UTF-8 decoding ------------------------------------------------------------------
// A stray byte decodes to kStray + its value: outside Unicode, so it never equals or
// folds to a real character, and two different stray bytes stay different.
constexpr char32_t kStray = 0x110000;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The character at s[i]: its code and its length in bytes (1 for a stray byte).
char32_t Decode(std::string_view s, size_t i, size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  length = 1;
  if (b0 < 0x80) return b0;
  size_t need = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return kStray + b0;
  }
  if (need > s.size() - i - 1) return kStray + b0;  // cut short by the end of the text
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return kStray + b0;
  cp = (cp << 6) | (b1 & 0x3F);
  for (size_t k = 2; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(b)) return kStray + b0;
    cp = (cp << 6) | (b & 0x3F);
  }
  length = need + 1;
  return cp;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Writes a decoded character back: a stray byte as the byte it was.
void AppendChar(std::string& out, char32_t cp) {
  if (cp >= kStray)
    out += static_cast<char>(cp - kStray);
  else
    AppendUtf8(out, cp);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

char32_t Fold(char32_t cp) {
  if (cp < 0x80) return static_cast<char32_t>(AsciiLower(static_cast<char>(cp)));
  if (cp >= kStray) return cp;
  return QChar::toCaseFolded(cp);
}

// A text as characters: each one's folded code and the byte offset where it starts; the
// offsets end with the text's length, so character k spans offsets[k]..offsets[k+1].
struct Folded {
  std::vector<char32_t> chars;
  std::vector<size_t> offsets;
};

Folded FoldText(std::string_view s) {
  Folded f;
  f.chars.reserve(s.size());
  f.offsets.reserve(s.size() + 1);
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    const char32_t cp = Decode(s, i, n);
    f.chars.push_back(Fold(cp));
    f.offsets.push_back(i);
    i += n;
  }
  f.offsets.push_back(s.size());
  return f;
}

// Byte offset of the start of character `index` (0-based); the text's length when the
// text has fewer characters.
size_t ByteOffsetOfChar(std::string_view s, int64_t index) {
  size_t i = 0;
  for (int64_t k = 0; k < index && i < s.size(); ++k) {
    size_t n = 0;
    Decode(s, i, n);
    i += n;
  }
  return i;
}

// A match of a search, in bytes: [begin, end).
struct Match {
  size_t begin, end;
};

// Every occurrence of `find` in `source`, left to right, not overlapping, at most
// `limit`; byte offsets. Case is ignored unless `exact`. `fromChar` is the 0-based
// character (or, when exact, byte) where the search starts.
std::vector<Match> FindAll(std::string_view source, std::string_view find, bool exact,
                           size_t limit, size_t fromChar = 0) {
  std::vector<Match> out;
  if (find.empty() || limit == 0) return out;
  if (exact || (IsAscii(source) && IsAscii(find))) {
    auto same = exact ? +[](char a, char b) { return a == b; }
                      : +[](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    auto it = source.begin() + static_cast<ptrdiff_t>(std::min(fromChar, source.size()));
    while (out.size() < limit) {
      it = std::search(it, source.end(), find.begin(), find.end(), same);
      if (it == source.end()) break;
      const auto b = static_cast<size_t>(it - source.begin());
      out.push_back({b, b + find.size()});
      it += static_cast<ptrdiff_t>(find.size());
    }
    return out;
  }
  const Folded src = FoldText(source);
  const Folded pat = FoldText(find);
  auto it = src.chars.begin() + static_cast<ptrdiff_t>(std::min(fromChar, src.chars.size()));
  while (out.size() < limit) {
    it = std::search(it, src.chars.end(), pat.chars.begin(), pat.chars.end());
    if (it == src.chars.end()) break;
    const auto k = static_cast<size_t>(it - src.chars.begin());
    out.push_back({src.offsets[k], src.offsets[k + pat.chars.size()]});
    it += static_cast<ptrdiff_t>(pat.chars.size());
  }
  return out;
}

int32_t CharCountUpTo(std::string_view s, size_t byteOffset) {
  int32_t count = 0;
  for (size_t i = 0; i < byteOffset && i < s.size(); ++count) {
    size_t n = 0;
    Decode(s, i, n);
    i += n;
  }
  return count;
}

std::string ReplaceMatches(std::string_view source, const std::vector<Match>& matches,
                           std::string_view replacement) {
  std::string out;
  out.reserve(source.size());
  size_t at = 0;
  for (const Match& m : matches) {
    out.append(source.substr(at, m.begin - at));
    out.append(replacement);
    at = m.end;
  }
  out.append(source.substr(at));
  return out;
}

// The byte ranges of the fields that `separator` divides `source` into.
std::vector<Match> FieldRanges(std::string_view source, std::string_view separator) {
  std::vector<Match> fields;
  size_t at = 0;
  for (const Match& m : FindAll(source, separator, false, std::numeric_limits<size_t>::max())) {
    fields.push_back({at, m.begin});
    at = m.end;
  }
  fields.push_back({at, source.size()});
  return fields;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Map>
std::string MapChars(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    const char32_t cp = Decode(s, i, n);
    AppendChar(out, cp >= kStray ? cp : map(cp));
    i += n;
  }
  return out;
}

}  // namespace

// ---- Comparison ----------------------------------------------------------------------

int TextCompare(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    char32_t fa, fb;
    if (ca < 0x80 && cb < 0x80) {
      fa = static_cast<unsigned char>(AsciiLower(static_cast<char>(ca)));
      fb = static_cast<unsigned char>(AsciiLower(static_cast<char>(cb)));
      ++i, ++j;
    } else {
      size_t na = 0, nb = 0;
      fa = Fold(Decode(a, i, na));
      fb = Fold(Decode(b, j, nb));
      i += na, j += nb;
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool TextEquals(std::string_view a, std::string_view b) { return TextCompare(a, b) == 0; }

std::string TextSortKey(std::string_view s) {
  std::string key;
  key.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      key += AsciiLower(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t n = 0;
    const char32_t cp = Fold(Decode(s, i, n));
    i += n;
    // The UTF-8 pattern keeps the order of codes; its four-byte form reaches 0x1FFFFF,
    // past the codes of stray bytes.
    if (cp < 0x80) {
      key += static_cast<char>(cp);
    } else if (cp < 0x800) {
      key += static_cast<char>(0xC0 | (cp >> 6));
      key += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      key += static_cast<char>(0xE0 | (cp >> 12));
      key += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      key += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      key += static_cast<char>(0xF0 | (cp >> 18));
      key += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      key += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      key += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return key;
}

int32_t StrComp(std::string_view a, std::string_view b, int32_t mode) {
  const int c = mode == 0 ? a.compare(b) : TextCompare(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

size_t TextHash::operator()(std::string_view s) const {
  // FNV-1a over the folded characters, so texts that are TextEquals hash alike.
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    const char32_t cp = Fold(Decode(s, i, n));
    i += n;
    for (int k = 0; k < 3; ++k) {
      h ^= (cp >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return static_cast<size_t>(h);
}

// ---- Length and parts -----------------------------------------------------------------

int32_t Len(std::string_view s) { return CharCountUpTo(s, s.size()); }
int32_t LenB(std::string_view s) { return static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX)); }

std::string Left(std::string_view s, int32_t count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, ByteOffsetOfChar(s, count)));
}

std::string Right(std::string_view s, int32_t count) {
  if (count <= 0) return {};
  const int32_t total = Len(s);
  if (count >= total) return std::string(s);
  return std::string(s.substr(ByteOffsetOfChar(s, total - count)));
}

std::string Mid(std::string_view s, int32_t start) { return Mid(s, start, -1); }

std::string Mid(std::string_view s, int32_t start, int32_t length) {
  if (start < 1) start = 1;
  const size_t from = ByteOffsetOfChar(s, int64_t{start} - 1);
  if (length < 0) return std::string(s.substr(from));
  const std::string_view rest = s.substr(from);
  return std::string(rest.substr(0, ByteOffsetOfChar(rest, length)));
}

std::string LeftB(std::string_view s, int32_t count) {
  return count <= 0 ? std::string() : std::string(s.substr(0, static_cast<size_t>(count)));
}

std::string RightB(std::string_view s, int32_t count) {
  if (count <= 0) return {};
  const auto n = std::min(s.size(), static_cast<size_t>(count));
  return std::string(s.substr(s.size() - n));
}

std::string MidB(std::string_view s, int32_t start, int32_t length) {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  if (from >= s.size()) return {};
  return std::string(length < 0 ? s.substr(from) : s.substr(from, static_cast<size_t>(length)));
}

// ---- Search -------------------------------------------------------------------------

int32_t InStr(std::string_view source, std::string_view find) { return InStr(1, source, find); }

int32_t InStr(int32_t start, std::string_view source, std::string_view find) {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  const auto found = FindAll(source, find, false, 1, from);
  if (found.empty()) return 0;
  return CharCountUpTo(source, found[0].begin) + 1;
}

int32_t InStrB(std::string_view source, std::string_view find) { return InStrB(1, source, find); }

int32_t InStrB(int32_t start, std::string_view source, std::string_view find) {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  const auto found = FindAll(source, find, true, 1, from);
  return found.empty() ? 0 : static_cast<int32_t>(found[0].begin + 1);
}

// ---- Fields -------------------------------------------------------------------------

int32_t CountFields(std::string_view source, std::string_view separator) {
  return static_cast<int32_t>(FieldRanges(source, separator).size());
}

std::string NthField(std::string_view source, std::string_view separator, int32_t n) {
  if (n < 1) return {};
  // Only the first n separators matter.
  size_t at = 0;
  const auto matches = FindAll(source, separator, false, static_cast<size_t>(n));
  for (size_t k = 0; k < matches.size(); ++k) {
    if (k + 1 == static_cast<size_t>(n))
      return std::string(source.substr(at, matches[k].begin - at));
    at = matches[k].end;
  }
  if (matches.size() + 1 == static_cast<size_t>(n)) return std::string(source.substr(at));
  return {};
}

Array<std::string> Split(std::string_view source, std::string_view separator) {
  Array<std::string> out;
  for (const Match& f : FieldRanges(source, separator))
    out.Append(std::string(source.substr(f.begin, f.end - f.begin)));
  return out;
}

std::string Join(const Array<std::string>& fields, std::string_view separator) {
  std::string out;
  for (int32_t i = 0; i < fields.Count(); ++i) {
    if (i > 0) out.append(separator);
    out.append(fields[i]);
  }
  return out;
}

// ---- Replacing ----------------------------------------------------------------------

std::string Replace(std::string_view source, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(source, FindAll(source, find, false, 1), replacement);
}

std::string ReplaceAll(std::string_view source, std::string_view find,
                       std::string_view replacement) {
  return ReplaceMatches(source, FindAll(source, find, false, std::numeric_limits<size_t>::max()),
                        replacement);
}

std::string ReplaceB(std::string_view source, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(source, FindAll(source, find, true, 1), replacement);
}

std::string ReplaceAllB(std::string_view source, std::string_view find,
                        std::string_view replacement) {
  return ReplaceMatches(source, FindAll(source, find, true, std::numeric_limits<size_t>::max()),
                        replacement);
}

// ---- Case and white space -----------------------------------------------------------

std::string LTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Uppercase(std::string_view s) {
  return MapChars(s, [](char32_t cp) { return QChar::toUpper(cp); });
}

std::string Lowercase(std::string_view s) {
  return MapChars(s, [](char32_t cp) { return QChar::toLower(cp); });
}

std::string Titlecase(std::string_view s) {
  bool inWord = false;
  return MapChars(s, [&inWord](char32_t cp) {
    const bool letter = QChar::isLetter(cp);
    const char32_t mapped =
        letter ? (inWord ? QChar::toLower(cp) : QChar::toTitleCase(cp)) : cp;
    inWord = letter || QChar::isDigit(cp) || cp == U'\'' || cp == U'\u2019';
    return mapped;
  });
}

// ---- Characters ---------------------------------------------------------------------

std::string Chr(int32_t code) {
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  std::string out;
  AppendUtf8(out, static_cast<char32_t>(code));
  return out;
}

int32_t Asc(std::string_view s) {
  if (s.empty()) return 0;
  size_t n = 0;
  const char32_t cp = Decode(s, 0, n);
  return static_cast<int32_t>(cp >= kStray ? cp - kStray : cp);
}

std::string ChrB(int32_t value) { return std::string(1, static_cast<char>(value & 0xFF)); }

int32_t AscB(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

// ---- Numbers ------------------------------------------------------------------------

namespace {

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
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

double Val(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i + 1 < s.size() && s[i] == '&') {
    const char kind = AsciiLower(s[i + 1]);
    const int radix = kind == 'h' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    if (radix != 0) return ValOfRadix(s.substr(i + 2), radix);
  }
  const size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  const std::string number(s.substr(begin, i - begin));
  return strtod_l(number.c_str(), nullptr, CLocale());
}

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
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  std::string text(buffer);
  // "1e+07" -> "1e+7": the exponent without leading zeros.
  const size_t e = text.find('e');
  if (e != std::string::npos) {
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
  d.fraction.resize(decimals, '0');
  const size_t nz = d.whole.find_first_not_of('0');
  d.whole = nz == std::string::npos ? std::string() : d.whole.substr(nz);
  return d;
}

Digits RoundedDigits(double magnitude, size_t decimals) {
  // printf rounds exact ties to even; the framework rounds them away from zero. A tie is
  // only possible when magnitude * 10^decimals is exactly representable.
  if (decimals <= 22) {
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    const double p = magnitude * scale;
    if (std::isfinite(p) && std::fma(magnitude, scale, -p) == 0 && p - std::floor(p) == 0.5) {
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
    std::vector<Token>& part = p.hasPoint ? p.fraction : p.whole;
    if (c == '\\') {
      if (i + 1 < text.size()) {
        size_t n = 0;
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
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatWhole(const Pattern& p, std::string digits) {
  const auto& tokens = p.whole;
  const auto firstZero = std::find_if(tokens.begin(), tokens.end(),
                                      [](const Token& t) { return t.kind == Token::Zero; });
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
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    if (!IsPlaceholder(*it)) {
      out.insert(0, it->text);
    } else if (left > 0) {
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
  return anyDigit ? "." + out : out;
}

// The section of a "positive;negative;zero" pattern that applies.
std::string_view ChooseSection(std::string_view pattern, bool negative, bool zero,
                               bool& signInPattern) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  signInPattern = false;
  if (zero && sections.size() >= 3) return sections[2];
  if (negative && sections.size() >= 2) {
    signInPattern = true;
    return sections[1];
  }
  return sections[0];
}

std::string FormatDigits(bool negative, const std::function<Digits(size_t)>& round,
                         std::string_view pattern) {
  // Decide the section on the number as the first section rounds it.
  const Pattern first = ParsePattern(pattern.substr(0, pattern.find(';')));
  Digits d = round(first.Decimals());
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
  const std::string digits = std::to_string(magnitude);
  return FormatDigits(number < 0, [&digits](size_t decimals) {
    return SplitDigits(digits, decimals);
  }, pattern);
}

// ---- UTF-8 --------------------------------------------------------------------------

bool IsValidUTF8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    if (Decode(s, i, n) >= kStray) return false;
    i += n;
  }
  return true;
}

}  // namespace platform
