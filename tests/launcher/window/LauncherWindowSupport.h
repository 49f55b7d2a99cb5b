#pragma once
// What the launcher window tests share: an application object, launcher stores filled
// by the test (ready at once, fixed icons), a launcher window that records the commands
// it is asked for, and waiting for a state without a wall-clock margin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <fstream>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "core/AppFileTypes.h"
#include "core/Globals_State.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "launcher/StoredEntries.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Launcher.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SpecialFolder.h"
#include "support/AppUnderTest.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

extern char** environ;

namespace launcher_window_test {

// Polls the event loop until `done` holds; false after `ms` (a generous limit).
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return testsupport::WaitUntil(done, ms); }

// A launcher window that records the commands of the actions it reaches.
class RecordingLauncher : public Launcher {
 public:
  std::vector<std::string> calls;
  void AddApplication() override { calls.push_back("AddApplication"); }
  void OpenOtherApp() override { calls.push_back("OpenOtherApp"); }
  void AddDocument(int32_t) override { calls.push_back("AddDocument"); }
  void AddURL() override { calls.push_back("AddURL"); }
  void AddCurrent() override { calls.push_back("AddCurrent"); }
  void AddSet() override { calls.push_back("AddSet"); }
  void EditSet() override { calls.push_back("EditSet"); }
  void HandleLaunchBtn(int32_t list) override { calls.push_back("Launch" + std::to_string(list)); }
  void HandleRenameBtn() override { calls.push_back("Rename"); }
  void CopyDoc(int32_t) override { calls.push_back("CopyDoc"); }
  void CutDoc(int32_t) override { calls.push_back("CutDoc"); }
  void PasteDoc(int32_t) override { calls.push_back("PasteDoc"); }
  void HandleUndo() override { calls.push_back("Undo"); }
  void FixListing(int32_t a, int32_t d) override {
    calls.push_back("Fix" + std::to_string(a) + "," + std::to_string(d));
  }
  std::string Last() const { return calls.empty() ? "" : calls.back(); }
};

// A plain 16 x 16 picture of one colour, as an entry's icon.
inline platform::Ref<platform::Picture> ColourIcon(uint8_t r, uint8_t g, uint8_t b) {
  auto pic = platform::New<platform::Picture>(16, 16, 32);
  pic->Graphics().SetForeColor(platform::Color{r, g, b});
  pic->Graphics().FillRect(0, 0, 16, 16);
  return pic;
}

inline QRgb PixelOf(const platform::Ref<platform::Picture>& pic, int x, int y) { return pic->Image().pixel(x, y); }

class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::CreateApp();
    Prefs::InitPrefs();
    AppFileTypes::_Initialize();
    Prefs::MakeLauncherStores();
    Prefs::AddFinderToLaunchList();
    Prefs::LaunchersReadDone = true;
    Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 1;
    Prefs::SetEntryIconMaker([](FileDict& e) { e.icon = ColourIcon(0, 0, 200); });
    dir = testsupport::MakeTempDir("launcherwin");
    Globals::SplashOpen = false;
  }
  void TearDown() override {
    Launcher::ShiftHook = nullptr;
    for (pid_t pid : children) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (auto* w = Launcher::OpenLauncher()) {
      WaitFor([w] { return !w->WorkerBusy(); });
      w->Close();
    }
    Globals::CarbonAppEvents = nullptr;
    Prefs::SetEntryIconMaker(nullptr);
    App::_Destroy();
  }

  std::string MakeFile(const std::string& name, const std::string& content = "x") {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // An application entry for `path` (which need not exist), with a fixed icon.
  platform::Ref<FileDict> AddApp(const std::string& name, const std::string& path, const std::string& types = "TEXT",
                                 const std::string& creator = "") {
    auto e = launcher_test::StoreApp(name, path, types, creator);
    e->icon = ColourIcon(0, 160, 0);
    return e;
  }
  platform::Ref<FileDict> AddDoc(const platform::Ref<FileDict>& app, const std::string& name, const std::string& path) {
    return launcher_test::StoreDoc(app, name, path);
  }
  platform::Ref<FileDict> AddLink(const platform::Ref<FileDict>& app, const std::string& name, const std::string& url) {
    return launcher_test::StoreLink(app, name, url);
  }
  platform::Ref<FolderArray> AddSet(const std::string& name, const std::vector<std::string>& paths) {
    auto s = platform::New<FolderArray>(Prefs::NewLauncherID(), name);
    s->LauncherType(3);
    for (const auto& p : paths) {
      if (::access(p.c_str(), F_OK) == 0)
        s->AddItem(platform::FolderItem(p));
      else {
        // A member that was there once: its record, then the file gone.
        std::ofstream(p) << "x";
        const std::string record = Prefs::MacAliasString(platform::FolderItem(p));
        ::unlink(p.c_str());
        s->AddMissingItem(record, platform::FolderItem(p).Name());
      }
    }
    (*Prefs::LauncherSetDict)[s->ID()] = s;
    return s;
  }
  // A copy of a small program under a name of this test's own, to run and list.
  std::string OwnProgram(const std::string& tag) {
    const std::string path = dir + "/tlf-" + tag + "-" + std::to_string(::getpid());
    std::ifstream in("/bin/sleep", std::ios::binary);
    std::ofstream(path, std::ios::binary) << in.rdbuf();
    ::chmod(path.c_str(), 0700);
    return path;
  }
  pid_t Start(const std::string& path) {
    char arg0[256];
    snprintf(arg0, sizeof arg0, "%s", path.c_str());
    char arg1[] = "60";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    EXPECT_EQ(0, posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ));
    children.push_back(pid);
    return pid;
  }
  void Stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    children.erase(std::remove(children.begin(), children.end(), pid), children.end());
  }

  // Opens the recording window and waits until its first look at the files is done.
  RecordingLauncher* OpenWindow() {
    auto* w = platform::Window::Launch<RecordingLauncher>();
    w->Show();
    EXPECT_TRUE(WaitFor([w] { return w->WindowInited() && !w->WorkerBusy() && (w->StatusHandOffs() > 0 || Prefs::LauncherEntries().empty()); }));
    return w;
  }
  static int32_t RowNamed(const class Launcher& w, const KeyList& list, const std::string& name) {
    (void)w;
    for (int32_t r = 0; r < list.ListCount(); ++r)
      if (list.Cell(r, 1) == name) return r;
    return -1;
  }

  std::string dir;
  std::vector<pid_t> children;
};

}  // namespace launcher_window_test
