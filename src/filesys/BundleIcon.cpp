#include "filesys/BundleIcon.h"

#include "platform/Text.h"

namespace BundleIcon {

std::string IconFileName(const std::string& text) {
  const int32_t k = platform::InStr(text, "<key>CFBundleIconFile</key>");
  const int32_t s = platform::InStr(k + 28, text, "<string>");
  if (s == 0) return {};
  const int32_t v = s + 8;
  const int32_t e = platform::InStr(v + 1, text, "</string>");
  if (e == 0 || e <= v) return {};
  std::string name = text.substr(static_cast<size_t>(v - 1), static_cast<size_t>(e - v));
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return {};
  return name;
}

}  // namespace BundleIcon
