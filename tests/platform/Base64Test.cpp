// Base64 as the settings and launcher files use it: one line, or wrapped lines that the
// decoder reads back.
#include <gtest/gtest.h>

#include <string>

#include "platform/Base64.h"

using platform::DecodeBase64;
using platform::EncodeBase64;

namespace {

std::string AllBytes(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + 11) & 0xFF);
  return s;
}

TEST(Base64, KnownValuesOfTheStandardAlphabet) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},     {"fo", "Zm8="},
      {"foo", "Zm9v"},  {"ABC", "QUJD"},   {std::string("\xFB\xFF\x00", 3), "+/8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.text);
    EXPECT_EQ(DecodeBase64(c.text), c.bytes);
  }
}

TEST(Base64, WrappedLinesRoundTrip) {
  const std::string bytes = AllBytes(200);  // 268 characters: three full lines and a part
  const std::string wrapped = EncodeBase64(bytes, 76);
  size_t at = 0, lines = 0;
  for (size_t nl; (nl = wrapped.find('\n', at)) != std::string::npos; at = nl + 1, ++lines)
    EXPECT_EQ(nl - at, 76u);
  EXPECT_EQ(lines, 3u);
  EXPECT_NE(wrapped.back(), '\n');
  EXPECT_EQ(DecodeBase64(wrapped), bytes);
  EXPECT_EQ(DecodeBase64(EncodeBase64(bytes, 76, "\r\n")), bytes);
  // Exactly one line's worth gets no line end at all.
  EXPECT_EQ(EncodeBase64(AllBytes(57), 76).find('\n'), std::string::npos);
  EXPECT_EQ(EncodeBase64(bytes).find('\n'), std::string::npos);
}

TEST(Base64, DecoderIgnoresWhiteSpaceAndMissingPadding) {
  EXPECT_EQ(DecodeBase64(" QU\r\nJD\tIA== \n"), "ABC ");
  EXPECT_EQ(DecodeBase64("Zm8"), "fo");
  EXPECT_EQ(DecodeBase64("\n"), "");
}

}  // namespace
