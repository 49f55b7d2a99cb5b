// The browser window as a person uses it: opening at its saved place, folder displays
// that never block and never leave a flag behind, the path and volume pop-ups, reloads
// after changes on disk, and sorting.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QTableView>
#include <QWidget>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/Globals_State.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "filesys/EjecterButton.h"
#include "filesys/FileCommands.h"
#include "platform/FolderItem.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "support/AppUnderTest.h"
#include "support/MountNamespace.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/KeyList.h"

namespace {

using platform::FolderItem;

bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return testsupport::WaitUntil(done, ms); }

// Processes one pass of the events at a time until `done` holds: what a worker hands over
// on a pass of its own is not taken before the look at what `done` waits for.
bool PassByPassUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > testsupport::Scaled(ms)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

// Where the window pictures go: TALLOWFEN_PNG_DIR when set, to be looked at.
std::string PngPath(const char* name) {
  const char* dir = std::getenv("TALLOWFEN_PNG_DIR");
  return std::string(dir && *dir ? dir : testsupport::TestRoot().c_str()) + "/" + name;
}

void Write(const std::string& path, const std::string& bytes = "x") { std::ofstream(path, std::ios::binary) << bytes; }

// Whether this process has something open at or below `path`: a file system that one of
// the browser's workers still reads cannot be unmounted.
bool HoldsOpen(const std::string& path) {
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && (target == path || target.rfind(path + "/", 0) == 0)) return true;
  }
  return false;
}

// The browser shown, in front and active: the other windows the application opened at its
// start are closed (the launcher may take a moment to let go of the focus).
void Activate(class BrowserWin* w) {
  for (int32_t i = platform::Window::WindowCount() - 1; i >= 0; --i)
    if (platform::Window::WindowAt(i) != w) platform::Window::WindowAt(i)->Close();
  ASSERT_TRUE(WaitFor([&] {
    w->Activate();
    return QTest::qWaitForWindowActive(w->Widget(), 100);
  }));
}

struct Browser : ::testing::Test {
  void SetUp() override {
    testsupport::CreateApp();
    Prefs::SizeArrays();
    Prefs::InitPrefs();
    Prefs::LastBrowserFolderStr.clear();
    Globals::IgnoreUpdate = false;
    Globals::LastView = FolderItem();
    App()->working = false;
  }
  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    QApplication::processEvents();
    App::_Destroy();
  }

  // An open browser, its first view shown.
  class BrowserWin* Open() {
    class BrowserWin* w = BrowserWin();
    w->Show();
    EXPECT_TRUE(WaitFor([&] { return w->WinIsOpen && !w->Listing(); }));
    return w;
  }
  static void Show(class BrowserWin* w, const FolderItem& f, const FolderItem& select = {}) {
    w->ShowDirectory(f, select);
    EXPECT_TRUE(WaitFor([&] { return !w->Listing(); }));
  }
  // `dir` with the folder Papers (holding notes.txt) and two files, shown in an active
  // browser with a row selected; then a third file written there: one new entry among three
  // rows has the whole folder listed again a moment later. The window and Papers' row.
  void ShowPapersAndTwoFilesThenAddOne(const std::string& dir, class BrowserWin** w, int32_t* papers) {
    ::mkdir((dir + "/Papers").c_str(), 0755);
    Write(dir + "/Papers/notes.txt");
    Write(dir + "/b.txt");
    Write(dir + "/c.txt");
    *w = Open();
    Show(*w, FolderItem(dir));
    Activate(*w);
    ASSERT_EQ((*w)->lb->ListCount(), 3);
    ASSERT_NE(SelectedName(*w), "");
    for (int32_t r = 0; r < (*w)->lb->ListCount(); ++r)
      if ((*w)->lb->Cell(r, 1) == "Papers") *papers = r;
    ASSERT_GE(*papers, 0);
    Write(dir + "/d.txt");
    ASSERT_TRUE(WaitFor([&] { return (*w)->ReloadPending(); })) << "the change was never noticed";
  }
  static std::set<std::string> Names(class BrowserWin* w) {
    std::set<std::string> s;
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) s.insert(w->lb->Cell(r, 1));
    return s;
  }
  static std::vector<std::string> Column(class BrowserWin* w, int32_t c) {
    std::vector<std::string> v;
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) v.push_back(w->lb->Cell(r, c));
    return v;
  }
  static std::string SelectedName(class BrowserWin* w) {
    const int32_t r = w->lb->ListIndex();
    return r < 0 ? "" : w->lb->Cell(r, 1);
  }
};

TEST_F(Browser, OpensAtDefaultPlaceWithTheComputerViewAndSavesItsBoundsAtClose) {
  class BrowserWin* w = Open();
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 100);
  EXPECT_EQ(w->Width(), 515);
  EXPECT_EQ(w->Height(), 440);
  // The Computer view: one row per volume with IDs from -1000 down, "Computer" as the
  // path and as the volume pop-up's last row.
  EXPECT_TRUE(w->CurrDirectory.IsNil());
  ASSERT_GT(w->lb->ListCount(), 0);
  std::set<std::string> ids;
  for (const auto& id : Column(w, 7)) ids.insert(id);
  EXPECT_TRUE(ids.count("-1000"));
  for (const auto& id : ids) EXPECT_LE(std::stoi(id), -1000);
  ASSERT_EQ(w->folderMenu->ListCount(), 1);
  EXPECT_EQ(w->folderMenu->List(0), "Computer");
  EXPECT_EQ(w->VolMenu->List(w->VolMenu->ListCount() - 1), "Computer");
  EXPECT_EQ(w->VolMenu->ListIndex(), w->VolMenu->ListCount() - 1);
  EXPECT_EQ(w->itemLabel[0]->Text(), "");
  EXPECT_EQ(w->itemLabel[1]->Text(), "");
  EXPECT_EQ(w->lb->ListIndex(), 0);
  EXPECT_FALSE(w->BrowserIgnore);
  EXPECT_FALSE(Globals::IgnoreUpdate);
  const std::string png = PngPath("browser-computer.png");
  EXPECT_TRUE(testsupport::GrabToPng(*w, png));
  w->SetBounds(140, 120, 600, 480);
  w->Close();
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kBrowserLeftShort), 140);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kBrowserTopShort), 120);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kBrowserWidthShort), 600);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kBrowserHeightShort), 480);
  // Closed in the Computer view: the saved folder stays as it was.
  EXPECT_EQ(Prefs::LastBrowserFolderStr, "");
}

