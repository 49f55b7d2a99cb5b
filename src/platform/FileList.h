#pragma once
// Reads a folder's entries straight from the kernel (getdents64) with the facts of each
// one (statx, asking only for the fields wanted), in the order the file system delivers
// them, a batch at a time. Names stay bytes. Made for worker threads: it touches no
// window, and one FileList belongs to one thread at a time.
//
// An entry whose facts cannot be had (it vanished between the listing and the look, or
// may not be looked at) is still delivered, with FactsOk false, so that one bad entry
// never cuts a listing short.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FileEntry {
  std::string Name;  // bytes, never "." or ".."
  bool FactsOk = false;
  uint32_t Mode = 0;  // of the entry itself: a symbolic link is a link
  int64_t Size = 0;   // bytes
  int64_t MTime = 0;  // seconds since 1970-01-01 UTC
  uint64_t Inode = 0;
  // For a symbolic link, when asked for: whether it leads to something, and its mode.
  bool TargetOk = false;
  uint32_t TargetMode = 0;
};

class FileList {
 public:
  enum Facts : unsigned { kType = 1, kSize = 2, kTime = 4, kTarget = 8 };

  FileList(const std::string& folderPath, unsigned facts);
  ~FileList();
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  // Whether the folder could be opened; otherwise Error() holds the errno value.
  bool IsOpen() const;
  int Error() const;
  // Appends at most `max` further entries to `out` and answers how many; 0 at the end.
  size_t Read(std::vector<FileEntry>& out, size_t max);
  // Appends the names of further entries, without their facts, at most `max` of them,
  // for callers that look at them on several threads (LookAt); how many it appended, 0
  // at the end.
  size_t ReadNames(std::vector<std::string>& out, size_t max = SIZE_MAX);
  bool AtEnd() const;
  // The facts of the entry `name` of this folder, as Read gives them. Any thread may
  // call it, also several at once.
  FileEntry LookAt(const std::string& name) const;
  // Whether something (a link counts) is at `relativePath` inside this folder.
  bool HasEntry(const std::string& relativePath) const;

  // The number of entries of the sub-folder `name` of this folder ("." and ".." left
  // out); -1 when it cannot be read.
  int64_t CountIn(const std::string& name) const;
  // The same for any folder path.
  static int64_t CountEntries(const std::string& folderPath);

  // The MIME type the name alone gives; "" when only the content could tell.
  static std::string MimeTypeByName(const std::string& name);
  // The MIME type from the name and, where that is not enough, the content.
  static std::string MimeTypeOf(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
