// The search engine against GNU find on a generated tree of 200,000 files in 20,000
// folders (TALLOWFEN_BENCH_SCALE=0.1 for a smaller one), warm cache, median of five: a
// name search (*42*), and the same with a modification-date criterion. Then the search
// thread feeding a GUI-thread owner, with the worst lateness of a 10 ms timer meanwhile.
#include <QApplication>

#include <atomic>
#include <cstdio>
#include <vector>

#include "FinderBenchTree.h"
#include "finder/FileSearch.h"
#include "finder/SearchTask.h"
#include "platform/Ref.h"

namespace {

class CountingOwner : public SearchOwner {
 public:
  uint64_t active = 0;
  size_t hits = 0;
  bool ended = false;
  std::vector<SearchHit> kept;
  uint64_t ActiveSearch() const override { return active; }
  void AddItems(const std::vector<SearchHit>& batch) override {
    hits += batch.size();
    kept.insert(kept.end(), batch.begin(), batch.end());  // what a result list keeps
  }
  void ShowResults() override { ended = true; }
  void SearchFinished() override { ended = true; }
  void ShowMessage(const std::string&) override {}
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
  QApplication app(argc, argv);
  int folders = 0, files = 0;
  const std::string root = benchtree::MakeTree(folders, files);
  std::printf("tree: %d folders, %d files in %s\n", folders, files, root.c_str());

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

  for (bool dated : {false, true}) {
    CountingOwner owner;
    platform::Ref<SearchTask> task;
    QElapsedTimer clock;
    const double stall = benchtree::WorstTimerLateness(
        [&] {
          clock.start();
          task = platform::New<SearchTask>(&owner, Params(root, dated));
          owner.active = task->Generation();
          task->Run();
        },
        [&] { return owner.ended; });
    std::printf("search thread%-15s %8.1f ms to the final call, %zu hits, worst GUI timer lateness %.1f ms\n",
                dated ? " (dated)" : "", clock.nsecsElapsed() / 1e6, owner.hits, stall);
  }
  benchtree::RemoveTree(root);
  return 0;
}
