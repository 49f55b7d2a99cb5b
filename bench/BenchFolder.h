#pragma once
// A benchmark's own folder: a new one in TMPDIR (or /tmp), removed with all it holds when
// the benchmark ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Makes a new folder "tallowfen-bench-XXXXXX" in TMPDIR (or /tmp); ends the program when it cannot.
inline std::string MakeBenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallowfen-bench-XXXXXX";
  if (!::mkdtemp(path.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return path;
}

class BenchFolder {
 public:
  BenchFolder() : path_(MakeBenchFolder()) {}
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
