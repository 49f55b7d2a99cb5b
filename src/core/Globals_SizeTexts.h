#pragma once
// Texts for sizes and counts: the browser's size column and item-count label, the free
// space and progress texts, and the exported file list. 1 K is 1024 bytes; groups of
// three digits are separated by ",", decimals by ".".
#include <cstdint>
#include <string>

class DirectoryEntry;

namespace Globals {

// Bytes, K, M or G: "1024 bytes", "1 K", "1.50 M", "4.66 G". Never grouped.
std::string FormatSize(double size);
// The count grouped in threes ("1,234,567"); -1 means unknown and gives "?".
std::string FormatItems(int64_t count);
// Whole megabytes, grouped, with " MB" ("4,768 MB"); -1 gives "?".
std::string FormatBytes(int64_t bytes);
// The kind text of a listed entry: "Alias", "Folder", or the item's type and creator
// codes ("APPL/...") — where the item has no codes, its MIME type; "N/A" when it has
// neither.
std::string FileTypeDescr(const DirectoryEntry& entry);
// The size text of the exported file list: an alias's target size in bytes ("5000
// bytes"), a folder's item count ("3 items"), else FormatSize of the item's size.
std::string FileSizeStr(const DirectoryEntry& entry);

}  // namespace Globals