// At the default sizes nothing is cut short: a document's type and a date in December
// fit their columns, and the Open button's other caption fits the button.
TEST_F(Browser, TypesDatesAndTheLaunchCaptionFitAtTheDefaultSizes) {
  const std::string dir = testsupport::MakeTempDir("fit");
  Write(dir + "/timetable.pdf", "%PDF-1.4\n");
  Write(dir + "/notes.txt");
  struct timespec times[2] = {{0, UTIME_OMIT}, {1797670800, 0}};  // 19 December 2026
  ::utimensat(AT_FDCWD, (dir + "/timetable.pdf").c_str(), times, 0);
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells(); }));
  // A cell's text has a few pixels of margin on either side.
  constexpr int kCellMargins = 8;
  for (int32_t column : {3, 5})
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) {
      const std::string text = w->lb->Cell(r, column);
      EXPECT_LE(testsupport::TextWidth(*w->lb, text) + kCellMargins, w->lb->ColumnWidthActual(column)) << text;
    }
  constexpr int kButtonMargins = 12;
  EXPECT_LE(testsupport::TextWidth(*w->OpenBtn, "Launch") + kButtonMargins, w->OpenBtn->Width());
}

TEST_F(Browser, OpensAtSavedBoundsWithTheLastFolderAndSavesItAtClose) {
  const std::string dir = testsupport::MakeTempDir("last");
  Write(dir + "/one.txt");
  Write(dir + "/two.txt");
  const FolderItem folder(dir);
  Prefs::LastBrowserFolderStr = folder.GetSaveInfo();
  Prefs::ShortPrefs(PrefIndex::kBrowserLeftShort) = 210;
  Prefs::ShortPrefs(PrefIndex::kBrowserTopShort) = 160;
  Prefs::ShortPrefs(PrefIndex::kBrowserWidthShort) = 300;  // below the minimum width
  Prefs::ShortPrefs(PrefIndex::kBrowserHeightShort) = 520;
  class BrowserWin* w = BrowserWin();
  w->Show();
  ASSERT_TRUE(WaitFor([&] { return w->WinIsOpen && w->lb->ListCount() == 2 && !w->Listing(); }));
  EXPECT_EQ(w->Left(), 210);
  EXPECT_EQ(w->Width(), 515);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kBrowserWidthShort), 515);
  EXPECT_EQ(w->Height(), 520);
  EXPECT_EQ(w->CurrDirectory.Path(), dir);
  EXPECT_EQ(w->itemLabel[0]->Text(), "2 items");
  EXPECT_EQ(Names(w), (std::set<std::string>{"one.txt", "two.txt"}));
  Prefs::LastBrowserFolderStr.clear();
  w->Close();
  EXPECT_EQ(Prefs::LastBrowserFolderStr, folder.GetSaveInfo());
}

TEST_F(Browser, ANewerDisplayReplacesOneUnderWayAndNoFlagIsLeftSet) {
  const std::string a = testsupport::MakeTempDir("first");
  const std::string b = testsupport::MakeTempDir("second");
  for (int i = 0; i < 3000; ++i) Write(a + "/a" + std::to_string(i));
  for (int i = 0; i < 5; ++i) Write(b + "/b" + std::to_string(i));
  class BrowserWin* w = Open();
  w->ShowDirectory(FolderItem(a), FolderItem());
  EXPECT_TRUE(w->BrowserIgnore);  // the GUI thread went on while the first listing runs
  w->ShowDirectory(FolderItem(b), FolderItem());
  ASSERT_TRUE(WaitFor([&] { return !w->Listing(); }));
  // Give the first listing's worker every chance to deliver what it still holds.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(w->lb->ListCount(), 5);
  for (const auto& n : Names(w)) EXPECT_EQ(n[0], 'b') << n;
  EXPECT_EQ(w->CurrDirectory.Path(), b);
  EXPECT_FALSE(w->BrowserIgnore);
  EXPECT_FALSE(Globals::IgnoreUpdate);
  EXPECT_EQ(w->itemLabel[0]->Text(), "5 items");
  // Rows IDs are 1000 and up; the first row is selected.
  for (const auto& id : Column(w, 7)) EXPECT_GE(std::stoi(id), 1000);
  EXPECT_EQ(w->lb->ListIndex(), 0);
}

TEST_F(Browser, AFailingDisplayLeavesNoFlagSet) {
  const std::string dir = testsupport::MakeTempDir("failing");
  Write(dir + "/x");
  class BrowserWin* w = Open();
  // Not a folder at all: the listing fails at once.
  Show(w, FolderItem(dir + "/x"));
  EXPECT_EQ(w->lb->ListCount(), 0);
  EXPECT_FALSE(w->BrowserIgnore);
  EXPECT_FALSE(Globals::IgnoreUpdate);
  EXPECT_FALSE(w->Listing());
  // Nothing at all happens for a missing folder or while a file operation runs.
  const uint64_t before = w->DisplayGeneration();
  w->ShowDirectory(FolderItem(dir + "/missing"), FolderItem());
  App()->working = true;
  w->ShowDirectory(FolderItem(dir), FolderItem());
  App()->working = false;
  EXPECT_EQ(w->DisplayGeneration(), before);
  EXPECT_FALSE(w->BrowserIgnore);
  // A display that an earlier flag holder started gives the flag back as it found it.
  w->BrowserIgnore = true;
  Show(w, FolderItem(dir));
  EXPECT_TRUE(w->BrowserIgnore);
  w->BrowserIgnore = false;
}

