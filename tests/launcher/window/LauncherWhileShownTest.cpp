// The launcher while it stays on the screen: its refreshes (the walk of the running
// programs, the looks at the entries' files) leave the keyboard where the user put it,
// read the installed desktop entries only after they changed, and a file that goes away
// is seen when the user picks its row or presses Launch.
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <set>
#include <sstream>

#include "core/ProjectPictures.h"
#include "launcher/window/LauncherWindowSupport.h"
#include "support/FileOpens.h"
#include "support/RealInput.h"
#include "support/WindowTestSupport.h"
#include "widgets/ConfirmDlg.h"

using namespace launcher_window_test;

namespace {

namespace fs = std::filesystem;

// A launcher that records the relinking it is asked for and launches for real otherwise.
class LocatingLauncher : public Launcher {
 public:
  std::vector<std::string> fixes;
  void FixListing(int32_t appRow, int32_t docRow) override {
    fixes.push_back(std::to_string(appRow) + "," + std::to_string(docRow));
  }
};

// The openings of desktop entries, mimeapps.list files and applications folders among
// those `opens` saw, one a line.
std::string EntryReads(testsupport::FileOpens& opens) {
  std::string names, reads;
  opens.Take(&names);
  std::istringstream in(names);
  for (std::string name; std::getline(in, name);)
    if (name == "." || name.find(".desktop") != std::string::npos || name.find("mimeapps.list") != std::string::npos)
      reads += name + "\n";
  return reads;
}

class LauncherWhileShown : public LauncherWindow {
 protected:
  // Watches the running programs as the program does, every 100 ms.
  void Watch() {
    Globals::CarbonAppEvents = platform::New<CAEvents>(100);
    Globals::CarbonAppEvents->Listen();
  }
  // Waits until a walk of the running programs has started after now and its result has
  // been drawn.
  bool WaitForWalkAfter(class Launcher& w, int32_t walks) {
    return WaitFor([&] { return w.ProcessWalks() > walks && !w.WorkerBusy(); });
  }
  bool Marked(class Launcher& w, const std::string& row) {
    auto pic = w.programsList->RowPicture(RowNamed(w, *w.programsList, row));
    return pic && qAlpha(PixelOf(pic, 1, 7)) == 255;
  }
  // An entry that runs `program` with other arguments than Start gives it: its processes
  // are looked into, and bring a walk that marks no row.
  void AddQuietEntry(const std::string& program) {
    AddApp("Quiet", MakeFile("quiet.desktop", "[Desktop Entry]\nType=Application\nName=Quiet\nExec=" + program +
                                                  " 61\n"));
  }
  static QWindow* Handle(class Launcher& w) { return w.Widget()->windowHandle(); }
  static bool Focused(const platform::Control* c) { return c && QApplication::focusWidget() == c->Widget(); }
};

// ---- The keyboard ----------------------------------------------------------------------------

// Tab and Shift+Tab go through every button and the lists; the focus stays on a button
// through the refreshes that come while the user looks at it (walks that redraw a running
// marker and walks that change no row), and Space then pushes that button.
TEST_F(LauncherWhileShown, TabReachesEveryButtonAndTheFocusStaysThroughRefreshes) {
  const std::string runner = OwnProgram("runner");
  const std::string stranger = OwnProgram("stranger");  // no entry's process
  AddApp("Runner", runner);
  AddQuietEntry(stranger);
  auto editor = AddApp("Editor", MakeFile("editor"));
  AddDoc(editor, "Notes", MakeFile("notes.txt"));
  Watch();
  auto* w = OpenWindow();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  testsupport::ClickRow(*w->programsList, RowNamed(*w, *w->programsList, "Editor"));
  ASSERT_TRUE(WaitFor([&] { return Focused(w->programsList) && w->docsList->ListCount() == 1; }));

  // One refresh of each kind by turns, each waited for while the focus is where it is.
  pid_t runnerPid = 0, strangerPid = 0;
  bool markerTurn = false;
  auto refresh = [&] {
    const int32_t walks = w->ProcessWalks();
    if (markerTurn) {
      if (runnerPid) {
        Stop(runnerPid);
        runnerPid = 0;
      } else {
        runnerPid = Start(runner);
      }
      const bool wanted = runnerPid != 0;
      EXPECT_TRUE(WaitFor([&] { return Marked(*w, "Runner") == wanted && !w->WorkerBusy(); }));
    } else {
      if (strangerPid) {
        Stop(strangerPid);
        strangerPid = 0;
      } else {
        strangerPid = Start(stranger);
      }
      EXPECT_TRUE(WaitForWalkAfter(*w, walks));
    }
    markerTurn = !markerTurn;
  };

  const std::vector<std::pair<const char*, platform::Control*>> cycle = {
      {"documents list", w->docsList}, {"Add App", w->AddAppBtn},     {"Add Doc", w->AddDocBtn},
      {"Launch", w->LaunchBtn},        {"Remove", w->RemoveBtn},      {"Rename", w->RenameBtn},
      {"Other App", w->OtherAppBtn},   {"Add URL", w->AddURLBtn},     {"New Set", w->NewSetBtn},
      {"applications list", w->programsList}};
  for (const auto& [name, control] : cycle) {
    SCOPED_TRACE(std::string("Tab to ") + name);
    QTest::keyClick(Handle(*w), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&, control = control] { return Focused(control); }));
    refresh();
    EXPECT_TRUE(Focused(control));
    EXPECT_TRUE(control->Enabled());
  }
  // Back through the buttons the other way.
  for (auto it = cycle.rbegin() + 1; it != cycle.rend() - 1; ++it) {
    SCOPED_TRACE(std::string("Shift+Tab to ") + it->first);
    QTest::keyClick(Handle(*w), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return Focused(it->second); }));
    refresh();
    EXPECT_TRUE(Focused(it->second));
    EXPECT_TRUE(it->second->Enabled());
  }
  // Now on Add App: Space pushes it, and the same with Other App after a refresh.
  ASSERT_TRUE(Focused(w->AddAppBtn));
  w->calls.clear();
  QTest::keyClick(Handle(*w), Qt::Key_Space);
  EXPECT_EQ("AddApplication", w->Last());
  for (int i = 0; i < 5; ++i) QTest::keyClick(Handle(*w), Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([&] { return Focused(w->OtherAppBtn); }));
  refresh();
  QTest::keyClick(Handle(*w), Qt::Key_Space);
  EXPECT_EQ("OpenOtherApp", w->Last());
  if (runnerPid) Stop(runnerPid);
  if (strangerPid) Stop(strangerPid);
}

