/*
 * Makes a byte string fit to stand in XML text or a quoted attribute value. EscapeEntities walks
 * it once: bytes below 0x80 go through AppendAscii one at a time, while others are measured by
 * SequenceLength and then copied whole, dropped or replaced.
 */
#include "core/XMLExtensions.h"

#include <cstdint>

namespace {

const char kReplacementChar[] = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `i` (overlong forms and surrogates
// refused), or 0 when the bytes there are not one.
size_t SequenceLength(const std::string& s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = at(0);
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    // E0 followed by less than A0 would spell a value below U+0800 in three bytes, which is
    // overlong; ED followed by more than 9F would land in the surrogates.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the later bytes are read; a sequence cut off by the end of the text counts as
  // malformed.
  if (i + len > s.size()) return 0;
  if (at(1) < lo || at(1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if (!IsContinuation(at(k))) return 0;
  return len;
}

// U+FFFE and U+FFFF are not XML characters.
bool IsNonCharacter(const std::string& s, size_t i, size_t len) {
  return len == 3 && static_cast<unsigned char>(s[i]) == 0xEF &&
         static_cast<unsigned char>(s[i + 1]) == 0xBF &&
         static_cast<unsigned char>(s[i + 2]) >= 0xBE;
}

void AppendAscii(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '\'': out += "&apos;"; break;
    case '"': out += "&quot;"; break;
    case '\r': out += "&#13;"; break;
    case '\t':
    case '\n': out += c; break;
    default:
      if (static_cast<unsigned char>(c) >= 0x20) out += c;  // other controls dropped
  }
}

}  // namespace

namespace XMLExtensions {

std::string EscapeEntities(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      AppendAscii(out, text[i]);
      ++i;
      continue;
    }
    const size_t len = SequenceLength(text, i);
    if (len == 0) {
      out += kReplacementChar;
      // Only one byte is skipped, so a good character after a broken lead survives: E2 41 becomes
      // U+FFFD followed by "A".
      ++i;
      continue;
    }
    if (!IsNonCharacter(text, i, len)) out.append(text, i, len);
    i += len;
  }
  return out;
}

}  // namespace XMLExtensions