TEST_F(Browser, TheItemToSelectIsFoundByItsNameAfterSorting) {
  const std::string dir = testsupport::MakeTempDir("select");
  for (const char* n : {"b", "B", "a", "c"}) Write(dir + "/" + n);
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir), FolderItem(dir + "/B"));
  // Names compare byte for byte: "B" is not "b".
  EXPECT_EQ(SelectedName(w), "B");
  EXPECT_EQ(w->lb->SelCount(), 1);
  Show(w, FolderItem(dir), FolderItem(dir + "/gone"));
  EXPECT_EQ(w->lb->ListIndex(), -1);  // an item that is no longer there selects nothing
}

TEST_F(Browser, ThePathPopUpHoldsTheRealAncestorsAColonNameIncluded) {
  const std::string base = testsupport::MakeTempDir("path");
  const std::string colon = base + "/Data:Old";
  ::mkdir(colon.c_str(), 0755);
  ::mkdir((colon + "/Notes").c_str(), 0755);
  Write(colon + "/Notes/n.txt");
  Write(colon + "/keep.txt");
  class BrowserWin* w = Open();
  Show(w, FolderItem(colon + "/Notes"));
  const int32_t n = w->folderMenu->ListCount();
  ASSERT_GE(n, 4);
  EXPECT_EQ(w->folderMenu->List(0), "Computer");
  EXPECT_EQ(w->folderMenu->List(n - 1), "Notes");
  EXPECT_EQ(w->folderMenu->List(n - 2), "Data:Old");
  EXPECT_EQ(w->folderMenu->ListIndex(), n - 1);
  // Choosing the "Data:Old" row shows that folder, not a split of its name.
  w->folderMenu->SetListIndex(n - 2);
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->CurrDirectory.IsNil() && w->CurrDirectory.Path() == colon; }));
  EXPECT_EQ(Names(w), (std::set<std::string>{"Notes", "keep.txt"}));
  // Going up from Notes' parent reselects the folder we came from by what it is.
  Show(w, FolderItem(colon + "/Notes"));
  w->GoUpOneLevel();
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->CurrDirectory.IsNil() && w->CurrDirectory.Path() == colon; }));
  EXPECT_EQ(SelectedName(w), "Notes");
  // Row 0 is the Computer view.
  w->folderMenu->SetListIndex(0);
  EXPECT_TRUE(w->CurrDirectory.IsNil());
  EXPECT_FALSE(w->BrowserIgnore);
}

TEST_F(Browser, VolumePopUpListsTheVolumesWithComputerLastAndBindsOnlyTheShownVolume) {
  const std::string dir = testsupport::MakeTempDir("vol");
  Write(dir + "/x");
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  const int32_t n = w->VolMenu->ListCount();
  ASSERT_GE(n, 2);
  EXPECT_EQ(w->VolMenu->List(n - 1), "Computer");
  // Every other row carries its volume's top folder, and the selected one is the volume shown.
  for (int32_t r = 0; r < n - 1; ++r) {
    const std::any tag = w->VolMenu->RowTag(r);
    EXPECT_NE(std::any_cast<FolderItem>(&tag), nullptr) << r;
  }
  const std::any shown = w->VolMenu->RowTag(w->VolMenu->ListIndex());
  ASSERT_NE(std::any_cast<FolderItem>(&shown), nullptr);
  EXPECT_EQ(std::any_cast<FolderItem>(shown).Path(), w->CurrentVol.Path());
  // The unmount button is bound to the shown volume or to none, never to another.
  const FolderItem bound = w->EjectBtn->Volume();
  EXPECT_TRUE(bound.IsNil() || bound.Path() == w->CurrentVol.Path());
  EXPECT_EQ(w->EjectBtn->Enabled(), !bound.IsNil());
  // The free space arrives from a worker.
  EXPECT_TRUE(WaitFor([&] {
    const std::string t = w->itemLabel[1]->Text();
    return t.find(" MB available") != std::string::npos;
  }));
  // The last row is the Computer view, whatever the rows are called.
  w->VolMenu->SetListIndex(n - 1);
  EXPECT_TRUE(w->CurrDirectory.IsNil());
  EXPECT_GT(w->lb->ListCount(), 0);
}

TEST_F(Browser, AVolumeChangeListsTheShownFolderAgainOrShowsTheComputerView) {
  const std::string dir = testsupport::MakeTempDir("volchange");
  Write(dir + "/a");
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  const uint64_t before = w->DisplayGeneration();
  w->HandleVolumeChange();
  ASSERT_TRUE(WaitFor([&] { return w->DisplayGeneration() == before + 1 && !w->Listing(); }));
  EXPECT_EQ(w->CurrDirectory.Path(), dir);
  EXPECT_EQ(Names(w), (std::set<std::string>{"a"}));
  EXPECT_EQ(w->VolMenu->List(w->VolMenu->ListCount() - 1), "Computer");
  // The folder shown went away with its volume: the Computer view.
  Globals::LastView = FolderItem(dir + "/gone");
  w->HandleVolumeChange();
  EXPECT_TRUE(w->CurrDirectory.IsNil());
  EXPECT_EQ(w->folderMenu->List(0), "Computer");
  EXPECT_FALSE(w->BrowserIgnore);
  // Nothing once the application is closing.
  App()->AppClosing = true;
  Show(w, FolderItem(dir));
  const uint64_t closing = w->DisplayGeneration();
  w->HandleVolumeChange();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(w->DisplayGeneration(), closing);
  App()->AppClosing = false;
}

// A volume unmounted while the browser shows it leaves its mount point behind, an empty
// folder of the volume below: the volume has gone away, and the browser shows the
// Computer view. The unmount is the system's, seen through the mount table's watch.
TEST_F(Browser, UnmountingTheShownVolumeShowsTheComputerView) {
  if (!testsupport::InPrivateMountNamespace()) return testsupport::RerunInPrivateMountNamespace();
  const std::string at = testsupport::MakeTempDir("unmount") + "/stick";
  ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  Write(at + "/on-the-stick.txt");
  Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = -1;
  App()->InitMyHotKey(0);  // listens for the system's volume notices
  class BrowserWin* w = Open();
  Show(w, FolderItem(at));
  ASSERT_EQ(Names(w), (std::set<std::string>{"on-the-stick.txt"}));
  // Shown is not yet let go of: the late cells are still to come, and a worker closes the
  // folder a moment after its last rows or cells are on screen.
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells() && !HoldsOpen(at); })) << "the browser keeps the volume busy";
  ASSERT_EQ(::umount(at.c_str()), 0) << std::strerror(errno);
  EXPECT_TRUE(WaitFor([&] { return w->CurrDirectory.IsNil() && !w->Listing(); }));
  EXPECT_EQ(w->folderMenu->List(0), "Computer");
  EXPECT_EQ(w->VolMenu->ListIndex(), w->VolMenu->ListCount() - 1);
}

