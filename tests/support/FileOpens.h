#pragma once
// Counts the openings of files (and listings of folders) in watched folders, as the
// kernel reports them through inotify: for tests that a program reads a file once and not
// again while it has not changed, without tracing the program.
#include <string>

namespace testsupport {

class FileOpens {
 public:
  FileOpens();
  ~FileOpens();
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // Counts the opens of what `folder` holds (and of the folder itself) from now on;
  // false when it cannot be watched.
  bool Watch(const std::string& folder);
  // The opens reported since the last call (by any process), each with its file's name
  // ("." for a folder listed) in `names` when given, one a line. The kernel folds
  // repeats of one event in a row into one, so this tells none from some, not how many.
  int Take(std::string* names = nullptr);

 private:
  int fd_ = -1;
};

}  // namespace testsupport
