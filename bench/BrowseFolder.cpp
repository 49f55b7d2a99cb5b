// The browser window listing a folder of 100,000 files (and one of 10,000 sub-folders of
// 10 files each, for the item counts), under the offscreen platform, against the floor: a
// plain getdents64 + statx loop over the same folder in the same run. Warm cache, median
// of five rounds. Prints the time to the first screenful of rows, to the complete sorted
// listing, its ratio to the floor, the longest stall of the GUI thread (the lateness of a
// 10 ms timer), and the memory the listing adds.
//
//   bench_BrowseFolder [folder for the generated trees]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browser/BrowserWin.h"
#include "core/App.h"
#include "core/Globals_State.h"
#include "core/Prefs.h"
#include "platform/FolderItem.h"

using platform::FolderItem;
#include "widgets/KeyList.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kFolders = 10000;
constexpr int kFilesPerFolder = 10;
constexpr int kRounds = 5;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long RssKiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void MakeFile(const std::string& path, int bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (bytes > 0) {
    std::string s(static_cast<size_t>(bytes), 'x');
    if (::write(fd, s.data(), s.size()) < 0) std::perror("write");
  }
  ::close(fd);
}

std::string MakeFlat(const std::string& base) {
  const std::string dir = base + "/flat";
  if (FolderItem(dir + "/f099999.txt").Exists()) return dir;
  ::mkdir(dir.c_str(), 0755);
  char name[64];
  for (int i = 0; i < kFiles; ++i) {
    // A few kinds of names, as a real folder has.
    static const char* const ext[] = {".txt", ".png", ".pdf", ".cpp", ".tar.gz"};
    std::snprintf(name, sizeof name, "/f%06d%s", i, ext[i % 5]);
    MakeFile(dir + name, i % 97);
  }
  MakeFile(dir + "/f099999.txt", 1);
  return dir;
}

std::string MakeNested(const std::string& base) {
  const std::string dir = base + "/nested";
  if (FolderItem(dir + "/d09999/x9").Exists()) return dir;
  ::mkdir(dir.c_str(), 0755);
  char name[64];
  for (int i = 0; i < kFolders; ++i) {
    std::snprintf(name, sizeof name, "/d%05d", i);
    const std::string sub = dir + name;
    ::mkdir(sub.c_str(), 0755);
    for (int j = 0; j < kFilesPerFolder; ++j) MakeFile(sub + "/x" + std::to_string(j), 0);
  }
  return dir;
}

// The floor: the entries and the facts a listing needs, nothing more.
double FloorMs(const std::string& dir) {
  QElapsedTimer t;
  t.start();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  alignas(8) char buf[65536];
  long count = 0;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) break;
    for (long off = 0; off < n;) {
      struct D {
        uint64_t ino;
        int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      auto* d = reinterpret_cast<D*>(buf + off);
      off += d->reclen;
      if (d->name[0] == '.' && (d->name[1] == 0 || (d->name[1] == '.' && d->name[2] == 0))) continue;
      struct statx sx {};
      ::statx(fd, d->name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &sx);
      ++count;
    }
  }
  ::close(fd);
  (void)count;
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Round {
  double first = 0, complete = 0, cells = 0, stall = 0;
};

// Shows `dir` in the browser and times it, with a 10 ms timer measuring the GUI's stalls.
Round Display(class BrowserWin* w, const std::string& dir, bool waitForCells) {
  Round r;
  QElapsedTimer clock;
  QElapsedTimer tick;
  double worst = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    worst = std::max(worst, static_cast<double>(tick.nsecsElapsed()) / 1e6 - 10.0);
    tick.restart();
  });
  timer.start();
  tick.start();
  clock.start();
  w->ShowDirectory(FolderItem(dir), FolderItem());
  bool first = false;
  while (w->Listing()) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!first && w->RowCount() > 0) {
      first = true;
      r.first = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
  }
  r.complete = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  if (!first) r.first = r.complete;
  if (waitForCells)
    while (w->FillingCells()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  r.cells = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  // One more tick's worth, so a stall at the very end is seen.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 30) QApplication::processEvents(QEventLoop::AllEvents, 1);
  timer.stop();
  r.stall = std::max(worst, 0.0);
  return r;
}