// The Computer view's item count of a volume follows what is put onto the volume and taken
// off it while the view is shown.
TEST_F(Browser, TheComputerViewsItemCountFollowsTheVolume) {
  if (!testsupport::InPrivateMountNamespace()) return testsupport::RerunInPrivateMountNamespace();
  const std::string at = testsupport::MakeTempDir("count") + "/stick";
  ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  Write(at + "/one.txt");
  class BrowserWin* w = Open();
  Show(w, FolderItem(at));
  w->ShowComputer();
  const auto countShown = [&]() -> std::string {
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) {
      const FolderItem* v = std::any_cast<FolderItem>(&w->lb->CellTag(r, 0));
      if (v && v->Path() == at) return w->lb->Cell(r, 3);
    }
    return "no row";
  };
  ASSERT_TRUE(WaitFor([&] { return countShown() == "1 items"; })) << countShown();
  Write(at + "/two.txt");
  Write(at + "/three.txt");
  EXPECT_TRUE(WaitFor([&] { return countShown() == "3 items"; })) << countShown();
  ::unlink((at + "/one.txt").c_str());
  EXPECT_TRUE(WaitFor([&] { return countShown() == "2 items"; })) << countShown();
}

TEST_F(Browser, ABurstOfChangesGivesOneReloadThatKeepsTheSelection) {
  const std::string dir = testsupport::MakeTempDir("burst");
  for (const char* n : {"a.txt", "keep.txt", "z.txt"}) Write(dir + "/" + n);
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir), FolderItem(dir + "/keep.txt"));
  ASSERT_EQ(SelectedName(w), "keep.txt");
  const uint64_t before = w->DisplayGeneration();
  for (int i = 0; i < 40; ++i) Write(dir + "/new" + std::to_string(i));
  ASSERT_TRUE(WaitFor([&] { return w->lb->ListCount() == 43 && !w->Listing(); }));
  // Let any further (wrong) reload have its chance.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 400) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(w->DisplayGeneration(), before + 1);
  EXPECT_EQ(SelectedName(w), "keep.txt");
  EXPECT_EQ(w->lb->SelCount(), 1);
}

TEST_F(Browser, AChangeWhileTheListingRunsIsNotLost) {
  const std::string dir = testsupport::MakeTempDir("during");
  for (int i = 0; i < 6000; ++i) Write(dir + "/f" + std::to_string(i));
  class BrowserWin* w = Open();
  w->ShowDirectory(FolderItem(dir), FolderItem());
  Write(dir + "/late.txt");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && Names(w).count("late.txt") == 1; }));
  EXPECT_EQ(w->lb->ListCount(), 6001);
  // A reload keeps the folder's watch going: a change while it lists is not lost either,
  // nor one after it.
  w->ShowDirectory(FolderItem(dir), FolderItem());
  Write(dir + "/during reload.txt");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && Names(w).count("during reload.txt") == 1; }));
  Write(dir + "/after reload.txt");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && Names(w).count("after reload.txt") == 1; }));
  EXPECT_EQ(w->lb->ListCount(), 6003);
}

// A click on the row of `name` in the shown, active browser.
void ClickRow(class BrowserWin* w, const std::string& name) {
  auto* view = qobject_cast<QAbstractItemView*>(w->lb->Widget());
  ASSERT_NE(view, nullptr);
  for (int32_t r = 0; r < w->lb->ListCount(); ++r) {
    if (w->lb->Cell(r, 1) != name) continue;
    view->scrollTo(view->model()->index(r, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(r, 1)).center());
    return;
  }
  FAIL() << name << " is not listed";
}

// Every row's shown cells, top to bottom (the row IDs and icons left out).
std::vector<std::string> Rows(class BrowserWin* w) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < w->lb->ListCount(); ++r) {
    std::string row;
    for (int32_t c : {1, 2, 3, 4, 5, 6, 8, 9}) row += w->lb->Cell(r, c) + "|";
    rows.push_back(row);
  }
  return rows;
}

