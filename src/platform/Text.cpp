/*
 * Compares, measures, cuts, searches and changes UTF-8 text, counting in characters or, in the
 * functions whose names end in B, in bytes; positions count from 1. The character functions walk
 * the text with Decode, which gives a byte that is not valid UTF-8 a code of its own from kStray
 * up, so a damaged text can still be compared, and its bad bytes are written back as they were.
 * Comparison, sort keys, hashes and the search that ignores case share the same folding, so they
 * agree on which texts are equal. Searching, splitting and replacing all rest on FindAll and its
 * byte ranges.
 */
#include "platform/Text.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/detail/TextChars.h"

namespace platform {

namespace {

using detail::AsciiLower;
using detail::Decode;
using detail::IsBlank;
using detail::kStray;

// ---- UTF-8 decoding ------------------------------------------------------------------

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Needs i < s.size(). The length is at least 1 whatever the bytes are, so a loop that adds it
// moves on and ends. "é" is C3 A9: the lead byte gives 3, and (3 << 6) | 0x29 is 0xE9, with length
// 2.
char32_t detail::Decode(std::string_view s, size_t i, size_t& length) {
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
    // A continuation byte with no lead before it (80 to BF), or a byte that never starts a
    // character (C0, C1, F5 and up).
    return kStray + b0;
  }
  if (need > s.size() - i - 1) return kStray + b0;  // cut short by the end of the text
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  // Only the lead byte is given up as stray; the next call starts at the byte after it, so a good
  // character there is still found.
  if (b1 < lo || b1 > hi) return kStray + b0;
  cp = (cp << 6) | (b1 & 0x3F);
  for (size_t k = 2; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(b)) return kStray + b0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Set only now, so that each early return above leaves the length at 1.
  length = need + 1;
  return cp;
}

namespace {

// In such a text a character's index is also its byte offset, which the short way in FindAll
// depends on.
bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Does no checking of its own: surrogates and codes past U+10FFFF must be kept out by the caller,
// as Chr does. 0x20AC becomes E2 82 AC.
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

// Folds one code to one code, so "ß" does not equal "ss". A stray byte's code is no Unicode
// character and stays as it is, which keeps it different from every real one.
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
  // A character takes at least one byte, so the byte count is room enough for both lists.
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
  // An empty pattern would match at every place without moving the search on, and the loops below
  // would run until the limit.
  if (find.empty() || limit == 0) return out;
  // Both texts must be ASCII, since a character outside it can fold into it: the Kelvin sign
  // U+212A folds to "k".
  if (exact || (IsAscii(source) && IsAscii(find))) {
    // The unary plus turns each lambda into a plain function pointer, which gives both branches
    // one type.
    auto same = exact ? +[](char a, char b) { return a == b; }
                      : +[](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    auto it = source.begin() + static_cast<ptrdiff_t>(std::min(fromChar, source.size()));
    while (out.size() < limit) {
      it = std::search(it, source.end(), find.begin(), find.end(), same);
      if (it == source.end()) break;
      const auto b = static_cast<size_t>(it - source.begin());
      out.push_back({b, b + find.size()});
      // Goes on behind the match, so "aa" is found in "aaaa" at 0 and 2, not at 1.
      it += static_cast<ptrdiff_t>(find.size());
    }
    return out;
  }
  // Searches codes rather than bytes, because the two cases of a letter may differ in byte length;
  // the offsets lead back to the bytes of the source as it was given.
  const Folded src = FoldText(source);
  const Folded pat = FoldText(find);
  auto it = src.chars.begin() + static_cast<ptrdiff_t>(std::min(fromChar, src.chars.size()));
  while (out.size() < limit) {
    it = std::search(it, src.chars.end(), pat.chars.begin(), pat.chars.end());
    if (it == src.chars.end()) break;
    const auto k = static_cast<size_t>(it - src.chars.begin());
    // A match at the very end uses the extra last offset. In "aé" the offsets are 0, 1, 3, so "É"
    // is found at k = 1 and spans bytes 1 to 3.
    out.push_back({src.offsets[k], src.offsets[k + pat.chars.size()]});
    it += static_cast<ptrdiff_t>(pat.chars.size());
  }
  return out;
}

// Counts the characters that start before byteOffset. This turns a byte offset from FindAll back
// into a character position.
int32_t CharCountUpTo(std::string_view s, size_t byteOffset) {
  int32_t count = 0;
  for (size_t i = 0; i < byteOffset && i < s.size(); ++count) {
    size_t n = 0;
    Decode(s, i, n);
    i += n;
  }
  return count;
}

// The matches must be in order and must not overlap, as FindAll gives them; otherwise m.begin - at
// would wrap around.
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
  // Added even when nothing follows the last separator: "a,b," has three fields, the last one
  // empty, and an empty source has one empty field.
  fields.push_back({at, source.size()});
  return fields;
}

// Calls map from left to right, once for each valid character, so a map may carry state along, as
// Titlecase does. Stray bytes pass it by and are copied unchanged.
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
  // Walks both texts a character at a time and lets the first folded codes that differ decide. The
  // order is that of the code numbers, not of a language's alphabet.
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
      // Both sides are decoded even if one is ASCII, as the other may still fold to the same
      // letter.
      size_t na = 0, nb = 0;
      fa = Fold(Decode(a, i, na));
      fb = Fold(Decode(b, j, nb));
      i += na, j += nb;
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // One text is the beginning of the other here, and the shorter one sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool TextEquals(std::string_view a, std::string_view b) { return TextCompare(a, b) == 0; }

// Comparing two keys byte by byte gives the order of TextCompare, so a sort can fold each text
// once instead of at each comparison.
std::string TextSortKey(std::string_view s) {
  std::string key;
  key.reserve(s.size());
  AppendTextSortKey(key, s);
  return key;
}

void AppendTextSortKey(std::string& key, std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      // A run of ASCII at once: most names are nothing else.
      size_t end = i;
      while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80) ++end;
      const size_t at = key.size();
      // Grows the key once for the whole run and then fills it in place, instead of appending byte
      // by byte.
      key.resize(at + (end - i));
      for (size_t k = i; k < end; ++k) key[at + (k - i)] = AsciiLower(s[k]);
      i = end;
      continue;
    }
    size_t n = 0;
    const char32_t cp = Fold(Decode(s, i, n));
    i += n;
    // The UTF-8 pattern keeps the order of codes; its four-byte form reaches 0x1FFFFF,
    // past the codes of stray bytes.
    if (cp < 0x80) {
      // Reached when a character outside ASCII folds into it, such as the Kelvin sign to "k".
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
}

