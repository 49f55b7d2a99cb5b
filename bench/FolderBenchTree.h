#pragma once
// Shared by the browser's benchmarks: the generated folders (flat ones of N files, one of
// sub-folders with a few files each) and their floors, a plain getdents64 + statx loop
// over the same folder and a getdents64 count of each sub-folder, timed in the same run.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace foldertree {

inline double NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The resident and the peak resident memory of a process, in MiB.
inline std::pair<double, double> MemoryMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  double rss = 0, peak = 0;
  while (in >> key) {
    double kib = 0;
    if (key == "VmRSS:" && in >> kib) rss = kib / 1024.0;
    if (key == "VmHWM:" && in >> kib) peak = kib / 1024.0;
    in.ignore(1 << 20, '\n');
  }
  return {rss, peak};
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline void MakeFile(const std::string& path, int bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (bytes > 0) {
    std::string s(static_cast<size_t>(bytes), 'x');
    if (::write(fd, s.data(), s.size()) < 0) std::perror("write");
  }
  ::close(fd);
}

// Makes `name` in the open folder `at` with a length of `bytes`, set without writing
// (no disk blocks taken), so that a million files are made in seconds.
inline void MakeFileAt(int at, const char* name, int bytes) {
  const int fd = ::openat(at, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (bytes > 0 && ::ftruncate(fd, bytes) != 0) std::perror("ftruncate");
  ::close(fd);
}

// `dir` with `files` files of a few kinds of names, as a real folder has; made once.
inline std::string MakeFlat(const std::string& dir, int files) {
  char name[64];
  std::snprintf(name, sizeof name, "/f%07d.txt", files - 1);
  if (Exists(dir + name)) return dir;
  ::mkdir(dir.c_str(), 0755);
  const int at = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  static const char* const ext[] = {".txt", ".png", ".pdf", ".cpp", ".tar.gz"};
  for (int i = 0; i < files - 1; ++i) {
    std::snprintf(name, sizeof name, "f%07d%s", i, ext[i % 5]);
    MakeFileAt(at, name, i % 97);
  }
  // The last one tells that the folder is whole.
  std::snprintf(name, sizeof name, "f%07d.txt", files - 1);
  MakeFileAt(at, name, 1);
  ::close(at);
  return dir;
}

// `dir` with `folders` sub-folders of `each` empty files; made once.
inline std::string MakeNested(const std::string& dir, int folders, int each) {
  char name[64];
  std::snprintf(name, sizeof name, "/d%05d/x%d", folders - 1, each - 1);
  if (Exists(dir + name)) return dir;
  ::mkdir(dir.c_str(), 0755);
  for (int i = 0; i < folders; ++i) {
    std::snprintf(name, sizeof name, "/d%05d", i);
    const std::string sub = dir + name;
    ::mkdir(sub.c_str(), 0755);
    const int at = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int j = 0; j < each; ++j) MakeFileAt(at, ("x" + std::to_string(j)).c_str(), 0);
    ::close(at);
  }
  return dir;
}

struct Dirent64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

inline bool IsDot(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

// Calls `each(fd, name)` for every entry of the open folder `fd`; the number of entries.
template <class F>
long ForEachEntry(int fd, F each) {
  alignas(8) static thread_local char buf[65536];
  long count = 0;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) break;
    for (long off = 0; off < n;) {
      auto* d = reinterpret_cast<Dirent64*>(buf + off);
      off += d->reclen;
      if (IsDot(d->name)) continue;
      each(fd, d->name);
      ++count;
    }
  }
  return count;
}

// The floor of a listing: the entries and the facts a listing needs, nothing more.
inline double FloorMs(const std::string& dir) {
  const double start = NowMs();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ForEachEntry(fd, [](int at, const char* name) {
    struct statx sx {};
    ::statx(at, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &sx);
  });
  ::close(fd);
  return NowMs() - start;
}

// The floor of a listing with the item counts of its sub-folders: the listing's floor
// and a getdents64 count of each sub-folder.
inline double CountFloorMs(const std::string& dir) {
  const double start = NowMs();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ForEachEntry(fd, [](int at, const char* name) {
    struct statx sx {};
    ::statx(at, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &sx);
    if (!S_ISDIR(sx.stx_mode)) return;
    const int sub = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sub < 0) return;
    alignas(8) char buf[32768];
    while (::syscall(SYS_getdents64, sub, buf, sizeof buf) > 0) {
    }
    ::close(sub);
  });
  ::close(fd);
  return NowMs() - start;
}

}  // namespace foldertree
