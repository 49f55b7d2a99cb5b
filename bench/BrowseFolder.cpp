// The browser window listing folders under the offscreen platform, against the floor in
// the same run (a plain getdents64 + statx loop over the same folder; for item counts a
// getdents64 of each sub-folder besides). Warm cache, five rounds of each. Prints the
// medians, and for the GUI thread's stalls (the lateness of a 10 ms timer) the worst
// round, since a stall is felt once it happens at all:
//   - a flat folder of 100,000 files: first screenful, complete sorted listing, stall,
//     the process's resident memory with it shown and after five reloads;
//   - one file added to and removed from it (a change notice): until the row is shown
//     or gone, its cost against a listing, the selection and the row at the top kept;
//   - sorting it by each column both ways; going to the Computer view from it;
//   - 10,000 sub-folders of 10 files each, with their item counts;
//   - with TALLOWFEN_BENCH_MILLION=1, a flat folder of 1,000,000 files as well.
//
//   bench_BrowseFolder   (the generated folders are made in a new folder of TMPDIR and removed at the end)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "FolderBenchTree.h"
#include "StallProbe.h"
#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/Globals_State.h"
#include "core/Prefs.h"
#include "platform/FolderItem.h"
#include "widgets/KeyList.h"

using foldertree::Median;
using foldertree::NowMs;
using foldertree::Worst;
using platform::FolderItem;

