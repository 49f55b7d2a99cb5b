#pragma once
// What a list takes from a drag, apart from the list: the drag's data is whatever the
// program it came from wrote, so it is read here where any bytes can be tried on it.
#include <string>
#include <vector>

#include "platform/FileType.h"
#include "platform/ListBoxDrop.h"

class QMimeData;

namespace platform::detail {

// What a list has said it takes.
struct ListDropWants {
  std::vector<FileType> FileTypes;  // files of these types (one without extensions takes any)
  bool Text = false;
  std::vector<std::string> RawTypes;  // the program's own private kinds
};

// The MIME type that carries the private kind `type`.
std::string RawMime(const std::string& type);
// Whether a file at `path` is of one of `types`, by its extension.
bool FileTypesAccept(const std::vector<FileType>& types, const std::string& path);
// Fills `drop` with what `wants` asks for of `mime` (local files as their path bytes, in
// the drag's order); true when it holds anything.
bool ReadListDrop(const QMimeData& mime, const ListDropWants& wants, ListBoxDrop& drop);
// The drag data for local files at `paths` (absolute path bytes), as ReadListDrop and
// other programs read it.
void SetFileDragData(QMimeData& mime, const std::vector<std::string>& paths);

}  // namespace platform::detail