int32_t StrComp(std::string_view a, std::string_view b, int32_t mode) {
  // Mode 0 compares the bytes as they are; any other mode ignores case.
  const int c = mode == 0 ? a.compare(b) : TextCompare(a, b);
  // std::string_view::compare promises only the sign of its result, so it is brought down to -1, 0
  // or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

size_t TextHash::operator()(std::string_view s) const {
  // FNV-1a over the folded characters, so texts that are TextEquals hash alike.
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    const char32_t cp = Fold(Decode(s, i, n));
    i += n;
    // Three bytes, lowest first, hold any code that Decode returns, stray ones included.
    for (int k = 0; k < 3; ++k) {
      h ^= (cp >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return static_cast<size_t>(h);
}

// ---- Length and parts -----------------------------------------------------------------

int32_t Len(std::string_view s) { return CharCountUpTo(s, s.size()); }
// Held at the largest int32_t rather than wrapping to a negative length.
int32_t LenB(std::string_view s) { return static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX)); }

std::string Left(std::string_view s, int32_t count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, ByteOffsetOfChar(s, count)));
}

std::string Right(std::string_view s, int32_t count) {
  if (count <= 0) return {};
  // The text is walked twice, once to count its characters and once to find where the last ones
  // begin.
  const int32_t total = Len(s);
  if (count >= total) return std::string(s);
  return std::string(s.substr(ByteOffsetOfChar(s, total - count)));
}

std::string Mid(std::string_view s, int32_t start) { return Mid(s, start, -1); }

std::string Mid(std::string_view s, int32_t start, int32_t length) {
  // A start below 1 is moved to 1 without shortening the length: Mid("abc", -1, 2) is "ab".
  if (start < 1) start = 1;
  // The offset never passes the end of the text, so substr cannot throw; a start beyond the end
  // gives "".
  const size_t from = ByteOffsetOfChar(s, int64_t{start} - 1);
  if (length < 0) return std::string(s.substr(from));
  const std::string_view rest = s.substr(from);
  // In "naïve", start 3 and length 2 give from = 2, and two characters of the rest take 3 bytes:
  // "ïv".
  return std::string(rest.substr(0, ByteOffsetOfChar(rest, length)));
}

// Counts bytes, so the cut may fall inside a character and leave part of it at the end.
std::string LeftB(std::string_view s, int32_t count) {
  return count <= 0 ? std::string() : std::string(s.substr(0, static_cast<size_t>(count)));
}

std::string RightB(std::string_view s, int32_t count) {
  if (count <= 0) return {};
  // Without this limit a count larger than the text would make s.size() - n wrap around.
  const auto n = std::min(s.size(), static_cast<size_t>(count));
  return std::string(s.substr(s.size() - n));
}

std::string MidB(std::string_view s, int32_t start, int32_t length) {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  // substr throws when it starts past the end, so such a start is answered here.
  if (from >= s.size()) return {};
  return std::string(length < 0 ? s.substr(from) : s.substr(from, static_cast<size_t>(length)));
}

// ---- Search -------------------------------------------------------------------------

int32_t InStr(std::string_view source, std::string_view find) { return InStr(1, source, find); }

