// The nested file-list export (path, size and date columns) against
// find -printf '%p\t%s\t%TY-%Tm-%Td\n' on a generated tree of 200,000 files in 20,000
// folders (TALLOWFEN_BENCH_SCALE=0.1 for a smaller one), warm cache, median of five, both
// writing a file in the same folder. Then the export window running the export, with the
// GUI thread's longest stall meanwhile (StallProbe.h).
#include <QApplication>

#include <atomic>
#include <cstdio>
#include <vector>

#include "FinderBenchTree.h"
#include "StallProbe.h"
#include "app/App.h"
#include "core/Prefs.h"
#include "finder/FileExportWin.h"
#include "finder/FileListExport.h"
#include "platform/WindowWeakRef.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  App::_Create(argc, argv);
  Prefs::SizeArrays();
  Prefs::InitPrefs();
  int folders = 0, files = 0;
  const std::string root = benchtree::MakeTree(folders, files);
  const std::string outDir = root + ".out";
  ::mkdir(outDir.c_str(), 0755);
  std::printf("tree: %d folders, %d files in %s\n", folders, files, root.c_str());
  std::printf("GUI stall while idle for 2 s %8.1f ms (the machine's own)\n", benchstall::IdleStall(2000));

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

  for (bool nested : {false, true}) {
    auto* w = platform::Window::Launch<FileExportWin>();
    w->init(folder);
    w->Nested->SetValue(nested);
    // The window on screen and settled first, as when a user gets to press its button.
    w->Show();
    QElapsedTimer settle;
    settle.start();
    while (!w->Visible() || settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    platform::WindowWeakRef<FileExportWin> window(w);
    const std::string target = outDir + (nested ? "/window-nested.txt" : "/window.txt");
    QElapsedTimer clock;
    const double stall = benchstall::WorstStall(
        [&] {
          clock.start();
          w->ExportTo(platform::FolderItem(target));
        },
        [&] { return !window.Get() || !window.Get()->Exporting(); });
    std::printf("export window%-9s %8.1f ms to its end, %s, GUI stall worst %.1f ms\n", nested ? ", nested" : "",
                clock.nsecsElapsed() / 1e6, ::access(target.c_str(), F_OK) == 0 ? "written" : "NOT written", stall);
    if (window.Get()) window.Get()->Close();
  }
  benchtree::RemoveTree(root);
  benchtree::RemoveTree(outDir);
  App::_Destroy();
  return 0;
}
