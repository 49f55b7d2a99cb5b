#include "filesys/BundleIcon.h"

#include <cstdint>

namespace BundleIcon {

namespace {

// The property list is read as raw bytes, so the search is in bytes too, with ASCII
// letters compared without case (the markup is ASCII; names may hold any byte).
std::string Lower(const std::string& text) {
  std::string out = text;
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::string IconFileName(const std::string& text) {
  const std::string lower = Lower(text);
  const size_t key = lower.find("<key>cfbundleiconfile</key>");
  // One character past the key's end, as the value's search has always started (and
  // from the 28th character when there is no key).
  const size_t from = key == std::string::npos ? 27 : key + 28;
  if (from > lower.size()) return {};
  const size_t open = lower.find("<string>", from);
  if (open == std::string::npos) return {};
  const size_t value = open + 8;
  if (value + 1 > lower.size()) return {};
  const size_t close = lower.find("</string>", value + 1);
  if (close == std::string::npos) return {};
  std::string name = text.substr(value, close - value);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return {};
  return name;
}

}  // namespace BundleIcon