TEST_F(Browser, AChangeNoticeUpdatesTheNamedRowsAsAReloadWouldShowThemKeepingSelectionAndTop) {
  const std::string dir = testsupport::MakeTempDir("notice");
  char name[32];
  for (int i = 0; i < 60; ++i) {
    std::snprintf(name, sizeof name, "/f%02d.txt", i);
    Write(dir + name, std::string(static_cast<size_t>(i * 7 % 50), 'x'));
  }
  ::mkdir((dir + "/sub").c_str(), 0755);
  Write(dir + "/sub/one");
  class BrowserWin* w = Open();
  Activate(w);
  Show(w, FolderItem(dir));
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells(); }));
  // The user selects a row and walks down with the keys until the list has scrolled.
  ClickRow(w, "f20.txt");
  QWidget* list = w->lb->Widget();
  while (w->lb->ScrollPosition() < 5) QTest::keyClick(list, Qt::Key_Down);
  const std::string selected = SelectedName(w);
  const std::string top = w->lb->Cell(w->lb->ScrollPosition(), 1);
  const uint64_t generation = w->DisplayGeneration();

  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> seen;
  };
  auto listed = [&](const std::string& n) { return Names(w).count(n) > 0; };
  auto cellOf = [&](const std::string& n, int32_t column) {
    for (int32_t r = 0; r < w->lb->ListCount(); ++r)
      if (w->lb->Cell(r, 1) == n) return w->lb->Cell(r, column);
    return std::string();
  };
  auto sizeOf = [&](const std::string& n) { return cellOf(n, 8); };
  const std::vector<Case> cases = {
      {"added above the top", [&] { Write(dir + "/a new.txt"); }, [&] { return listed("a new.txt"); }},
      {"added below", [&] { Write(dir + "/f55 b.txt"); }, [&] { return listed("f55 b.txt"); }},
      {"removed above the top", [&] { ::unlink((dir + "/f01.txt").c_str()); }, [&] { return !listed("f01.txt"); }},
      {"rewritten", [&] { Write(dir + "/f40.txt", std::string(300, 'y')); }, [&] { return sizeOf("f40.txt") == "300"; }},
      {"renamed", [&] { ::rename((dir + "/f50.txt").c_str(), (dir + "/zz.txt").c_str()); },
       [&] { return listed("zz.txt") && !listed("f50.txt"); }},
      {"a new folder, with its count", [&] { ::mkdir((dir + "/newdir").c_str(), 0755); },
       [&] { return cellOf("newdir", 4) == "0 items"; }},
      {"the selected row rewritten", [&] { Write(dir + "/" + selected, "zz"); }, [&] { return sizeOf(selected) == "2"; }},
  };
  for (const Case& c : cases) {
    c.change();
    ASSERT_TRUE(WaitFor([&] { return c.seen() && !w->FillingCells(); })) << c.what;
    EXPECT_EQ(SelectedName(w), selected) << c.what;
    EXPECT_EQ(w->lb->SelCount(), 1) << c.what;
    EXPECT_EQ(w->lb->Cell(w->lb->ScrollPosition(), 1), top) << c.what;
  }
  EXPECT_EQ(w->DisplayGeneration(), generation) << "a change notice reloaded the folder";
  EXPECT_EQ(w->itemLabel[0]->Text(), "63 items");
  // What the updates show is what a reload of the folder shows.
  const std::vector<std::string> updated = Rows(w);
  Show(w, FolderItem(dir));
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells(); }));
  EXPECT_EQ(updated, Rows(w));
}

// After a copy the browser shows its folder again; a row the user clicked meanwhile stays
// the selected one.
TEST_F(Browser, ARefreshAfterACopyKeepsTheRowTheUserSelectedMeanwhile) {
  const std::string dir = testsupport::MakeTempDir("refresh");
  ::mkdir((dir + "/Archive").c_str(), 0755);
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) Write(dir + "/" + n);
  class BrowserWin* w = Open();
  Activate(w);
  Show(w, FolderItem(dir));
  ClickRow(w, "a.txt");
  ASSERT_EQ(SelectedName(w), "a.txt");
  const uint64_t before = w->DisplayGeneration();
  platform::Array<FolderItem> items;
  items.Append(FolderItem(dir + "/a.txt"));
  FileCommands()->DoCopy(items, FolderItem(dir + "/Archive"), true);
  ASSERT_TRUE(WaitFor([&] { return !FileCommands()->CopyEngineBusy() && !App()->working; }));
  ClickRow(w, "c.txt");
  ASSERT_TRUE(WaitFor([&] { return w->DisplayGeneration() > before && !w->Listing(); }));
  EXPECT_EQ(SelectedName(w), "c.txt");
  EXPECT_EQ(w->lb->SelCount(), 1);
}

TEST_F(Browser, SortsByEveryColumnBothWaysWithSizesAsNumbers) {
  const std::string dir = testsupport::MakeTempDir("sort");
  Write(dir + "/b-small", std::string(900, 'x'));
  Write(dir + "/A-middle", std::string(2048, 'x'));
  Write(dir + "/c-big", std::string(1 << 20, 'x'));
  ::mkdir((dir + "/d-folder").c_str(), 0755);
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (dir + "/c-big").c_str(), times, 0);
  times[1].tv_sec = 1100000000;
  ::utimensat(AT_FDCWD, (dir + "/b-small").c_str(), times, 0);
  times[1].tv_sec = 1200000000;
  ::utimensat(AT_FDCWD, (dir + "/A-middle").c_str(), times, 0);
  ::utimensat(AT_FDCWD, (dir + "/d-folder").c_str(), times, 0);
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  using V = std::vector<std::string>;
  // By name first, ignoring case.
  EXPECT_EQ(Column(w, 1), (V{"A-middle", "b-small", "c-big", "d-folder"}));
  w->_BrowserSortbyName_Action();
  EXPECT_EQ(Column(w, 1), (V{"d-folder", "c-big", "b-small", "A-middle"}));
  w->_BrowserSortbyName_Action();
  EXPECT_EQ(Column(w, 1), (V{"A-middle", "b-small", "c-big", "d-folder"}));
  // By size, through the byte counts: the folder counts as 0.
  w->_BrowserSortbySize_Action();
  const V bySizeOne = Column(w, 1);
  w->_BrowserSortbySize_Action();
  const V bySizeTwo = Column(w, 1);
  const V up{"d-folder", "b-small", "A-middle", "c-big"};
  const V down{"c-big", "A-middle", "b-small", "d-folder"};
  EXPECT_TRUE((bySizeOne == up && bySizeTwo == down) || (bySizeOne == down && bySizeTwo == up));
  // By modification date, ties (A-middle and d-folder) keep their order.
  w->_BrowserSortbyModifiedDate_Action();
  const V byDateOne = Column(w, 1);
  w->_BrowserSortbyModifiedDate_Action();
  const V byDateTwo = Column(w, 1);
  EXPECT_TRUE(byDateOne.front() == "c-big" || byDateTwo.front() == "c-big");
  // A header press on Size sorts by bytes and alternates.
  w->lb->SetHeadingIndex(4);
  EXPECT_EQ(w->lb->HeadingIndex(), 8);
  // A press on the icon column leaves no sort column.
  w->lb->SetHeadingIndex(0);
  EXPECT_EQ(w->lb->HeadingIndex(), -1);
  // Type/Creator is text.
  w->_BrowserSortbyTypeCreator_Action();
  EXPECT_EQ(w->lb->HeadingIndex(), 3);
  // The cells that need a look inside the items arrive after the rows.
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells(); }));
  for (int32_t r = 0; r < w->lb->ListCount(); ++r) {
    if (w->lb->Cell(r, 1) == "d-folder") {
      EXPECT_EQ(w->lb->Cell(r, 4), "0 items");
    }
    if (w->lb->Cell(r, 1) == "c-big") {
      EXPECT_EQ(w->lb->Cell(r, 3), "text/plain");
    }
  }
  const std::string png = PngPath("browser-folder.png");
  EXPECT_TRUE(testsupport::GrabToPng(*w, png));
}

