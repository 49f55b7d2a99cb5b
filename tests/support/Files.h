#pragma once
// Files for tests: whole files read and written as bytes, and folders of files made from
// a list, each with the modification time it should have.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Writes `bytes` as the whole file, making its folders first; false when it cannot.
bool WriteBytes(const std::string& path, const std::string& bytes);
// Whether `path` holds a whole XML document (one the program wrote and nothing cut off).
bool WholeXml(const std::string& path);

// One item of a TestDir: a path relative to the folder ("a/b.txt"; ending in "/" for a
// folder), what a file holds, and its modification time in seconds since 1970, when it
// should have one of its own.
struct TreeItem {
  std::string path;
  std::string bytes = {};
  std::optional<int64_t> mtime = std::nullopt;
};

// A new folder below the running test's root holding the given items. Folders along the
// way are made as needed; times are set after everything is in place, so that making a
// file does not change its folder's time afterwards.
class TestDir {
 public:
  explicit TestDir(const std::string& hint, std::initializer_list<TreeItem> items = {});
  const std::string& Path() const { return path_; }
  // The full path of `relative` inside the folder.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  // Adds items later, with the same rules.
  void Add(const std::vector<TreeItem>& items);

 private:
  std::string path_;
};

// Sets a path's modification (and access) time, in seconds since 1970; false on failure.
bool SetModificationTime(const std::string& path, int64_t seconds);

}  // namespace testsupport
