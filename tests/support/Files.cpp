/*
 * Reads, writes and checks whole files, and builds folder trees in two passes. TestDir first makes
 * every item through the same writing code that tests can call, then sets the times, because
 * making an entry changes the time of the folder it lands in.
 */
#include "support/Files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace testsupport {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WholeXml(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  bool sawRoot = false;
  while (!xml.atEnd()) sawRoot = xml.readNext() == QXmlStreamReader::StartElement || sawRoot;
  // The loop also ends at an error, so a document cut off after its root's start tag has sawRoot
  // set and is told apart by hasError().
  return sawRoot && !xml.hasError();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  // The error code keeps a failure from throwing; a missing folder then shows as a failed write
  // below.
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the test brings out write errors that would otherwise surface only in the
  // destructor, unseen.
  return static_cast<bool>(out.flush());
}

bool SetModificationTime(const std::string& path, int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  // A symbolic link gets the time itself; its target is left alone.
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

TestDir::TestDir(const std::string& hint, std::initializer_list<TreeItem> items)
    : path_(MakeTempDir(hint)) {
  Add(std::vector<TreeItem>(items));
}

void TestDir::Add(const std::vector<TreeItem>& items) {
  for (const TreeItem& item : items) {
    const std::string full = *this / item.path;
    if (!item.path.empty() && item.path.back() == '/') {
      fs::create_directories(full);
    } else {
      WriteBytes(full, item.bytes);
    }
  }
  // Deepest first, so that a folder's time is set after its contents are made.
  std::vector<const TreeItem*> timed;
  for (const TreeItem& item : items)
    if (item.mtime) timed.push_back(&item);
  // Counts slashes without a folder's trailing one: "a/b/c.txt" gives 2, "a/b/" gives 1 and "a/"
  // gives 0, so they are stamped in that order.
  auto depth = [](const TreeItem* item) {
    std::string p = item->path;
    if (!p.empty() && p.back() == '/') p.pop_back();
    return std::count(p.begin(), p.end(), '/');
  };
  std::stable_sort(timed.begin(), timed.end(),
                   [&](const TreeItem* a, const TreeItem* b) { return depth(a) > depth(b); });
  for (const TreeItem* item : timed) {
    std::string full = *this / item->path;
    if (full.back() == '/') full.pop_back();
    SetModificationTime(full, *item->mtime);
  }
}

}  // namespace testsupport
