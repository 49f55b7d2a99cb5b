#pragma once
// Texts for sizes and counts: the browser's size column and item-count label, the free
// space and progress texts, and the exported file list (the texts of one listed entry are
// in filesys/DirectoryEntry.h). 1 K is 1024 bytes; groups of three digits are separated
// by ",", decimals by ".".
#include <cstdint>
#include <string>

namespace Globals {

// Bytes, K, M or G: "1024 bytes", "1 K", "1.50 M", "4.66 G". Never grouped.
std::string FormatSize(double size);
// The count grouped in threes ("1,234,567"); -1 means unknown and gives "?".
std::string FormatItems(int64_t count);
// Whole megabytes, grouped, with " MB" ("4,768 MB"); -1 gives "?".
std::string FormatBytes(int64_t bytes);
}  // namespace Globals
