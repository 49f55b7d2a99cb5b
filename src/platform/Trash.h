#pragma once
// The desktop's Trash, by the freedesktop Trash Specification: the home trash in
// $XDG_DATA_HOME/Trash and, for files on other file systems, the per-volume
// $topdir/.Trash/$uid or $topdir/.Trash-$uid. Paths are bytes.
#include <string>
#include <vector>

namespace platform {

class Trash {
 public:
  // Moves `path` into the trash of its file system, with the info record that lets
  // a file manager put it back. Returns false with `error` set when it could not.
  static bool MoveToTrash(const std::string& path, std::string* error = nullptr,
                          std::string* trashedAs = nullptr);
  // As MoveToTrash, for an entry that was just put aside under another name: the
  // record names `originalPath`, so that restoring puts it back where it was. Both must
  // lie in one folder of one file system.
  static bool MoveToTrashRecordedAs(const std::string& path, const std::string& originalPath,
                                    std::string* error = nullptr);
  // Deletes everything in the home trash and in this user's trash on every mounted
  // file system. An item that would not go keeps its info record. Returns false with
  // `error` naming the first such item and `notRemoved` holding every one's path.
  static bool Empty(std::string* error = nullptr, std::vector<std::string>* notRemoved = nullptr);
  // The "files" folders of every trash of this user that exists now.
  static std::vector<std::string> Folders();
  // The home trash's "files" folder.
  static std::string HomeFolder();
  // Whether any trash holds something.
  static bool HasItems();
};

}  // namespace platform