// Size and Modified sort by the exact bytes and seconds kept beside them; clicked, their own
// headings carry the sort arrow, turned at each click as the order turns.
TEST_F(Browser, TheSortArrowIsOnTheSizeAndModifiedHeadingsWhenClicked) {
  const std::string dir = testsupport::MakeTempDir("arrow");
  Write(dir + "/small", std::string(10, 'x'));
  Write(dir + "/big", std::string(5000, 'x'));
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (dir + "/small").c_str(), times, 0);
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  Activate(w);
  auto* header = static_cast<QTableView*>(w->lb->Widget())->horizontalHeader();
  const auto clickHeading = [&](int column) {
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(WaitFor([&] { return !w->lb->Sorting(); }));
  };
  struct Case {
    int heading, sortColumn;
  } cases[] = {{4, 8}, {5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    ASSERT_GT(header->sectionSize(c.heading), 0) << "the column is shown";
    clickHeading(c.heading);
    EXPECT_EQ(w->lb->HeadingIndex(), c.sortColumn);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), c.heading);
    const Qt::SortOrder first = header->sortIndicatorOrder();
    const std::vector<std::string> order = Column(w, 1);
    clickHeading(c.heading);
    EXPECT_EQ(header->sortIndicatorSection(), c.heading);
    EXPECT_NE(header->sortIndicatorOrder(), first);
    EXPECT_EQ(Column(w, 1), (std::vector<std::string>(order.rbegin(), order.rend())));
  }
}

TEST_F(Browser, SpecialFolderJumpsAreDeferredAndHomeIsTheHomeVariable) {
  // Home is $HOME itself, never worked out from the Desktop folder.
  const std::string home = std::getenv("HOME");
  const std::string desktop = testsupport::MakeTempDir("elsewhere") + "/MyDesk";
  ::mkdir(desktop.c_str(), 0755);
  const std::string dirs = testsupport::TestRoot() + "/xdg-config";
  ::mkdir(dirs.c_str(), 0755);
  Write(dirs + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldConfig ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", dirs.c_str(), 1);
  Write(home + "/at-home.txt");
  class BrowserWin* w = Open();
  w->ShowSpecialFolder("H");
  // The jump waits 200 ms; a second request within it replaces the first.
  w->ShowSpecialFolder("D");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->CurrDirectory.IsNil() && w->CurrDirectory.Path() == desktop; }));
  w->ShowSpecialFolder("h");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->CurrDirectory.IsNil() && w->CurrDirectory.Path() == home; }));
  EXPECT_EQ(Names(w).count("at-home.txt"), 1u);
  w->HandleCommandShift("C");
  EXPECT_TRUE(w->CurrDirectory.IsNil());
  if (oldConfig) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(Browser, OwnIconsArriveAfterTheRows) {
  Prefs::ShortPrefs(PrefIndex::kBrowserIconsShort) = 1;  // each item's own icon
  const std::string dir = testsupport::MakeTempDir("icons");
  Write(dir + "/page.html", "<html></html>");
  ::mkdir((dir + "/Folder").c_str(), 0755);
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells(); }));
  for (int32_t r = 0; r < w->lb->ListCount(); ++r) EXPECT_FALSE(w->lb->RowPicture(r).IsNil()) << r;
}

TEST_F(Browser, KeysInTheListCycleVolumesGoUpAndSelectTheFirstRow) {
  const std::string dir = testsupport::MakeTempDir("keys");
  ::mkdir((dir + "/inner").c_str(), 0755);
  Write(dir + "/inner/x");
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir + "/inner"));
  QWidget* list = w->lb->Widget();
  ASSERT_NE(list, nullptr);
  // Ctrl-Up (Command-Up) shows the enclosing folder with the folder we came from selected.
  QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->CurrDirectory.IsNil() && w->CurrDirectory.Path() == dir; }));
  EXPECT_EQ(SelectedName(w), "inner");
  // Down with nothing selected selects the first row.
  w->lb->SetListIndex(-1);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(w->lb->ListIndex(), 0);
  // Tab shows a volume (the next one), never moving the focus away.
  QTest::keyClick(list, Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([&] { return !w->Listing(); }));
  ASSERT_FALSE(w->CurrDirectory.IsNil());
  EXPECT_TRUE(w->CurrDirectory.IsVolumeRoot() || w->CurrDirectory.Path() == "/");
}

// A folder long enough for the list to sort on a worker: the first row by name is the one
// selected once the listing is complete, the cells that come late land in their own rows
// although the rows moved meanwhile, and a press on the Name heading reverses the rows
// with the selection kept.
TEST_F(Browser, ALongFolderSortedOnAWorkerSelectsAndFillsTheRightRows) {
  const std::string dir = testsupport::MakeTempDir("long");
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; ++i) {
    // Numbered against the name order, so that the listing's order is not the sorted one.
    char name[32];
    std::snprintf(name, sizeof name, "/f%05d.%s", (i * 7919) % kFiles, i % 2 ? "png" : "txt");
    Write(dir + name);
  }
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  ASSERT_EQ(w->lb->ListCount(), kFiles);
  EXPECT_FALSE(w->lb->Sorting());
  EXPECT_EQ(w->lb->ListIndex(), 0);
  EXPECT_EQ(SelectedName(w), w->lb->Cell(0, 1));
  const std::vector<std::string> names = Column(w, 1);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  ASSERT_TRUE(WaitFor([&] { return !w->FillingCells(); }));
  auto typesMatch = [&] {
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) {
      const std::string name = w->lb->Cell(r, 1), type = w->lb->Cell(r, 3);
      if (type != (name.ends_with(".png") ? "image/png" : "text/plain")) return ::testing::AssertionFailure() << name << ": " << type;
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(typesMatch());

  Activate(w);
  QWidget* list = w->lb->Widget();
  const std::string selected = SelectedName(w);
  auto* header = static_cast<QTableView*>(list)->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(w->lb->Sorting());
  ASSERT_TRUE(WaitFor([&] { return !w->lb->Sorting(); }));
  const std::vector<std::string> reversed = Column(w, 1);
  EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
  EXPECT_EQ(SelectedName(w), selected);
  EXPECT_EQ(w->lb->ListIndex(), kFiles - 1);
  EXPECT_TRUE(typesMatch());
}

