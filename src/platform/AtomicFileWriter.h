#pragma once
// Writing a new file in pieces so that it replaces the old one only once it is complete:
// the pieces go to a temporary file beside the target, and Commit flushes it to the disk
// and renames it over the target in one step. Until then the old file stays exactly as
// it was; a writer dropped without Commit (a cancel, a failure) removes its temporary
// file. Every write is checked: a failure (a full disk, a file-size limit) raises
// IOException at once and the old file is kept. Plain types only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/FolderItem.h"

namespace platform {

class AtomicFileWriter {
 public:
  // Raises IOException when no temporary file can be made beside `target`, or when an
  // existing target is not writable by this user.
  explicit AtomicFileWriter(const FolderItem& target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Puts the new file in place of the old one.
  void Commit();
  // Drops the new file; the old one stays.
  void Discard();
  // The temporary file's path while one exists, else "".
  std::string TemporaryPath() const;

  // Removes the temporary files of `target` that writers of earlier processes left when
  // they ended before Commit or Discard (a crash, a kill): this user's, older than this
  // process. For a file that only this process writes (the program runs once per user).
  // How many it removed.
  static int RemoveLeftovers(const FolderItem& target);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
