#include "core/Globals_SizeTexts.h"

#include <cmath>
#include <cstdio>

#include "core/Globals_Bundles.h"
#include "core/Guard.h"
#include "filesys/DirectoryEntry.h"
#include "platform/LaunchServices.h"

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

std::string FileTypeDescr(const DirectoryEntry& entry) {
  return Guarded("Globals.FileTypeDescr", [&]() -> std::string {
    if (entry.Alias) return "Alias";
    if (entry.Directory) return "Folder";
    std::string type = GetFileType(entry.item);
    std::string creator = GetFileCreator(entry.item);
    // Linux files rarely carry the old codes; their MIME type says what they are.
    if (type.empty() && creator.empty()) {
      std::string mime = platform::LaunchServices::MimeTypeOf(entry.item.Path());
      return mime.empty() ? "N/A" : mime;
    }
    return type + "/" + creator;
  });
}

std::string FileSizeStr(const DirectoryEntry& entry) {
  if (entry.Alias) return std::to_string(entry.TrueItem.Length()) + " bytes";
  if (entry.Directory) return std::to_string(entry.item.Count()) + " items";
  return FormatSize(static_cast<double>(entry.item.Length()));
}

}  // namespace Globals