// ---- Files that go away ----------------------------------------------------------------------

// A file removed while the window is open: picking its row draws it missing and makes
// Launch read "Find App" or "Find File", which then relinks; pressing Launch on a row
// whose file has just gone offers to find it and draws it missing too.
TEST_F(LauncherWhileShown, AFileRemovedWhileShownIsSeenOnPickingItsRowAndOnLaunch) {
  const std::string toolFile = MakeFile("tool");
  const std::string otherFile = MakeFile("other");
  const std::string planFile = MakeFile("plan.txt");
  const std::string notesFile = MakeFile("notes.txt");
  AddApp("Tool", toolFile);
  AddApp("Other", otherFile);
  auto editor = AddApp("Editor", MakeFile("editor"));
  AddDoc(editor, "Plan", planFile);
  AddDoc(editor, "Notes", notesFile);
  auto* w = platform::Window::Launch<LocatingLauncher>();
  w->Show();
  ASSERT_TRUE(WaitFor([w] { return w->WindowInited() && !w->WorkerBusy() && w->StatusHandOffs() > 0; }));
  ASSERT_TRUE(testsupport::ShowActive(*w));
  auto appRow = [&](const char* name) { return RowNamed(*w, *w->programsList, name); };
  auto docRow = [&](const char* name) { return RowNamed(*w, *w->docsList, name); };
  auto pick = [&](KeyList& list, int32_t row) {
    testsupport::ClickRow(list, row);
    return WaitFor([&] { return list.ListIndex() == row; });
  };
  // Answers the locating question with a click on Yes, and counts it.
  int asked = 0;
  auto answerYes = [&] {
    testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) {
      ++asked;
      testsupport::Click(*d.btns->OKBtn);
    });
  };

  struct Case {
    const char* what;
    const char* app;
    const char* doc;         // nullptr: the application's own file
    std::string file;        // removed
    bool pickedAfter;        // the row is picked after the removal, else Launch is pressed at once
    const char* caption;
  } cases[] = {
      {"an application picked after its file went", "Tool", nullptr, toolFile, true, "Find App"},
      {"an application whose file goes while picked", "Other", nullptr, otherFile, false, "Find App"},
      {"a document picked after its file went", "Editor", "Plan", planFile, true, "Find File"},
      {"a document whose file goes while picked", "Editor", "Notes", notesFile, false, "Find File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testsupport::ShowActive(*w));  // again after the question before
    // Something else picked first, so that picking the row is a change of selection.
    ASSERT_TRUE(pick(*w->programsList, appRow(c.app == std::string("Editor") ? "Tool" : "Editor")));
    auto pickCase = [&] {
      ASSERT_TRUE(pick(*w->programsList, appRow(c.app)));
      if (c.doc) {
        ASSERT_TRUE(pick(*w->docsList, docRow(c.doc)));
      }
    };
    if (!c.pickedAfter) {
      pickCase();
      ASSERT_TRUE(WaitFor([&] { return !w->WorkerBusy(); }));
      ASSERT_EQ("Launch", w->LaunchBtn->Caption());
    }
    ASSERT_EQ(0, ::unlink(c.file.c_str()));
    if (c.pickedAfter) {
      pickCase();
      // Seen without the window being activated again.
      EXPECT_TRUE(WaitFor([&] { return w->LaunchBtn->Caption() == c.caption; })) << w->LaunchBtn->Caption();
    }
    const int32_t a = w->programsList->ListIndex();
    const int32_t d = w->docsList->ListIndex();
    const int before = asked;
    w->fixes.clear();
    if (!c.pickedAfter) answerYes();
    testsupport::Click(*w->LaunchBtn);
    ASSERT_TRUE(WaitFor([&] { return !w->fixes.empty(); }));
    EXPECT_EQ(std::to_string(a) + "," + std::to_string(c.doc ? d : -1), w->fixes.back());
    // A caption that said so relinks at once; a file found gone on pressing asks first.
    EXPECT_EQ(c.pickedAfter ? before : before + 1, asked);
    EXPECT_EQ(c.caption, w->LaunchBtn->Caption());
    if (c.doc) {
      EXPECT_EQ(Launcher::kMissingMark, w->docsList->CellTagAs<int32_t>(d, 0));
      EXPECT_EQ(w->docsList->RowPicture(d), missingicon());
    } else {
      // Not the entry's own (green) icon any more.
      auto pic = w->programsList->RowPicture(a);
      ASSERT_TRUE(pic);
      EXPECT_NE(PixelOf(pic, 14, 8), qRgb(0, 160, 0));
    }
  }
}