void Report(const char* what, class BrowserWin* w, const std::string& dir, bool cells) {
  std::vector<double> floors, firsts, completes, cellTimes, stalls, ratios;
  FloorMs(dir);  // warm the cache
  const long before = RssKiB();
  long added = 0;
  for (int i = 0; i < kRounds; ++i) {
    floors.push_back(FloorMs(dir));
    // Each round opens the folder from the Computer view, as a user does; letting go of
    // the rows shown before is timed by the reload below.
    w->ShowComputer();
    QApplication::processEvents();
    const Round r = Display(w, dir, cells);
    firsts.push_back(r.first);
    completes.push_back(r.complete);
    cellTimes.push_back(r.cells);
    stalls.push_back(r.stall);
    ratios.push_back(r.complete / floors.back());
    if (i == 0) added = RssKiB() - before;
  }
  std::printf("%s (%d rows)\n", what, w->RowCount());
  std::printf("  floor getdents64+statx     %8.1f ms (median of %d)\n", Median(floors), kRounds);
  std::printf("  first screenful            %8.1f ms\n", Median(firsts));
  std::printf("  complete sorted listing    %8.1f ms   ratio to floor %.2fx (median of per-round ratios %.2fx)\n",
              Median(completes), Median(completes) / Median(floors), Median(ratios));
  if (cells) std::printf("  late cells filled          %8.1f ms\n", Median(cellTimes));
  std::printf("  longest GUI stall          %8.1f ms (worst round %.1f ms)\n", Median(stalls),
              *std::max_element(stalls.begin(), stalls.end()));
  std::printf("  memory added by listing    %8.1f MiB\n", static_cast<double>(added) / 1024.0);
}

// A change notice for an unchanged folder: the reload it gives, timed from its start.
void ReportReload(class BrowserWin* w, const std::string& dir) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    const uint64_t gen = w->DisplayGeneration();
    ::utimensat(AT_FDCWD, (dir + "/f000000.txt").c_str(), nullptr, 0);
    while (w->DisplayGeneration() == gen) QApplication::processEvents(QEventLoop::AllEvents, 1);
    QElapsedTimer t;
    t.start();
    while (w->Listing()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::printf("  reload after a change notice %6.1f ms (median, from the reload's start; the\n"
              "    100,000 rows shown before are let go in it)\n", Median(times));
}

// Re-sorting the 100,000 rows shown by name (text keys) and by size (byte counts).
void ReportSorts(class BrowserWin* w) {
  std::vector<double> byName, bySize;
  for (int i = 0; i < kRounds; ++i) {
    QElapsedTimer t;
    t.start();
    w->_BrowserSortbyName_Action();
    byName.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    t.restart();
    w->_BrowserSortbySize_Action();
    bySize.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::printf("  sort of the shown rows     %8.1f ms by name, %.1f ms by size (medians)\n", Median(byName),
              Median(bySize));
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string base = argc > 1 ? argv[1] : std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                              "/tallowfen-bench-browse";
  ::mkdir(base.c_str(), 0755);
  std::printf("generating trees under %s ...\n", base.c_str());
  const std::string flat = MakeFlat(base);
  const std::string nested = MakeNested(base);

  App::_Create(argc, argv);
  Prefs::SizeArrays();
  Prefs::InitPrefs();
  Globals::IgnoreUpdate = false;
  class BrowserWin* w = BrowserWin();
  w->Show();
  while (!w->WinIsOpen) QApplication::processEvents();

  Report("flat folder of 100,000 files", w, flat, false);
  ReportReload(w, flat);
  ReportSorts(w);
  Report("10,000 sub-folders of 10 files (with item counts)", w, nested, true);

  w->Close();
  QApplication::processEvents();
  App::_Destroy();
  return 0;
}
