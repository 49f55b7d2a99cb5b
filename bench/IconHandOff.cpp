// Icons for the rows of a folder listing, set from a worker as the directory loader does:
// one App::SetIcon per row against App::SetIcons for the whole batch, and against the
// floor, the GUI thread drawing the same icons and setting them with no hand-off at all.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BenchFolder.h"
#include "app/App.h"
#include "platform/FolderItem.h"
#include "platform/FunctionThread.h"
#include "platform/IconSource.h"
#include "platform/ListBox.h"
#include "platform/Thread.h"
#include "platform/Window.h"

namespace {

constexpr int kRows = 2000;

// Milliseconds the body takes on a worker, the GUI thread serving its hand-offs meanwhile.
double OnWorker(std::function<void()> body) {
  auto worker = platform::New<platform::FunctionThread>(std::move(body));
  QElapsedTimer clock;
  clock.start();
  worker->Run();
  while (!worker->Finished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const BenchFolder folder;
  const std::string& dir = folder.Path();
  const char* const kinds[] = {".txt", ".png", ".html", ".c", ""};
  std::vector<std::pair<platform::FolderItem, int32_t>> rows;
  for (int i = 0; i < kRows; ++i) {
    const std::string path = dir + "/file" + std::to_string(i) + kinds[i % 5];
    std::ofstream(path) << "x";
    rows.emplace_back(platform::FolderItem(path), i);
  }
  App::_Create(argc, argv);
  {
    platform::Window window;
    platform::ListBox list(window);
    for (int i = 0; i < kRows; ++i) list.AddRow(std::to_string(i));

    auto onGui = [&] {
      QElapsedTimer clock;
      clock.start();
      std::vector<platform::IconKey> keys;
      for (const auto& [item, row] : rows) keys.push_back(platform::IconSource::IconFor(item.Path()));
      auto icons = platform::IconSource::RenderMany(keys, 16);
      std::vector<std::pair<int32_t, platform::Ref<platform::Picture>>> pictures;
      for (int i = 0; i < kRows; ++i) pictures.emplace_back(i, icons[static_cast<size_t>(i)]);
      list.SetRowPictures(pictures);
      return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    onGui();  // the icon theme and the MIME database are loaded once, by the first
    const double floor = onGui();

    const uint64_t h0 = platform::Thread::HandOffCount();
    const double perRow = OnWorker([&] {
      for (const auto& [item, row] : rows) App()->SetIcon(item, row, list, 16);
    });
    const uint64_t h1 = platform::Thread::HandOffCount();
    const double batch = OnWorker([&] { App()->SetIcons(rows, list); });
    const uint64_t h2 = platform::Thread::HandOffCount();

    std::printf("%d rows of icons\n", kRows);
    std::printf("  GUI thread, no hand-off (floor): %8.1f ms\n", floor);
    std::printf("  worker, SetIcon per row:         %8.1f ms  %6llu hand-offs  %5.1fx floor\n", perRow,
                static_cast<unsigned long long>(h1 - h0), perRow / floor);
    std::printf("  worker, SetIcons for the batch:  %8.1f ms  %6llu hand-offs  %5.1fx floor\n", batch,
                static_cast<unsigned long long>(h2 - h1), batch / floor);
  }
  App::_Destroy();
  return 0;
}