// The rows of a long folder are on screen while the list still sorts them on a worker, and
// the listing is finished only after: a double-click on a folder's row then is not lost.
TEST_F(Browser, ADoubleClickOnARowShownBeforeItsListingIsFinishedOpensIt) {
  const std::string dir = testsupport::MakeTempDir("early");
  for (int i = 0; i < 20000; ++i) Write(dir + "/f" + std::to_string((i * 7919) % 20000) + ".txt");
  ::mkdir((dir + "/Papers").c_str(), 0755);
  class BrowserWin* w = Open();
  // From an empty folder, where Open has nothing to act on.
  Show(w, FolderItem(testsupport::MakeTempDir("empty")));
  Activate(w);
  w->ShowDirectory(FolderItem(dir));
  // The sort's result is not taken before the look at the list.
  PassByPassUntil([&] { return w->lb->Sorting() || !w->Listing(); });
  ASSERT_TRUE(w->lb->Sorting()) << "the list never sorted on a worker";
  // Until the sort's result is taken on the GUI thread, the listing cannot finish.
  ASSERT_TRUE(w->Listing());
  int32_t row = -1;
  for (int32_t r = 0; r < w->lb->ListCount() && row < 0; ++r)
    if (w->lb->Cell(r, 1) == "Papers") row = r;
  ASSERT_GE(row, 0);
  w->lb->ScrollRowIntoView(row);
  testsupport::DoubleClickRow(*w->lb, row);
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/Papers"; }))
      << "shown: " << w->CurrDirectory.Path();
}

// A volume mounted while a folder opened by a double-click is still being listed: the
// browser stays on that folder, and does not go back to the one it showed before.
TEST_F(Browser, AVolumeMountedWhileAFolderIsListedKeepsThatFolder) {
  if (!testsupport::InPrivateMountNamespace()) return testsupport::RerunInPrivateMountNamespace();
  const std::string dir = testsupport::MakeTempDir("mountwhile");
  const std::string papers = dir + "/Papers", at = dir + "/stick";
  ASSERT_EQ(::mkdir(papers.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
  // Long enough that its listing takes many passes of the event loop, a sort on a worker among them.
  for (int i = 0; i < 20000; ++i) Write(papers + "/f" + std::to_string(i) + ".txt");
  Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = -1;
  App()->InitMyHotKey(0);  // listens for the system's volume notices
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  Activate(w);
  const int32_t volumes = w->VolMenu->ListCount();
  int32_t row = -1;
  for (int32_t r = 0; r < w->lb->ListCount(); ++r)
    if (w->lb->Cell(r, 1) == "Papers") row = r;
  ASSERT_GE(row, 0);
  testsupport::DoubleClickRow(*w->lb, row);
  ASSERT_TRUE(w->Listing());
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // The notice is taken (the volume pop-up lists the new volume) while Papers is listed.
  ASSERT_TRUE(PassByPassUntil([&] { return w->VolMenu->ListCount() > volumes || !w->Listing(); }));
  ASSERT_GT(w->VolMenu->ListCount(), volumes) << "the volume's notice never came";
  ASSERT_TRUE(w->Listing()) << "Papers was listed before the volume's notice came";
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->ReloadPending(); }));
  EXPECT_EQ(w->CurrDirectory.Path(), papers);
  EXPECT_EQ(w->lb->ListCount(), 20000);
  EXPECT_EQ(w->folderMenu->List(w->folderMenu->ListIndex()), "Papers");
}

// A volume mounted while the last row of the folder shown is selected: the folder is listed
// again with that row selected, the one a Trash would then act on.
TEST_F(Browser, AVolumeMountedKeepsTheLastRowSelected) {
  if (!testsupport::InPrivateMountNamespace()) return testsupport::RerunInPrivateMountNamespace();
  const std::string dir = testsupport::MakeTempDir("mountlast");
  const std::string at = dir + "/stick";
  ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
  Write(dir + "/a.txt");
  Write(dir + "/zebra.txt");
  Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = -1;
  App()->InitMyHotKey(0);  // listens for the system's volume notices
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  Activate(w);
  ASSERT_EQ(w->lb->ListCount(), 3);
  const int32_t last = w->lb->ListCount() - 1;
  ASSERT_EQ(w->lb->Cell(last, 1), "zebra.txt");
  testsupport::ClickRow(*w->lb, last);
  ASSERT_EQ(SelectedName(w), "zebra.txt");
  const int32_t volumes = w->VolMenu->ListCount();
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  ASSERT_TRUE(WaitFor([&] { return w->VolMenu->ListCount() > volumes; })) << "the volume's notice never came";
  EXPECT_EQ(SelectedName(w), "zebra.txt");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && !w->ReloadPending(); }));
  EXPECT_EQ(SelectedName(w), "zebra.txt");
  EXPECT_EQ(w->lb->SelCount(), 1);
}

// A change among a few rows has the folder shown listed again a moment later, with its
// selection kept. A folder opened by a double-click before that comes is listed instead:
// it selects its own first row, not the names that were selected in the folder before.
TEST_F(Browser, AFolderOpenedWhileAReloadOfTheOneBeforeWaitsSelectsItsOwnFirstRow) {
  const std::string dir = testsupport::MakeTempDir("reload");
  class BrowserWin* w = nullptr;
  int32_t papers = -1;
  ASSERT_NO_FATAL_FAILURE(ShowPapersAndTwoFilesThenAddOne(dir, &w, &papers));
  testsupport::DoubleClickRow(*w->lb, papers);
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/Papers"; }))
      << "shown: " << w->CurrDirectory.Path();
  EXPECT_EQ(SelectedName(w), "notes.txt");
  EXPECT_FALSE(w->ReloadPending());
}

