// The framework's text functions: 1-based character positions, case-insensitive search,
// fields, number reading and writing, and damaged UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <unordered_set>

#include "platform/Text.h"

using namespace platform;

namespace {

// "ü" and "é" are two bytes each, "€" three: positions must count characters.
const std::string kMixed = "Grüße, café €5";
// A stray continuation byte, a cut-short sequence and a lone lead byte.
const std::string kBroken = std::string("a\x80") + "b\xE2\x82" + "c\xC3";

// Equality, order and hash must all fold case alike, beyond ASCII too, because maps and sets keyed
// by text rely on them agreeing about which keys are the same.
TEST(Text, CaseInsensitiveEqualityAndOrder) {
  EXPECT_TRUE(TextEquals("Read Me.TXT", "read me.txt"));
  EXPECT_TRUE(TextEquals("ÄRGER", "ärger"));
  EXPECT_TRUE(TextEquals("", ""));
  EXPECT_FALSE(TextEquals("abc", "abcd"));
  EXPECT_FALSE(TextEquals("a\x80", "a\x81"));  // different stray bytes stay different
  EXPECT_LT(TextCompare("apple", "Banana"), 0);
  EXPECT_GT(TextCompare("apple2", "APPLE"), 0);
  EXPECT_EQ(StrComp("a", "A", 0), 1);  // binary: "A" sorts first
  EXPECT_EQ(StrComp("a", "A", 1), 0);

  std::map<std::string, int, TextLess> byName{{"Finder", 1}};
  EXPECT_EQ(byName.count("FINDER"), 1u);
  // The lookup goes by hash first, so TextHash must give both spellings the same value or the name
  // would not be found.
  std::unordered_set<std::string, TextHash, TextEqual> names{"Émile"};
  EXPECT_EQ(names.count("éMILE"), 1u);
}

TEST(Text, LengthsAndPartsCountCharacters) {
  EXPECT_EQ(Len(kMixed), 14);
  // ü, ß and é each add one byte to the character count and € adds two: 14 + 3 + 2 = 19.
  EXPECT_EQ(LenB(kMixed), 19);
  EXPECT_EQ(Left(kMixed, 5), "Grüße");
  EXPECT_EQ(Right(kMixed, 2), "€5");
  EXPECT_EQ(Mid(kMixed, 8, 4), "café");
  EXPECT_EQ(Mid(kMixed, 13), "€5");
  // Counts and starts outside the text are no errors. A start of 0 acts as 1 and still yields two
  // full characters, a length of -1 in Mid means the rest, and a count of -1 in Left means
  // nothing.
  struct Case {
    std::string got, want;
  } cases[] = {
      {Left("abc", 0), ""},      {Left("abc", -1), ""},    {Left("abc", 9), "abc"},
      {Right("abc", 9), "abc"},  {Mid("abc", 0, 2), "ab"}, {Mid("abc", 4), ""},
      {Mid("abc", 2, -1), "bc"}, {Mid("abc", 2, 0), ""},   {MidB("abc", 2, 1), "b"},
      {LeftB("abc", 2), "ab"},   {RightB("abc", 5), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, InStrIsOneBasedAndIgnoresCase) {
  // The result counts from the beginning of the source, not from start: searching abcabc from 2
  // gives 4. An empty search text gives 0, the same answer as no match.
  struct Case {
    int32_t start;
    std::string source, find;
    int32_t want;
  } cases[] = {
      {1, "Hello World", "world", 7},
      {1, "Hello World", "xyz", 0},
      {1, "abc", "", 0},
      {1, "", "a", 0},
      {2, "abcabc", "ABC", 4},
      {4, "abcabc", "abc", 4},
      {5, "abcabc", "abc", 0},
      {0, "abc", "a", 1},      // a start below 1 counts as 1
      {99, "abc", "a", 0},
      {1, kMixed, "CAFÉ", 8},  // a position in characters, found without regard to case
      {1, kMixed, "€", 13},
      {1, "STRASSE", "ß", 0},  // simple folding: ß is not "ss"
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStr(c.start, c.source, c.find), c.want) << c.source << " / " << c.find;
  EXPECT_EQ(InStr("path/To/File", "/to/"), 5);
  EXPECT_EQ(InStrB("Hello hello", "hello"), 7);   // case counts
  EXPECT_EQ(InStrB(kMixed, "café"), 10);          // in bytes
  EXPECT_EQ(InStrB(8, "abcabc", "abc"), 0);
}

TEST(Text, FieldsCountOneMoreThanSeparators) {
  // An empty source still has one field, and an empty separator does not split at all. A separator
  // at the end opens one more, empty field.
  struct Case {
    std::string source, sep;
    int32_t count;
  } counts[] = {
      {"", ",", 1},      {"a", ",", 1},        {"a,,b", ",", 3},   {",", ",", 2},
      {"a\rb\r", "\r", 3}, {"aXbxc", "x", 3},  // the separator is found ignoring case
      {"abc", "", 1},    {"a--b--c", "--", 3},
  };
  for (const auto& c : counts) EXPECT_EQ(CountFields(c.source, c.sep), c.count) << c.source;

  EXPECT_EQ(NthField("Home folder", " ", 1), "Home");
  EXPECT_EQ(NthField("a,b,c", ",", 3), "c");
  // A field number past the end or below 1 gives the same empty text as a field that is really
  // empty; CountFields tells the two apart.
  EXPECT_EQ(NthField("a,b,c", ",", 4), "");
  EXPECT_EQ(NthField("a,b,c", ",", 0), "");
  EXPECT_EQ(NthField("a,,c", ",", 2), "");
  EXPECT_EQ(NthField("sho-4", "-", 2), "4");
  EXPECT_EQ(NthField("noHyphen", "-", 2), "");
  EXPECT_EQ(NthField("éAé", "a", 2), "é");

  // Split keeps empty fields, which lets Join restore the source exactly. The array counts from 0,
  // unlike NthField, so parts[2] is the third field.
  const Array<std::string> parts = Split("x;y;;z", ";");
  ASSERT_EQ(parts.Count(), 4);
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(Join(parts, ";"), "x;y;;z");
}

TEST(Text, ReplaceIgnoresCaseAndDoesNotRescan) {
  EXPECT_EQ(Replace("One one ONE", "one", "1"), "1 one ONE");
  EXPECT_EQ(ReplaceAll("One one ONE", "one", "1"), "1 1 1");
  EXPECT_EQ(ReplaceAll("a&b&c", "&", "&amp;"), "a&amp;b&amp;c");  // the new text is not searched
  // The scan resumes after each match: the first two letters become b, and the single a left over
  // cannot match.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("Ärger ärger", "ÄRGER", "x"), "x x");
  EXPECT_EQ(ReplaceAllB("One one", "one", "1"), "One 1");
  EXPECT_EQ(ReplaceB("aXa", "a", ""), "Xa");
}

TEST(Text, TrimAndCase) {
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_EQ(LTrim("  x "), "x ");
  EXPECT_EQ(RTrim("  x "), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Uppercase("grüße"), "GRÜßE");
  EXPECT_EQ(Lowercase("ÉCOLE"), "école");
  // A space or hyphen begins a new word but an apostrophe does not, and the other letters are
  // lowered.
  EXPECT_EQ(Titlecase("the QUICK brown-fox's tail"), "The Quick Brown-Fox's Tail");
}

TEST(Text, CharactersAndCodes) {
  EXPECT_EQ(Chr(13), "\r");
  EXPECT_EQ(Chr(0x20AC), "€");
  // Code 0 is a real character, one NUL byte long. Numbers that are no character (negative,
  // surrogate, above 0x10FFFF) give empty text instead of damaged UTF-8.
  EXPECT_EQ(Chr(0).size(), 1u);
  EXPECT_EQ(Chr(-1), "");
  EXPECT_EQ(Chr(0xD800), "");
  EXPECT_EQ(Chr(0x110000), "");
  EXPECT_EQ(Asc("€uro"), 0x20AC);
  EXPECT_EQ(Asc(""), 0);
  EXPECT_EQ(Asc("\xFF"), 0xFF);
  EXPECT_EQ(AscB("é"), 0xC3);
  EXPECT_EQ(ChrB(0x41), "A");
}

TEST(Text, DamagedUtf8CountsEachStrayByteAsOneCharacter) {
  EXPECT_FALSE(IsValidUTF8(kBroken));
  EXPECT_TRUE(IsValidUTF8(kMixed));
  EXPECT_FALSE(IsValidUTF8("\xC0\xAF"));      // overlong "/"
  EXPECT_FALSE(IsValidUTF8("\xED\xA0\x80"));  // an encoded surrogate
  // a, \x80, b, \xE2, \x82, c, \xC3
  EXPECT_EQ(Len(kBroken), 7);
  EXPECT_EQ(Mid(kBroken, 3, 1), "b");
  EXPECT_EQ(Right(kBroken, 1), "\xC3");
  EXPECT_EQ(InStr(kBroken, "C"), 6);
  // Case mapping copies stray bytes unchanged. The last check below relies on it, since differing
  // stray bytes make texts unequal.
  EXPECT_EQ(Uppercase(kBroken), std::string("A\x80") + "B\xE2\x82" + "C\xC3");
  EXPECT_EQ(CountFields(kBroken, "\x82"), 2);
  EXPECT_EQ(ReplaceAll(kBroken, "b", "B"), std::string("a\x80") + "B\xE2\x82" + "c\xC3");
  EXPECT_TRUE(TextEquals(kBroken, Uppercase(kBroken)));
}

TEST(Text, ValReadsTheLeadingNumber) {
  // Reading stops at the first character that cannot continue the number, so 1,000 gives 1 and
  // 0x10 gives 0. Blanks may come before the sign but not after it. An exponent without digits is
  // dropped: 1e+ gives 1. The prefixes &h, &o and &b choose base 16, 8 and 2, so &o17 is 8 + 7 =
  // 15.
  struct Case {
    std::string text;
    double want;
  } cases[] = {
      {"12abc", 12},   {" -3.5e2", -350}, {"", 0},         {"abc", 0},       {"&hFF", 255},
      {"&HfF", 255},   {"&o17", 15},      {"&b101", 5},    {"&hZ", 0},       {"+7", 7},
      {".5", 0.5},     {"5.", 5},         {"-", 0},        {".", 0},         {"1e", 1},
      {"1e+", 1},      {"2E3x", 2000},    {"1,000", 1},    {"\t 42", 42},    {"0x10", 0},
      {"inf", 0},      {"nan", 0},        {"1.5.3", 1.5},  {"- 3", 0},       {"305", 305},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.want) << '"' << c.text << '"';
  EXPECT_TRUE(std::isinf(Val("1e999")));
  EXPECT_EQ(Val("1e-999"), 0);
}

TEST(Text, ToIntegerDropsTheFractionAndSaturates) {
  // A plain C++ cast is undefined for NaN and for values outside the integer's range, so these
  // need results of their own: 0 for NaN, the nearest limit for the rest.
  EXPECT_EQ(ToInt32(3.9), 3);
  EXPECT_EQ(ToInt32(-3.9), -3);
  EXPECT_EQ(ToInt32(1e12), INT32_MAX);
  EXPECT_EQ(ToInt32(-1e12), INT32_MIN);
  EXPECT_EQ(ToInt32(std::nan("")), 0);
  EXPECT_EQ(ToInt64(1e300), INT64_MAX);
  EXPECT_EQ(ToInt64(-4.5), -4);
}

TEST(Text, StrWritesSevenSignificantDigits) {
  // 12345678 has eight digits before the point, one too many, so it is rounded and written with an
  // exponent. Exponents carry no padding zero (1e-5, not 1e-05), and negative zero loses its sign.
  struct Case {
    double value;
    std::string want;
  } cases[] = {
      {1.0, "1"},       {0.1, "0.1"},           {1e20, "1e+20"},     {-2.5, "-2.5"},
      {-0.0, "0"},      {3.14159265, "3.141593"}, {1234567, "1234567"}, {12345678, "1.234568e+7"},
      {1e-5, "1e-5"},   {0.0001, "0.0001"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(c.value), c.want) << c.value;
  EXPECT_EQ(Str(-42), "-42");
  EXPECT_EQ(Str(int64_t{1} << 40), "1099511627776");
  // The exact form reads back to the same double, which seven digits do not.
  const double seconds = 3786825600.125;
  // Seven digits turn 3786825600.125 into 3.786826e+9, which reads back as 3786826000.
  EXPECT_NE(Val(Str(seconds)), seconds);
  EXPECT_EQ(Val(StrExact(seconds)), seconds);
  EXPECT_EQ(Val(StrExact(0.1)), 0.1);
}

TEST(Text, Hex) {
  EXPECT_EQ(Hex(0x1049), "1049");
  EXPECT_EQ(Hex(255), "FF");
  EXPECT_EQ(Hex(0), "0");
  // Negative numbers show their two's complement at the width of the argument's type, so the type
  // passed decides between 8 and 16 digits.
  EXPECT_EQ(Hex(int32_t{-1}), "FFFFFFFF");
  EXPECT_EQ(Hex(int64_t{-1}), "FFFFFFFFFFFFFFFF");
}

TEST(Text, FormatPatterns) {
  // A 0 forces a digit, while # shows one only where the number needs it. A backslash makes the
  // next character literal: 10.49 puts its decimals 4 and 9 on either side of a literal point, and
  // with 10.5 the last # shows nothing but the literal stays. Sections split by semicolons serve
  // positive, negative and zero numbers; the negative one gets no automatic minus, so -5 becomes
  // (5).
  struct Case {
    double number;
    std::string pattern, want;
  } cases[] = {
      {1234567, "#,###", "1,234,567"},
      {999, "#,###", "999"},
      {0, "#,###", ""},
      {-1234, "#,###", "-1,234"},
      {1234, "##0,000", "1,234"},
      {999, "##0,000", "0,999"},
      {1.5, "0.00", "1.50"},
      {4.6566, "0.00", "4.66"},
      {1024, "0.00", "1024.00"},
      {2.5, "0", "3"},            // halves go away from zero
      {-2.5, "0", "-3"},
      {0.125, "0.00", "0.13"},
      {2.675, "0.00", "2.67"},    // 2.675 is stored just below the half
      {-0.004, "0.00", "0.00"},   // no "-" on a number that rounds to zero
      {3786825600.0, "0", "3786825600"},
      {7, "00", "07"},
      {30, "00", "30"},
      {10.49, "#.#\\.#", "10.4.9"},
      {9.22, "#.#\\.#", "9.2.2"},
      {10.5, "#.#\\.#", "10.5."},
      {3.0, "#.##", "3"},
      {3.1, "#.##", "3.1"},
      {0.5, "#.#", ".5"},
      {0.25, "0%", "25%"},
      {5, "0 K", "5 K"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);zero", "zero"},
      {12345, "(##) ###", "(12) 345"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.number, c.pattern), c.want) << c.number << " with " << c.pattern;
  // 64-bit counts keep every digit.
  EXPECT_EQ(Format(int64_t{9007199254740993}, "#,###"), "9,007,199,254,740,993");
  EXPECT_EQ(Format(-1234, "##0,000"), "-1,234");
  EXPECT_EQ(Format(7, "0.0"), "7.0");
}

}  // namespace
