// From the hot key to the launcher window drawn, with 200 applications of which one cannot
// be found, on Qt's offscreen platform: the median of five fresh windows. The floor is a
// bare Qt window holding a 200-row list with icons, shown and drawn in the same run.
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListWidget>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "BenchFolder.h"
#include "app/App.h"
#include "core/AppFileTypes.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"

namespace {

// Takes its own copy, so sorting leaves the caller's samples in order. Needs at least one value:
// five give index 2, the middle one, and an even count gives the upper of the two middle values.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Tests the condition before each round of events, so one that already holds costs nothing. There
// is no time limit: a condition that never comes true keeps this looping.
void Settle(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
}

// Points the home and the XDG folders into `r`.
void UseRoot(const std::string& r) {
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const std::string d = r + "/" + var;
    ::mkdir(d.c_str(), 0700);
    ::setenv(var, d.c_str(), 1);
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void FillLauncher(const std::string& root) {
  Prefs::MakeLauncherStores();
  Prefs::LaunchersReadDone = true;
  Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 1;
  // One picture serves all 200 entries; only the reference is stored in each.
  auto icon = platform::New<platform::Picture>(16, 16, 32);
  icon->Graphics().SetForeColor(platform::Color{30, 90, 200});
  icon->Graphics().FillRect(2, 2, 12, 12);
  for (int i = 0; i < 200; ++i) {
    std::string path = root + "/app" + std::to_string(i);
    // Every other path gets a small file, so this is the single entry whose target does not exist.
    if (i == 137)
      path = "/nonexistent-mount/tallowfen/app";  // cannot be found
    else
      std::ofstream(path) << "#!/bin/sh\n";
    AppFacts facts;
    facts.OSTypes = "TEXT";
    auto e = platform::New<FileDict>(platform::FolderItem(path), std::string(), Prefs::NewLauncherID(),
                                     "Application " + std::to_string(i), facts);
    e->LauncherType(1);
    e->icon = icon;
    (*Prefs::LaunchApps)[e->ID()] = e;
  }
}

// Times one launcher window from the trigger to its forced drawing, then closes it so that the
// next call starts again. The flag picks only the trigger; everything after it is shared.
double ShowLauncher(bool hotKey) {
  QElapsedTimer t;
  t.start();
  if (hotKey) {
    TheApp()->HandleLauncherKeys();
  } else {
    Launcher()->Show();
    Launcher()->HiliteProgramsList();
  }
  // The word class is needed because the function Launcher() hides the type of the same name.
  class Launcher* w = Launcher::OpenLauncher();
  // The 200 must match the number of entries made by FillLauncher, the missing one included, or
  // this wait does not end.
  Settle([w] { return w->Visible() && w->WindowInited() && w->programsList->ListCount() == 200; });
  // repaint() draws at once, where update() would only queue it, so the drawing falls inside the
  // measured time.
  w->Widget()->repaint();
  const double ms = t.nsecsElapsed() / 1e6;
  // The time is already taken, so work still running is not counted; waiting for it keeps it out
  // of the next measurement.
  Settle([w] { return !w->WorkerBusy(); });
  w->Close();
  QCoreApplication::processEvents();
  return ms;
}

double ShowFloor() {
  QElapsedTimer t;
  t.start();
  // Deleted below once the time is read, taking its layout, list and items with it.
  auto* win = new QWidget;
  auto* layout = new QHBoxLayout(win);
  auto* list = new QListWidget;
  layout->addWidget(list);
  QPixmap pix(22, 16);
  pix.fill(Qt::blue);
  QIcon icon(pix);
  for (int i = 0; i < 200; ++i) list->addItem(new QListWidgetItem(icon, "Application " + QString::number(i)));
  win->resize(500, 362);
  win->show();
  QCoreApplication::processEvents();
  win->repaint();
  const double ms = t.nsecsElapsed() / 1e6;
  delete win;
  QCoreApplication::processEvents();
  return ms;
}

}  // namespace

int main() {
  const BenchFolder folder;
  const std::string& root = folder.Path();
  // Must come before the application object is made, since Qt chooses its platform plugin then.
  UseRoot(root);
  // QApplication refers to argc and argv for its whole life, hence static storage.
  static int argc = 1;
  static char name[] = "tallowfen";
  static char* argv[] = {name, nullptr};
  App::_Create(argc, argv);
  Prefs::InitPrefs();
  AppFileTypes::_Initialize();
  FillLauncher(root);
  ShowLauncher(false);  // warm-up: fonts, icon theme, pictures
  ShowFloor();
  std::vector<double> hot, show, floor;
  // The three kinds take turns, so a slow spell of the machine does not fall on one of them alone.
  for (int i = 0; i < 5; ++i) {
    hot.push_back(ShowLauncher(true));
    show.push_back(ShowLauncher(false));
    floor.push_back(ShowFloor());
  }
  const double h = Median(hot), s = Median(show), f = Median(floor);
  std::printf("launcher from the hot-key action, 200 entries (one missing): median %.1f ms\n", h);
  std::printf("launcher from its show path:                              median %.1f ms\n", s);
  std::printf("floor: bare Qt window with a 200-row icon list:           median %.1f ms\n", f);
  std::printf("ratio hot key / floor: %.2f; show path / floor: %.2f; goal: under 50 ms\n", h / f, s / f);
  App::_Destroy();
  return 0;
}
