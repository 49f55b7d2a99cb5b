// Copies a generated tree with the copy engine and with `cp -a`, on one file system in
// one run, three rounds each, and prints the ratio of the medians; then moves the tree
// within the file system, and reports how late a 10 ms timer on the GUI thread fired
// while the engine copied.
//
//   bench_CopyTree [folder]        (default: $TMPDIR or /tmp)
//   TALLOWFEN_BENCH_SCALE=0.05     a smaller tree (the full one: 20,000 files, 2 GiB)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/FileOperation.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 20,000 files (scaled), 0 bytes to 8 MiB, about 2 GiB, in folders 6 deep.
struct Tree {
  int64_t bytes = 0;
  int files = 0;
};

Tree Generate(const std::string& root, double scale) {
  std::mt19937_64 rng(12345);
  std::vector<std::string> folders{root};
  fs::create_directories(root);
  std::vector<std::string> level{root};
  for (int depth = 1; depth <= 6; ++depth) {
    std::vector<std::string> next;
    for (const auto& f : level)
      for (int i = 0; i < 3; ++i) {
        std::string sub = f + "/d" + std::to_string(depth) + "_" + std::to_string(i);
        fs::create_directories(sub);
        next.push_back(sub);
        folders.push_back(sub);
      }
    level = next;
  }
  const int count = std::max(10, static_cast<int>(20000 * scale));
  std::vector<char> block(8 << 20);
  for (auto& c : block) c = static_cast<char>(rng());
  Tree t;
  for (int i = 0; i < count; ++i) {
    // Mostly small files, some of a few hundred KiB, one in a hundred of 1 to 8 MiB.
    int64_t size;
    const int kind = static_cast<int>(rng() % 100);
    if (kind == 0)
      size = (1 << 20) + static_cast<int64_t>(rng() % (7u << 20));
    else if (kind < 20)
      size = static_cast<int64_t>(rng() % (512u << 10));
    else
      size = static_cast<int64_t>(rng() % (48u << 10));
    const std::string path = folders[static_cast<size_t>(i) % folders.size()] + "/f" + std::to_string(i);
    std::ofstream out(path, std::ios::binary);
    out.write(block.data() + (rng() % 1024), size);
    t.bytes += size;
    ++t.files;
  }
  return t;
}

void Sync() { QProcess::execute("sync", {}); }

struct EngineRun {
  double seconds = 0;
  double worstLateMs = 0;
  int32_t error = 0;
};

// The engine as the program runs it: a worker per batch, status on the GUI thread, and
// a 10 ms timer there to see whether the event loop ever stalls.
EngineRun RunEngine(const std::string& source, const std::string& folder, const std::string& name, bool move) {
  platform::FileOperation op;
  EngineRun r;
  bool finished = false;
  op.StatusChanged = [&](const platform::FileOperation::Status& s) {
    if (s.Stage == platform::FileOperationStatus::StageFinished) {
      finished = true;
      r.error = s.Error;
    }
  };
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(10);
  auto last = Clock::now();
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    r.worstLateMs = std::max(r.worstLateMs, Seconds(now - last) * 1000.0 - 10.0);
    last = now;
  });
  const auto start = Clock::now();
  platform::FileOperation::Job job{source, folder, name, move, false};
  op.Start(job);
  tick.start();
  last = Clock::now();
  while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  r.seconds = Seconds(Clock::now() - start);
  return r;
}

double RunCp(const std::string& source, const std::string& target) {
  const auto start = Clock::now();
  const int rc = QProcess::execute("cp", {"-a", "--", QString::fromLocal8Bit(source.c_str()),
                                          QString::fromLocal8Bit(target.c_str())});
  if (rc != 0) std::fprintf(stderr, "cp -a failed with %d\n", rc);
  return Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* scaleText = std::getenv("TALLOWFEN_BENCH_SCALE");
  const double scale = scaleText ? std::atof(scaleText) : 1.0;
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
  const std::string work = base + "/tallowfen-copytree-" + std::to_string(QCoreApplication::applicationPid());
  fs::create_directories(work);
  std::printf("generating the tree in %s (scale %.3f) ...\n", work.c_str(), scale);
  const Tree tree = Generate(work + "/src", scale);
  Sync();
  std::printf("tree: %d files, %.2f GiB, 6 levels of folders\n", tree.files, tree.bytes / double(1 << 30));

  std::vector<double> engine, cp;
  double worstLate = 0;
  for (int round = 0; round < 3; ++round) {
    EngineRun e = RunEngine(work + "/src", work, "engine", false);
    if (e.error) std::fprintf(stderr, "engine copy failed: %d\n", e.error);
    engine.push_back(e.seconds);
    worstLate = std::max(worstLate, e.worstLateMs);
    fs::remove_all(work + "/engine");
    Sync();
    cp.push_back(RunCp(work + "/src", work + "/cp"));
    fs::remove_all(work + "/cp");
    Sync();
    std::printf("round %d: engine %.3f s, cp -a %.3f s\n", round + 1, engine.back(), cp.back());
  }
  const double me = Median(engine), mc = Median(cp);
  std::printf("copy: engine median %.3f s, cp -a median %.3f s, ratio %.3f (goal <= 1.05)\n", me, mc, me / mc);
  std::printf("GUI thread: worst lateness of a 10 ms timer during the engine's copies: %.1f ms (goal < 50)\n",
              worstLate);

  EngineRun mv = RunEngine(work + "/src", work, "moved", true);
  std::printf("move within one file system: %.4f s (error %d; goal < 1 s)\n", mv.seconds, mv.error);
  fs::remove_all(work);
  return 0;
}
