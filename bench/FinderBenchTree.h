#pragma once
// Shared by the finder's benchmarks: the generated tree, a run of GNU find with an
// argument vector and the median of timed rounds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "BenchFolder.h"

extern char** environ;

namespace benchtree {

// Folders and files of the tree: 20,000 and 200,000, or a tenth of that times
// TALLOWFEN_BENCH_SCALE (e.g. 0.1 for a quick run).
struct Size {
  int topFolders, subFolders, filesPerFolder;
};

inline Size TreeSize() {
  double scale = 1.0;
  if (const char* s = std::getenv("TALLOWFEN_BENCH_SCALE")) scale = std::max(0.001, std::atof(s));
  Size size{200, std::max(1, static_cast<int>(100 * scale)), 10};
  return size;
}

inline time_t LocalTime(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Builds the tree below a new folder in TMPDIR (or /tmp) and returns its path. Half the
// files were modified in 2025, half in 2026.
inline std::string MakeTree(int& folders, int& files) {
  const Size size = TreeSize();
  const std::string root = MakeBenchFolder();
  const time_t old = LocalTime(2025, 6, 1), recent = LocalTime(2026, 3, 1);
  folders = files = 0;
  int n = 0;
  for (int t = 0; t < size.topFolders; ++t) {
    const std::string top = root + "/top" + std::to_string(t);
    ::mkdir(top.c_str(), 0755);
    ++folders;
    for (int s = 0; s < size.subFolders; ++s) {
      const std::string sub = top + "/folder" + std::to_string(s);
      ::mkdir(sub.c_str(), 0755);
      ++folders;
      for (int f = 0; f < size.filesPerFolder; ++f, ++n) {
        const std::string file = sub + "/document" + std::to_string(n) + ".txt";
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
          [[maybe_unused]] ssize_t w = ::write(fd, "some text\n", 10);
          const time_t t0 = (n % 2) ? recent : old;
          struct timespec times[2] = {{t0, 0}, {t0, 0}};
          ::futimens(fd, times);
          ::close(fd);
          ++files;
        }
      }
    }
  }
  return root;
}

inline void RemoveTree(const std::string& root) {
  const char* argv[] = {"rm", "-rf", "--", root.c_str(), nullptr};
  pid_t pid;
  if (::posix_spawnp(&pid, "rm", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
    int status;
    ::waitpid(pid, &status, 0);
  }
}

// Runs a program with its output into `outPath` and waits for it.
inline void RunTool(const std::vector<std::string>& args, const std::string& outPath = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawnp");
    std::exit(1);
  }
  int status;
  ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
}

// Median seconds of five rounds, after one round that warms the caches.
inline double Median5(const std::function<void()>& round) {
  round();
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    round();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[2];
}

}  // namespace benchtree