// ---- The processes looked into ---------------------------------------------------------------

// The watch tells which processes it reported.
class ReportingEvents : public CAEvents {
 public:
  ReportingEvents() : CAEvents(100) {}
  std::set<int32_t> reported;
  void Event_ApplicationLaunched(const platform::ProcessInfo& p) override {
    reported.insert(p.Pid);
    CAEvents::Event_ApplicationLaunched(p);
  }
};

// Only the processes an entry can be known by are read and reported: a program that no
// entry runs goes unnoticed, however long it runs beside one that does.
TEST_F(LauncherWhileShown, AProgramNoEntryRunsIsNeverReported) {
  const std::string runner = OwnProgram("runner");
  const std::string stranger = OwnProgram("stranger");
  AddApp("Runner", runner);
  auto events = platform::New<ReportingEvents>();
  Globals::CarbonAppEvents = events;
  events->Listen();
  auto* w = OpenWindow();
  ASSERT_TRUE(WaitFor([&] { return events->Processes().has_value(); })) << "the watch never took stock";
  const pid_t strangerPid = Start(stranger);
  const pid_t runnerPid = Start(runner);
  // The look that found the runner found the stranger, started before it.
  ASSERT_TRUE(WaitFor([&] { return events->reported.count(runnerPid) && Marked(*w, "Runner"); }));
  EXPECT_EQ(events->reported.count(strangerPid), 0u) << "a process no entry runs was read and reported";
  Stop(runnerPid);
  EXPECT_TRUE(WaitFor([&] { return !Marked(*w, "Runner"); }));
}

// ---- Installed desktop entries ---------------------------------------------------------------

// While the launcher is shown its walks of the running programs find the file manager
// among the installed desktop entries without reading them again; an entry installed
// while it is shown is still found.
TEST_F(LauncherWhileShown, WalksReadNoDesktopEntryUntilOneChanges) {
  const std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  fs::create_directories(apps);
  for (int i = 0; i < 40; ++i)
    std::ofstream(apps + "/tool" + std::to_string(i) + ".desktop")
        << "[Desktop Entry]\nType=Application\nName=Tool " << i << "\nExec=/opt/tool" << i << " %F\n"
        << "MimeType=text/plain;\n";
  auto fileManager = [&](const std::string& id, const std::string& program) {
    std::ofstream(apps + "/" + id) << "[Desktop Entry]\nType=Application\nName=Files\nExec=" << program
                                   << " %U\nMimeType=inode/directory;\n";
  };
  const std::string files = OwnProgram("files");
  const std::string stranger = OwnProgram("stranger");
  fileManager("files.desktop", files);
  AddApp("Editor", MakeFile("editor"));
  AddQuietEntry(stranger);
  Watch();
  auto* w = OpenWindow();
  const pid_t filesPid = Start(files);
  ASSERT_TRUE(WaitFor([&] { return Marked(*w, "File Manager"); }));

  testsupport::FileOpens opens;
  ASSERT_TRUE(opens.Watch(apps));
  ASSERT_TRUE(opens.Watch(config));
  for (int i = 0; i < 3; ++i) {
    const int32_t walks = w->ProcessWalks();
    const pid_t pid = Start(stranger);
    ASSERT_TRUE(WaitForWalkAfter(*w, walks));
    const int32_t more = w->ProcessWalks();
    Stop(pid);
    ASSERT_TRUE(WaitForWalkAfter(*w, more));
  }
  const std::string reads = EntryReads(opens);
  EXPECT_TRUE(reads.empty()) << "read again by the walks:\n" << reads.substr(0, 200);

  // Another file manager installed and made the default: the next walks find it.
  const std::string other = OwnProgram("otherfiles");
  fileManager("otherfiles.desktop", other);
  std::ofstream(config + "/mimeapps.list") << "[Default Applications]\ninode/directory=otherfiles.desktop;\n";
  Stop(filesPid);
  ASSERT_TRUE(WaitFor([&] { return !Marked(*w, "File Manager"); }));
  Start(other);
  EXPECT_TRUE(WaitFor([&] { return Marked(*w, "File Manager"); }));
}

}  // namespace
