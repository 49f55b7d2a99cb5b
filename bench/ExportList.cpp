// The nested file-list export (path, size and date columns) against
// find -printf '%p\t%s\t%TY-%Tm-%Td\n' on a generated tree of 200,000 files in 20,000
// folders (TALLOWFEN_BENCH_SCALE=0.1 for a smaller one), warm cache, median of five, both
// writing a file in the same folder. Then the export worker with its window-side owner,
// with the worst lateness of a 10 ms timer on the GUI thread meanwhile.
#include <QApplication>

#include <atomic>
#include <cstdio>
#include <vector>

#include "FinderBenchTree.h"
#include "finder/ExportThread.h"
#include "finder/FileListExport.h"
#include "platform/Ref.h"

namespace {

class Owner : public ExportOwner {
 public:
  bool ended = false;
  End how = End::Failed;
  void ExportWriting(size_t) override {}
  void ExportProgress(size_t, size_t) override {}
  void ExportEnded(End h, const std::string&) override {
    how = h;
    ended = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  int folders = 0, files = 0;
  const std::string root = benchtree::MakeTree(folders, files);
  const std::string outDir = root + ".out";
  ::mkdir(outDir.c_str(), 0755);
  std::printf("tree: %d folders, %d files in %s\n", folders, files, root.c_str());

  ExportColumns columns;
  columns.Path = columns.Size = columns.Modified = true;
  const platform::FolderItem folder(root);
  size_t lines = 0;
  double gatherOnly = 0;
  const double engine = benchtree::Median5([&] {
    std::atomic<bool> cancel{false};
    std::vector<ExportItem> items;
    const auto t0 = std::chrono::steady_clock::now();
    FileListExport::Gather(folder, true, columns, {}, cancel, items);
    gatherOnly = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    FileListExport::Write(folder, items, columns, platform::FolderItem(outDir + "/engine.txt"), cancel);
    lines = items.size();
  });
  const double find = benchtree::Median5([&] {
    benchtree::RunTool({"find", root, "-printf", "%p\t%s\t%TY-%Tm-%Td\n"}, outDir + "/find.txt");
  });
  std::printf("export nested, path+size+date  engine %8.1f ms (gathering %.1f ms)  find -printf %8.1f ms  "
              "ratio %.2fx  (%zu lines)\n",
              engine * 1e3, gatherOnly * 1e3, find * 1e3, engine / find, lines);

  Owner owner;
  platform::Ref<ExportThread> worker;
  QElapsedTimer clock;
  const double stall = benchtree::WorstTimerLateness(
      [&] {
        clock.start();
        worker = platform::New<ExportThread>();
        worker->init(folder, platform::FolderItem(outDir + "/worker.txt"), true, columns, &owner);
        worker->Run();
      },
      [&] { return owner.ended; });
  std::printf("export worker  %8.1f ms to its end (%s), worst GUI timer lateness %.1f ms\n", clock.nsecsElapsed() / 1e6,
              owner.how == ExportOwner::End::Done ? "done" : "not done", stall);
  benchtree::RemoveTree(root);
  benchtree::RemoveTree(outDir);
  return 0;
}