// The start is in characters, and one below 1 counts as 1. Returns 0 when nothing is found or
// `find` is empty.
int32_t InStr(int32_t start, std::string_view source, std::string_view find) {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  const auto found = FindAll(source, find, false, 1, from);
  if (found.empty()) return 0;
  // In "naïve", "VE" is found at byte 4, which three characters precede, so the result is 4;
  // InStrB gives 5 for "ve".
  return CharCountUpTo(source, found[0].begin) + 1;
}

int32_t InStrB(std::string_view source, std::string_view find) { return InStrB(1, source, find); }

int32_t InStrB(int32_t start, std::string_view source, std::string_view find) {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  // Exact, so case counts here, unlike in InStr, and the start is a byte position.
  const auto found = FindAll(source, find, true, 1, from);
  return found.empty() ? 0 : static_cast<int32_t>(found[0].begin + 1);
}

// ---- Fields -------------------------------------------------------------------------

int32_t CountFields(std::string_view source, std::string_view separator) {
  return static_cast<int32_t>(FieldRanges(source, separator).size());
}

// A field that does not exist and one that is empty both give "".
std::string NthField(std::string_view source, std::string_view separator, int32_t n) {
  if (n < 1) return {};
  // Only the first n separators matter.
  size_t at = 0;
  const auto matches = FindAll(source, separator, false, static_cast<size_t>(n));
  for (size_t k = 0; k < matches.size(); ++k) {
    // The n-th separator closes field n; `at` is where the separator before it ended.
    if (k + 1 == static_cast<size_t>(n))
      return std::string(source.substr(at, matches[k].begin - at));
    at = matches[k].end;
  }
  // The last field has no separator behind it. In "a,b,c" with n = 3, two are found, `at` is 4 and
  // the result is "c"; n = 4 falls through to "".
  if (matches.size() + 1 == static_cast<size_t>(n)) return std::string(source.substr(at));
  return {};
}

Array<std::string> Split(std::string_view source, std::string_view separator) {
  Array<std::string> out;
  // The separator is matched without regard to case, and an empty one leaves the whole source as a
  // single field.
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
  // Replaces the first match only, whatever its case; an empty `find` matches nothing and gives
  // the source back.
  return ReplaceMatches(source, FindAll(source, find, false, 1), replacement);
}

std::string ReplaceAll(std::string_view source, std::string_view find,
                       std::string_view replacement) {
  // The matches are all found before anything is replaced, so the replacement is not searched
  // again: "aa" for each "a" in "aaa" gives six letters and ends.
  return ReplaceMatches(source, FindAll(source, find, false, std::numeric_limits<size_t>::max()),
                        replacement);
}

std::string ReplaceB(std::string_view source, std::string_view find, std::string_view replacement) {
  // Matches exact bytes, so case counts.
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

// The string that RTrim returns lives until the end of this expression, long enough for LTrim to
// copy from its view.
std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Uppercase(std::string_view s) {
  // Maps one code to one code, so "ß" stays "ß"; the byte length may still change.
  return MapChars(s, [](char32_t cp) { return QChar::toUpper(cp); });
}

std::string Lowercase(std::string_view s) {
  return MapChars(s, [](char32_t cp) { return QChar::toLower(cp); });
}

std::string Titlecase(std::string_view s) {
  // Whether the character before belongs to a word; the lambda changes it from call to call.
  bool inWord = false;
  return MapChars(s, [&inWord](char32_t cp) {
    const bool letter = QChar::isLetter(cp);
    const char32_t mapped =
        letter ? (inWord ? QChar::toLower(cp) : QChar::toTitleCase(cp)) : cp;
    // Set after the mapping, which needs the state before this character. Digits and apostrophes
    // keep a word going, so "don't" becomes "Don't" and "3d" stays "3d".
    inWord = letter || QChar::isDigit(cp) || cp == U'\'' || cp == U'\u2019';
    return mapped;
  });
}

// ---- Characters ---------------------------------------------------------------------

std::string Chr(int32_t code) {
  // Surrogates and numbers outside Unicode have no UTF-8 form and give "". Code 0 is allowed and
  // gives a string of one zero byte.
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  std::string out;
  AppendUtf8(out, static_cast<char32_t>(code));
  return out;
}

int32_t Asc(std::string_view s) {
  if (s.empty()) return 0;
  size_t n = 0;
  const char32_t cp = Decode(s, 0, n);
  // A stray byte gives its own value, so a lone byte E9 gives 233, just as "é" does.
  return static_cast<int32_t>(cp >= kStray ? cp - kStray : cp);
}

// Only the low eight bits count: 256 gives byte 0 and -1 gives byte 255.
std::string ChrB(int32_t value) { return std::string(1, static_cast<char>(value & 0xFF)); }

int32_t AscB(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

// ---- UTF-8 --------------------------------------------------------------------------

bool IsValidUTF8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    // Decode marks each ill-formed sequence as stray, so the first such code settles it; an empty
    // text is valid.
    if (Decode(s, i, n) >= kStray) return false;
    i += n;
  }
  return true;
}

}  // namespace platform
