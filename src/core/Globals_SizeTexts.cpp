#include "core/Globals_SizeTexts.h"

#include <cmath>
#include <cstdio>

#include "core/Guard.h"

namespace Globals {

namespace {

constexpr double kKilo = 1024.0;
constexpr double kMega = 1024.0 * 1024.0;
constexpr double kGiga = 1024.0 * 1024.0 * 1024.0;

std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// The digits of `value` with a "," between groups of three, and a leading "-" when
// negative. Works on the magnitude as unsigned so that the most negative value is safe.
std::string Grouped(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

std::string FormatSize(double size) {
  return Guarded("Globals.FormatSize", [&] {
    if (size >= kGiga) return Fixed(size / kGiga, 2) + " G";
    if (size >= kMega) return Fixed(size / kMega, 2) + " M";
    if (size > kKilo) return Fixed(std::round(size / kKilo), 0) + " K";
    return Fixed(std::round(size), 0) + " bytes";
  });
}

std::string FormatItems(int64_t count) {
  if (count == -1) return "?";
  return Grouped(count);
}

std::string FormatBytes(int64_t bytes) {
  if (bytes == -1) return "?";
  // The sign goes in front of the rounded magnitude, so a small negative count reads -0.
  double megabytes = std::fabs(static_cast<double>(bytes)) / kMega;
  return (bytes < 0 ? "-" : "") + Grouped(std::llround(megabytes)) + " MB";
}

}  // namespace Globals