namespace {

constexpr int kRounds = 5;

// This process's resident memory, and its peak so far.
double RssMiB() { return foldertree::MemoryMiB(::getpid()).first; }
double PeakMiB() { return foldertree::MemoryMiB(::getpid()).second; }

void Pump(int ms) {
  const double end = NowMs() + ms;
  while (NowMs() < end) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

struct Round {
  double first = 0, complete = 0, cells = 0, stall = 0;
};

// Shows `dir` and times it.
Round Display(class BrowserWin* w, const std::string& dir, bool waitForCells) {
  Round r;
  double start = 0;
  bool first = false;
  r.stall = benchstall::WorstStall([&] {
    start = NowMs();
    w->ShowDirectory(FolderItem(dir), FolderItem());
  }, [&] {
    if (!first && w->RowCount() > 0) {
      first = true;
      r.first = NowMs() - start;
    }
    if (w->Listing()) return false;
    if (r.complete == 0) r.complete = NowMs() - start;
    if (waitForCells && w->FillingCells()) return false;
    r.cells = NowMs() - start;
    return true;
  });
  if (!first) r.first = r.complete;
  return r;
}

// The Computer view, timed: letting go of the rows shown.
double CloseStall(class BrowserWin* w) {
  return benchstall::WorstStall([&] { w->ShowComputer(); }, [&] { return !w->lb->Sorting(); });
}

struct Listed {
  double floor = 0, complete = 0;
};

Listed Report(const char* what, class BrowserWin* w, const std::string& dir, bool counts) {
  std::vector<double> floors, firsts, completes, cells, stalls, ratios, closes;
  foldertree::FloorMs(dir);  // warm the cache
  for (int i = 0; i < kRounds; ++i) {
    floors.push_back(counts ? foldertree::CountFloorMs(dir) : foldertree::FloorMs(dir));
    // Each round opens the folder from the Computer view, as a user does.
    closes.push_back(CloseStall(w));
    const Round r = Display(w, dir, counts);
    firsts.push_back(r.first);
    completes.push_back(counts ? r.cells : r.complete);
    cells.push_back(r.cells);
    stalls.push_back(r.stall);
    ratios.push_back(completes.back() / floors.back());
  }
  std::printf("%s (%d rows)\n", what, w->RowCount());
  std::printf("  floor %-30s %8.1f ms\n", counts ? "getdents64+statx, counts" : "getdents64+statx", Median(floors));
  std::printf("  first screenful                    %8.1f ms\n", Median(firsts));
  std::printf("  complete%-27s %8.1f ms   %.2fx the floor (median of the rounds' ratios)\n",
              counts ? " with every item count" : " sorted listing", Median(completes), Median(ratios));
  if (!counts) std::printf("  late cells filled                  %8.1f ms\n", Median(cells));
  std::printf("  GUI stall listing, worst round     %8.1f ms (median round %.1f ms)\n", Worst(stalls), Median(stalls));
  std::printf("  GUI stall closing, worst round     %8.1f ms\n", Worst(closes));
  std::printf("  resident memory, shown             %8.1f MiB (the process's peak so far %.1f MiB)\n", RssMiB(),
              PeakMiB());
  return {Median(floors), Median(completes)};
}

// Reloads of the folder shown, as the program's own refresh gives them.
void ReportReloads(class BrowserWin* w, const std::string& dir) {
  const double before = RssMiB();
  std::vector<double> times, stalls;
  for (int i = 0; i < kRounds; ++i) {
    const Round r = Display(w, dir, false);
    times.push_back(r.complete);
    stalls.push_back(r.stall);
  }
  std::printf("  reload of the folder shown         %8.1f ms, stall worst %.1f ms\n", Median(times), Worst(stalls));
  std::printf("  resident memory after %d reloads    %8.1f MiB (%+.1f MiB)\n", kRounds, RssMiB(), RssMiB() - before);
}

// One file added to the folder shown, then removed again: until the list shows it.
void ReportChange(class BrowserWin* w, const std::string& dir, double listing) {
  KeyList* lb = w->lb;
  auto hasRow = [&](const std::string& name) {
    for (int32_t r = 0; r < lb->ListCount(); ++r)
      if (lb->Cell(r, 1) == name) return true;
    return false;
  };
  std::vector<double> adds, removes, stalls;
  bool kept = true;
  for (int i = 0; i < kRounds; ++i) {
    lb->SetListIndex(5000);
    lb->SetScrollPosition(4990);
    Pump(50);
    const std::string selected = lb->Cell(lb->ListIndex(), 1);
    const std::string top = lb->Cell(lb->ScrollPosition(), 1);
    const std::string name = "added " + std::to_string(i) + ".txt";
    const int32_t count = lb->ListCount();
    // The time until the list holds the row, however it got there.
    double start = 0, shown = 0;
    auto until = [&](int32_t rows) {
      return [&, rows] {
        if (lb->ListCount() != rows || w->Listing()) return false;
        if (shown == 0) shown = NowMs() - start;
        return true;
      };
    };
    double stall = benchstall::WorstStall([&] {
      start = NowMs();
      foldertree::MakeFile(dir + "/" + name, 10);
    }, until(count + 1));
    adds.push_back(shown);
    kept = kept && hasRow(name) && lb->Cell(lb->ListIndex(), 1) == selected && lb->Cell(lb->ScrollPosition(), 1) == top;
    shown = 0;
    stall = std::max(stall, benchstall::WorstStall([&] {
      start = NowMs();
      ::unlink((dir + "/" + name).c_str());
    }, until(count)));
    removes.push_back(shown);
    kept = kept && !hasRow(name) && lb->Cell(lb->ListIndex(), 1) == selected && lb->Cell(lb->ScrollPosition(), 1) == top;
    stalls.push_back(stall);
  }
  std::printf("  one file added, until shown        %8.1f ms (%.0f%% of a listing)\n", Median(adds),
              100.0 * Median(adds) / listing);
  std::printf("  one file removed, until gone       %8.1f ms (%.0f%% of a listing)\n", Median(removes),
              100.0 * Median(removes) / listing);
  std::printf("  GUI stall on change, worst round   %8.1f ms; selection and top row %s\n", Worst(stalls),
              kept ? "kept" : "NOT kept");
}

// Re-sorting the rows shown by each column, both ways, as the Sort menu does: the time
// until the rows stand in their new order, and the longest stall meanwhile.
void ReportSorts(class BrowserWin* w) {
  struct Column {
    const char* name;
    bool (BrowserWin::*sort)();
  };
  const Column columns[] = {{"name", &BrowserWin::_BrowserSortbyName_Action},
                            {"invisible", &BrowserWin::_BrowserSortbyInvisible_Action},
                            {"type", &BrowserWin::_BrowserSortbyTypeCreator_Action},
                            {"size", &BrowserWin::_BrowserSortbySize_Action},
                            {"modified", &BrowserWin::_BrowserSortbyModifiedDate_Action}};
  std::printf("  sort by each column (worst of %d, both ways):\n", 2 * kRounds);
  double worstTime = 0, worstStall = 0;
  for (const Column& c : columns) {
    std::vector<double> times, stalls;
    for (int i = 0; i < 2 * kRounds; ++i) {
      double start = 0, sorted = 0;
      stalls.push_back(benchstall::WorstStall(
          [&] {
            start = NowMs();
            (w->*c.sort)();
          },
          [&] {
            if (w->lb->Sorting()) return false;
            if (sorted == 0) sorted = NowMs() - start;
            return true;
          }));
      times.push_back(sorted);
    }
    worstTime = std::max(worstTime, Worst(times));
    worstStall = std::max(worstStall, Worst(stalls));
    std::printf("    %-10s until sorted %6.1f ms (median %.1f), GUI stall worst %5.1f ms\n", c.name, Worst(times),
                Median(times), Worst(stalls));
  }
  std::printf("  sort, worst of every column        %8.1f ms until sorted, GUI stall worst %.1f ms\n", worstTime,
              worstStall);
  w->_BrowserSortbyName_Action();
  if (w->lb->ColumnSortDirection(1) < 0) w->_BrowserSortbyName_Action();
  benchstall::WorstStall([] {}, [&] { return !w->lb->Sorting(); });
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The generated folders live in a folder of their own, removed at the end.
  BenchFolder folder;
  const std::string base = folder.Path();
  const bool million = std::getenv("TALLOWFEN_BENCH_MILLION") && std::atoi(std::getenv("TALLOWFEN_BENCH_MILLION"));
  std::printf("generating folders under %s ...\n", base.c_str());
  std::fflush(stdout);
  const std::string flat = foldertree::MakeFlat(base + "/flat100k", 100000);
  const std::string nested = foldertree::MakeNested(base + "/nested10k", 10000, 10);
  const std::string huge = million ? foldertree::MakeFlat(base + "/flat1m", 1000000) : "";

  App::_Create(argc, argv);
  Prefs::SizeArrays();
  Prefs::InitPrefs();
  // Every column shown, so that each can be sorted by.
  for (int c : {PrefIndex::kColumnInvisibleBool, PrefIndex::kColumnTypeCreatorBool, PrefIndex::kColumnSizeBool,
                PrefIndex::kColumnModifiedBool})
    Prefs::BoolPrefs(c) = true;
  Globals::IgnoreUpdate = false;
  class BrowserWin* w = BrowserWin();
  w->Show();
  while (!w->WinIsOpen || w->Listing()) QApplication::processEvents();
  Pump(200);
  std::printf("resident memory, Computer view     %8.1f MiB\n", RssMiB());
  std::printf("GUI stall while idle for 2 s         %8.1f ms (the machine's own)\n", benchstall::IdleStall(2000));

  const Listed l = Report("flat folder of 100,000 files", w, flat, false);
  ReportReloads(w, flat);
  ReportChange(w, flat, l.complete);
  ReportSorts(w);
  Report("10,000 sub-folders of 10 files, with item counts", w, nested, true);
  if (million) {
    Report("flat folder of 1,000,000 files", w, huge, false);
    ReportReloads(w, huge);
    ReportSorts(w);
  }

  w->Close();
  QApplication::processEvents();
  App::_Destroy();
  return 0;
}
