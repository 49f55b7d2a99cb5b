// The search engine against GNU find on a generated tree of 200,000 files in 20,000
// folders (TALLOWFEN_BENCH_SCALE=0.1 for a smaller one), warm cache, median of five: a
// name search (*42*), and the same with a modification-date criterion. Then the Find
// Files window itself searching, for a few hits and for every file of the tree as a hit,
// with the GUI thread's longest stall meanwhile (StallProbe.h): its list takes the hits
// in batches.
#include <QApplication>

#include <atomic>
#include <cstdio>
#include <vector>

#include "FinderBenchTree.h"
#include "StallProbe.h"
#include "app/App.h"
#include "core/Prefs.h"
#include "finder/FileSearch.h"
#include "finder/FindFilesWin.h"
#include "finder/SearchTask.h"
#include "platform/Ref.h"

namespace {

// The window, with its start folder set as Browse sets it.
class BenchFinder : public FindFilesWin {
 public:
  void SetStart(const std::string& path) {
    StartFolder = platform::FolderItem(path);
    ShowStartPath();
  }
};

SearchParams Params(const std::string& root, bool dated) {
  SearchParams p;
  p.Volume = platform::FolderItem(root);
  p.fNameMatch = 1;
  p.fileName = "42";
  if (dated) {
    p.MDateMatch = 2;
    p.ModDate = platform::Date(2026, 1, 1);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  App::_Create(argc, argv);
  Prefs::SizeArrays();
  Prefs::InitPrefs();
  int folders = 0, files = 0;
  const std::string root = benchtree::MakeTree(folders, files);
  std::printf("tree: %d folders, %d files in %s\n", folders, files, root.c_str());
  std::printf("GUI stall while idle for 2 s %8.1f ms (the machine's own)\n", benchstall::IdleStall(2000));

  for (bool dated : {false, true}) {
    size_t engineHits = 0;
    const double engine = benchtree::Median5([&] {
      std::atomic<bool> stop{false};
      FileSearch search(Params(root, dated));
      engineHits = 0;
      search.Run(stop, [&](SearchHit&&) { ++engineHits; });
    });
    std::vector<std::string> args = {"find", root, "-name", "*42*"};
    if (dated) args.insert(args.end(), {"-newermt", "2026-01-01"});
    const double find = benchtree::Median5([&] { benchtree::RunTool(args); });
    std::printf("%-28s engine %8.1f ms  find %8.1f ms  ratio %.2fx  (%zu hits)\n",
                dated ? "name and modification date" : "name (*42*)", engine * 1e3, find * 1e3, engine / find,
                engineHits);
  }

  struct Search {
    const char* what;
    const char* name;
  };
  for (const Search& search : {Search{"window, name *42*", "42"}, Search{"window, every file a hit", "document"}}) {
    auto* w = platform::Window::Launch<BenchFinder>();
    w->Show();
    w->SetStart(root);
    w->cb[0]->SetValue(true);
    w->fNamePM->SetListIndex(1);  // contains
    w->ef[0]->SetText(search.name);
    // The window's own check, every 100 ms, enables Find.
    while (!w->pb[0]->Enabled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer clock;
    const double stall = benchstall::WorstStall(
        [&] {
          clock.start();
          w->pb[0]->Push();
        },
        [&] { return !w->IsSearching(); });
    std::printf("%-28s %8.1f ms to the end, %d hits listed, GUI stall worst %.1f ms\n", search.what,
                clock.nsecsElapsed() / 1e6, w->lb->ListCount(), stall);
    const double closing = benchstall::WorstStall([&] { w->Close(); }, [] { return true; });
    std::printf("%-28s GUI stall closing the window with its hits %.1f ms\n", "", closing);
  }
  benchtree::RemoveTree(root);
  App::_Destroy();
  return 0;
}