// A change in the folder shown has it listed again, and the listing begins between the two
// clicks of a double-click on a folder's row: the second click finds the list empty. The
// folder the first click selected opens once the rows are back.
TEST_F(Browser, AFolderDoubleClickedAsTheFolderShownIsListedAgainOpens) {
  const std::string dir = testsupport::MakeTempDir("between");
  class BrowserWin* w = nullptr;
  int32_t papers = -1;
  ASSERT_NO_FATAL_FAILURE(ShowPapersAndTwoFilesThenAddOne(dir, &w, &papers));
  QWidget* viewport = static_cast<QAbstractItemView*>(w->lb->Widget())->viewport();
  const QPoint at = testsupport::RowCentre(*w->lb, papers);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  ASSERT_EQ(SelectedName(w), "Papers");
  ASSERT_TRUE(PassByPassUntil([&] { return w->Listing(); }));
  ASSERT_EQ(w->lb->ListCount(), 0) << "the rows were back before the second click";
  // The second click of the double-click, as the window system gives it.
  QMouseEvent second(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(viewport, &second);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/Papers"; }))
      << "shown: " << w->CurrDirectory.Path();
  EXPECT_EQ(Names(w), (std::set<std::string>{"notes.txt"}));
}

// The rows of a changed entry are made on a worker while the Computer view is chosen: what
// the worker made is for the folder shown before, and the view shows the volumes alone.
TEST_F(Browser, TheComputerViewChosenWhileChangedRowsAreMadeShowsOnlyTheVolumes) {
  const std::string dir = testsupport::MakeTempDir("changed");
  for (int i = 0; i < 12; ++i) Write(dir + "/f" + std::to_string(i) + ".txt");
  class BrowserWin* w = Open();
  Show(w, FolderItem(dir));
  Activate(w);
  ASSERT_EQ(w->lb->ListCount(), 12);
  // One new entry among twelve rows: its row alone is made, on a worker.
  Write(dir + "/new.txt");
  // The rows it made are not taken before the look.
  ASSERT_TRUE(PassByPassUntil([&] { return w->UpdatingRows() || w->lb->ListCount() > 12; }));
  ASSERT_TRUE(w->UpdatingRows()) << "the new row came in on the pass that noticed the change";
  QTest::keyClick(w->lb->Widget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(w->CurrDirectory.IsNil()) << "the Computer view was not shown";
  // Whatever the worker hands over is in once it has ended.
  ASSERT_TRUE(WaitFor([&] { return !w->UpdatingRows(); }));
  for (int32_t r = 0; r < w->lb->ListCount(); ++r)
    EXPECT_EQ(w->lb->Cell(r, 7).rfind("-", 0), 0u) << "row " << r << " is " << w->lb->Cell(r, 1);
  EXPECT_EQ(w->folderMenu->List(0), "Computer");
}

TEST(ListBoxSorting, KeysGiveTheTextOrderExactNumbersAndStableTies) {
  platform::Window window;
  auto* list = window.Add<platform::ListBox>();
  list->SetColumnCount(3);
  list->SetColumnCompareMode(1, platform::ListBox::ColumnCompare::Number);
  // 2^53 + 1 and 2^53 are one number as doubles, two as 64-bit integers.
  list->AddRows({{"b", "9007199254740993", "0"},
                 {"B", "9007199254740992", "1"},
                 {"\xc3\xa9", "", "2"},
                 {"a", "12", "3"},
                 {"\xff", "-5", "4"}});
  auto order = [&](int32_t) {
    std::string s;
    for (int32_t r = 0; r < list->ListCount(); ++r) s += list->Cell(r, 2);
    return s;
  };
  list->SetHeadingIndex(1);
  EXPECT_EQ(order(1), "42310");  // "" reads as 0
  list->SetColumnSortDirection(1, -1);
  list->Sort();
  EXPECT_EQ(order(1), "01324");
  // Text: case ignored ("b" and "B" tie and keep their order), é after the ASCII
  // letters, a stray byte last.
  list->SetColumnSortDirection(0, 1);
  list->SetHeadingIndex(0);
  EXPECT_EQ(order(0), "30124");
  // The same as the pairwise text comparison the list uses without keys.
  platform::ListBox::ColumnCompare how = list->ColumnCompareMode(0);
  EXPECT_EQ(how, platform::ListBox::ColumnCompare::Event);
  list->CompareRows = [](int32_t, int32_t, int32_t, int32_t&) { return false; };
  list->Sort();
  EXPECT_EQ(order(0), "30124");
  window.Close();
}

TEST(ListBoxSorting, LongListsSortByKeysAsByThePairwiseComparison) {
  platform::Window window;
  auto* keyed = window.Add<platform::ListBox>();
  auto* paired = window.Add<platform::ListBox>();
  std::vector<std::vector<std::string>> rows;
  uint32_t seed = 12345;
  const char* pieces[] = {"a", "B", "\xc3\xa9", "\xc3\x89", "z", "Z", "1", "\xff", "."};
  for (int i = 0; i < 25000; ++i) {
    std::string name;
    for (int k = 0; k < 6; ++k) {
      seed = seed * 1103515245u + 12345u;
      name += pieces[(seed >> 16) % 9];
    }
    rows.push_back({name, std::to_string(i)});
  }
  for (auto* l : {keyed, paired}) {
    l->SetColumnCount(2);
    l->AddRows(rows);
  }
  keyed->SetColumnCompareMode(0, platform::ListBox::ColumnCompare::Text);
  paired->CompareRows = [](int32_t, int32_t, int32_t, int32_t&) { return false; };
  keyed->SetHeadingIndex(0);
  paired->SetHeadingIndex(0);
  // A list this long sorts by keys on a worker.
  ASSERT_TRUE(WaitFor([&] { return !keyed->Sorting(); }));
  EXPECT_FALSE(paired->Sorting());
  for (int32_t r = 0; r < keyed->ListCount(); ++r) ASSERT_EQ(keyed->Cell(r, 1), paired->Cell(r, 1)) << r;
  window.Close();
}

}  // namespace
