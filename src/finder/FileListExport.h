#pragma once
// The exported file list: gathering the items of a folder (optionally with everything
// below it) and writing one line per item. Both steps run on the calling thread and need
// no window, so ExportThread runs them on a worker and tests and benchmarks call them
// directly.
//
// The file: plain text, no header, one line per item in walk order (each folder followed
// by its contents when nested). Columns, each ended by a tab except the date:
//   [container path TAB] name[":" for a folder of any kind] TAB [type TAB] [size TAB] [date] LF
// The container path is the exported folder's colon path ("Disk:Docs:") followed by the
// names of the folders between it and the item, each followed by ":" (a ":" inside a name
// written as "/"). Names and paths are escaped so that every item is one line and the
// file reads back without doubt: a backslash as \\, a tab as \t, a line feed as \n, a
// carriage return as \r, and as \xHH (two upper-case hex digits) every byte that is not
// part of valid UTF-8 and each byte of any other control character (C0, DEL, and C1 in
// UTF-8), which a terminal showing the list would obey; everything else is written as
// it is (UTF-8).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FolderItem.h"
#include "platform/TreeWalk.h"

// Which optional columns the lines carry.
struct ExportColumns {
  bool Path = false;
  bool TypeCreator = false;
  bool Size = false;
  bool Modified = false;
};

// One gathered item.
struct ExportItem {
  std::string Relative;  // below the exported folder, names joined by "/"
  platform::WalkKind Kind = platform::WalkKind::Other;
  bool Visible = true;  // neither a dot name nor listed in its folder's ".hidden"
  bool Package = false;
  int64_t Size = 0;         // a file's length, a link's own length
  int64_t EntryCount = -1;  // a folder's number of entries
  bool HasModTime = false;
  double ModTime = 0;  // seconds since 1970 UTC
};

// The browser's view switches the gathering applies, read for every entry.
struct ExportViewSettings {
  bool ShowInvisible = false;
  bool ShowUnix = false;
};

namespace FileListExport {

std::string EscapeName(std::string_view bytes);
// The bytes an escaped text stands for; false for a text that no EscapeName gives.
bool UnescapeName(std::string_view text, std::string& bytes);

enum class Outcome { Done, Cancelled, Unreadable };

// Gathers the items of `folder` in walk order into `items`: invisible entries (and the
// system folders at a volume's root) only as the view settings say; packages and links
// are listed and never entered. `progress` is called now and then with the count so far.
Outcome Gather(const platform::FolderItem& folder, bool nested, const ExportColumns& columns,
               const std::function<ExportViewSettings()>& view, const std::atomic<bool>& cancel,
               std::vector<ExportItem>& items, const std::function<void(size_t)>& progress = {});

// Writes the lines of `items` to `target` through an atomic save: the old file is
// replaced only when every line has been written. Cancelled: the old file stays as it
// was. A failure raises IOException, and the old file stays as it was too.
Outcome Write(const platform::FolderItem& folder, const std::vector<ExportItem>& items,
              const ExportColumns& columns, const platform::FolderItem& target, const std::atomic<bool>& cancel,
              const std::function<void(size_t)>& progress = {});

// The text of one line (with its line end), for `item` of the export of `folder` whose
// container path begins with `base` (ContainerBase of the folder).
std::string Line(const platform::FolderItem& folder, const std::string& base, const ExportItem& item,
                 const ExportColumns& columns, size_t index);
// The exported folder's colon path with a final ":".
std::string ContainerBase(const platform::FolderItem& folder);

}  // namespace FileListExport
