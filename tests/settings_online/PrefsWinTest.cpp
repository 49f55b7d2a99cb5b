// The preferences window: each tab from and to the settings, stored values out of range,
// the hot-key capture, and what closing does to the browser and the hot key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/CheckBox.h"
#include "platform/Exceptions.h"
#include "platform/KeyCodes.h"
#include "platform/RadioButton.h"
#include "platform/TabPanel.h"
#include "platform/Window.h"
#include "settings_online/BugReportWin.h"
#include "settings_online/OnlineFixture.h"
#include "settings_online/UpdateCheckPopupMenu.h"
#include "settings_online/prefsWin.h"
#include "support/TestEnvironment.h"
#include "support/WindowTestSupport.h"
#include "widgets/KeyList.h"

namespace {

using online_test::OnlineTest;
using online_test::WaitFor;
using Prefs::BoolPrefs;
using Prefs::ShortPrefs;
using Prefs::StringPrefs;

struct PrefsWin : OnlineTest {
  void TearDown() override {
    Prefs::ShortPrefs.ResizeTo(Prefs::kShortUbound);
    Prefs::BoolPrefs.ResizeTo(Prefs::kBoolUbound);
    OnlineTest::TearDown();
  }
  // The preferences window, shown and in front, taking the user's clicks and keys.
  static class prefsWin* Open() {
    class prefsWin* w = prefsWin();
    QApplication::processEvents();  // the Open event
    w->Activate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
    return w;
  }
  static void Click(platform::Control* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton); }
  // A click on the tab's title.
  static void ShowTab(class prefsWin* w, int32_t tab) {
    QTabBar* bar = qobject_cast<QTabWidget*>(w->tp->Widget())->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    EXPECT_EQ(w->tp->Value(), tab);
  }
  // Closed as the user closes it, with the File menu's shortcut.
  static void CloseByKey(class prefsWin* w) {
    QTest::keyClick(w->Widget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return online_test::OpenCount<class prefsWin>() == 0; }));
  }
  // An open browser showing `folder`, its listing done.
  static class BrowserWin* BrowserOn(const std::string& folder) {
    class BrowserWin* b = BrowserWin();
    EXPECT_TRUE(WaitFor([&] { return b->WinIsOpen && !b->Listing(); }));
    b->ShowDirectory(platform::FolderItem(folder), platform::FolderItem());
    EXPECT_TRUE(WaitFor([&] { return !b->Listing() && !b->FillingCells(); }));
    return b;
  }
  // A folder of three files, under the test's temporary folder, which is a system
  // folder: the browser lists it with UNIX items shown.
  static std::string Folder() {
    BoolPrefs(PrefIndex::kShowUnixBool) = true;
    const std::string dir = testsupport::MakeTempDir("shown");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(dir + "/" + name) << name;
    return dir;
  }
};

TEST_F(PrefsWin, TabsShowTheDefaultsAndStoreEveryChange) {
  class prefsWin* w = Open();
  EXPECT_EQ(w->Title(), "Tallowfen Preferences");
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 100);
  EXPECT_EQ(w->tp->Value(), 0);
  EXPECT_TRUE(w->genRB[1]->Value());
  EXPECT_EQ(w->AutoUpdateCheckPM->ListIndex(), 0);

  Click(w->genRB[3]);
  EXPECT_EQ(ShortPrefs(9), 3);
  // The pop-up, chosen from by keys: two rows down.
  w->AutoUpdateCheckPM->SetFocus();
  QTest::keyClick(w->AutoUpdateCheckPM->Widget(), Qt::Key_Down);
  QTest::keyClick(w->AutoUpdateCheckPM->Widget(), Qt::Key_Down);
  EXPECT_EQ(ShortPrefs(36), 2);

  ShowTab(w, 1);
  EXPECT_EQ(w->ef->Text(), "\\");
  EXPECT_TRUE(w->LaunchKeyCB[1]->Value());
  EXPECT_FALSE(w->LaunchKeyCB[2]->Value());
  Click(w->LaunchKeyCB[3]);
  EXPECT_TRUE(BoolPrefs(3));

  ShowTab(w, 2);
  EXPECT_FALSE(w->columnsCB[0]->Value());
  EXPECT_TRUE(w->columnsCB[1]->Value() && w->columnsCB[2]->Value() && w->columnsCB[3]->Value());
  EXPECT_FALSE(w->browserCB[0]->Value() || w->browserCB[1]->Value());
  EXPECT_TRUE(w->FileIconRB[0]->Value());
  Click(w->columnsCB[0]);
  Click(w->browserCB[1]);
  Click(w->FileIconRB[1]);
  EXPECT_TRUE(BoolPrefs(8));
  EXPECT_TRUE(BoolPrefs(6));
  EXPECT_EQ(ShortPrefs(19), 1);
  w->Close();
}

TEST_F(PrefsWin, StoredValuesOutOfRangeAreClampedToTheirDefaults) {
  ShortPrefs(20) = 5;
  ShortPrefs(21) = 10;
  ShortPrefs(9) = 2;
  ShortPrefs(36) = 9;
  ShortPrefs(19) = -1;
  class prefsWin* w = Open();
  EXPECT_EQ(ShortPrefs(20), 20);
  EXPECT_EQ(ShortPrefs(21), 40);
  EXPECT_EQ(w->Left(), 20);
  EXPECT_EQ(w->Top(), 40);
  EXPECT_EQ(ShortPrefs(9), 1);
  EXPECT_TRUE(w->genRB[1]->Value());
  EXPECT_EQ(ShortPrefs(36), 0);
  EXPECT_EQ(w->AutoUpdateCheckPM->ListIndex(), 0);
  ShowTab(w, 2);
  EXPECT_EQ(ShortPrefs(19), 0);
  EXPECT_TRUE(w->FileIconRB[0]->Value());
  w->Close();
}

TEST_F(PrefsWin, HotKeyCaptureReadsTheKeyOfTheEvent) {
  class prefsWin* w = Open();
  ShowTab(w, 1);
  QWidget* field = w->ef->Widget();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int32_t code;
    std::string name;
  };
  const Case cases[] = {
      {Qt::Key_K, Qt::NoModifier, 40, "K"},
      {Qt::Key_5, Qt::KeypadModifier, 87, "KP 5"},
      {Qt::Key_F5, Qt::NoModifier, 96, ""},  // from 95 on: a beep and no name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(field, c.key, c.mods);
    EXPECT_EQ(ShortPrefs(10), c.code);
    EXPECT_EQ(StringPrefs(10), c.name);
    EXPECT_EQ(w->ef->Text(), c.name);
  }
  // On X11 the event carries the physical key's X key code: the table maps it (evdev 37
  // is the K position), whatever character the layout gives it.
  QKeyEvent physical(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, 37 + platform::kX11KeycodeOffset, 0, 0,
                     QStringLiteral("j"));
  QApplication::sendEvent(field, &physical);
  EXPECT_EQ(ShortPrefs(10), 40);
  EXPECT_EQ(platform::VirtualKeyToEvdev(40), 37);  // and back, for the grab
  // Naming the codes back: the key table both ways.
  EXPECT_EQ(prefsWin::KeyName(40), "K");
  EXPECT_EQ(prefsWin::KeyName(87), "KP 5");

  // A modifier held: the alert, nothing stored.
  ShortPrefs(10) = 40;
  StringPrefs(10) = "K";
  online_test::AlertRecorder alerts;
  QTest::keyClick(field, Qt::Key_J, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return !alerts.texts.empty(); }));
  EXPECT_EQ(alerts.texts[0], "Type any key other than modifier keys.");
  EXPECT_EQ(ShortPrefs(10), 40);
  EXPECT_EQ(StringPrefs(10), "K");

  // Backspace edits the field only; showing the tab again shows the stored name.
  w->ef->SetText("K");
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(w->ef->Text(), "");
  EXPECT_EQ(ShortPrefs(10), 40);
  ShowTab(w, 0);
  ShowTab(w, 1);
  EXPECT_EQ(w->ef->Text(), "K");
  w->Close();
}

// The key is stored by its place on the keyboard; the field names it as the layout in use
// labels that place, whatever name was stored with it.
TEST_F(PrefsWin, TheHotKeyIsNamedAsTheLayoutInUseLabelsIt) {
  ShortPrefs(PrefIndex::kHotKeyCodeShort) = PrefIndex::kDefaultHotKeyCode;
  StringPrefs(PrefIndex::kHotKeyNameString) = PrefIndex::kDefaultHotKeyName;
  struct Case {
    const char* layout;
    const char* shown;
  } cases[] = {{"de", "#"}, {"us", "\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    setenv("XKB_DEFAULT_LAYOUT", c.layout, 1);
    // As the system reports a change of layout.
    QEvent change(QEvent::KeyboardLayoutChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    class prefsWin* w = Open();
    ShowTab(w, 1);
    EXPECT_EQ(w->ef->Text(), c.shown);
    w->Close();
  }
}

TEST_F(PrefsWin, BrowserRefreshDecisionTable) {
  using R = prefsWin::BrowserRefresh;
  struct Case {
    prefsWin::RefreshFacts f;
    R expected;
  };
  auto facts = [](bool open, int32_t iconNow, bool invisNow, bool unixNow, bool hasFolder, bool visible) {
    prefsWin::RefreshFacts f;
    f.browserOpen = open;
    f.iconNow = iconNow;
    f.invisNow = invisNow;
    f.unixNow = unixNow;
    f.unixThen = true;  // noted at opening: UNIX files shown
    f.hasFolder = hasFolder;
    f.folderVisible = visible;
    return f;
  };
  const Case cases[] = {
      {facts(true, 0, false, true, true, true), R::None},            // nothing changed
      {facts(false, 1, true, false, true, true), R::None},           // no browser: none is made
      {facts(true, 1, false, true, false, true), R::ShowComputer},   // icons changed, Computer view
      {facts(true, 1, false, true, true, true), R::ShowFolder},      // icons changed, visible folder
      {facts(true, 1, false, true, true, false), R::ShowComputer},   // invisible folder, invisibles off
      {facts(true, 0, true, true, true, false), R::ShowFolder},      // invisibles turned on
      {facts(true, 0, false, false, true, true), R::ShowComputer},   // UNIX files turned off
      {[&] {  // a column turned on: its texts are listed
         auto f = facts(true, 0, false, true, true, true);
         f.columnTurnedOn = true;
         return f;
       }(),
       R::ShowFolder},
      {[&] {  // ... also while UNIX files stay hidden, as they are at first
         auto f = facts(true, 0, false, false, true, true);
         f.unixThen = false;
         f.columnTurnedOn = true;
         return f;
       }(),
       R::ShowFolder},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(prefsWin::RefreshDecision(cases[i].f), cases[i].expected) << "case " << i;
}

// A place stored on a larger screen, or off every screen, opens the window on the 1440 by
// 900 screen as the main windows are put back: its whole height on the screen, its title
// bar within reach, and at least a hand's breadth of its width.
TEST_F(PrefsWin, AStoredPlaceOffTheScreenOpensTheWindowOnIt) {
  struct Case {
    int32_t left, top;
  } cases[] = {{1396, 892}, {9000, 7000}, {-2000, 300}, {100, 880}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    ShortPrefs(PrefIndex::kPrefsWinLeftShort) = c.left;
    ShortPrefs(PrefIndex::kPrefsWinTopShort) = c.top;
    class prefsWin* w = Open();
    const auto across = [w] { return std::min(w->Left() + w->Width(), 1440) - std::max(w->Left(), 0); };
    EXPECT_TRUE(WaitFor([&] { return w->Top() >= 0 && w->Top() + w->Height() <= 900 && across() >= 10; }))
        << "at " << w->Left() << "," << w->Top() << ", " << w->Width() << "x" << w->Height();
    w->Close();
  }
}

TEST_F(PrefsWin, ClosingStoresThePlaceUpdatesTheBrowserAndRegistersTheHotKey) {
  class BrowserWin* browser = BrowserOn(Folder());
  const std::string widths = browser->lb->ColumnWidths();
  const uint64_t displays = browser->DisplayGeneration();
  class prefsWin* w = Open();
  ShowTab(w, 2);
  Click(w->columnsCB[2]);
  Click(w->columnsCB[2]);  // off and on again: the columns stay
  Click(w->FileIconRB[1]);
  w->SetLeft(300);
  ShortPrefs(10) = -1;  // no hot key: registering it anew does nothing
  CloseByKey(w);
  EXPECT_EQ(ShortPrefs(20), 300);
  EXPECT_EQ(browser->lb->ColumnWidths(), widths);
  // The icons changed: the same folder is listed again.
  EXPECT_TRUE(WaitFor([&] { return browser->DisplayGeneration() > displays && !browser->Listing(); }));
  EXPECT_FALSE(browser->CurrDirectory.IsNil());
}

TEST_F(PrefsWin, AFailingStepOfClosingDoesNotStopTheOthers) {
  class BrowserWin* browser = BrowserOn(Folder());
  const uint64_t displays = browser->DisplayGeneration();
  class prefsWin* w = Open();
  ShowTab(w, 2);
  Click(w->FileIconRB[1]);
  TheApp()->HotKey = nullptr;
  ShortPrefs(10) = 40;
  // Storing the window's place fails: its settings are missing. The failure is reported
  // in a bug report; Cancel it.
  Prefs::ShortPrefs.ResizeTo(PrefIndex::kPrefsWinLeftShort - 1);
  testsupport::WhenModal<BugReportWin>([](BugReportWin& b) { b.CancelBtn->Push(); });
  CloseByKey(w);
  Prefs::ShortPrefs.ResizeTo(Prefs::kShortUbound);
  // The browser was refreshed and the hot key registered anew all the same (it may not
  // be grabbed on this display).
  EXPECT_TRUE(WaitFor([&] { return browser->DisplayGeneration() > displays; }));
  EXPECT_TRUE(TheApp()->HotKey);
}

TEST_F(PrefsWin, AFillThatFailsLeavesTheControlsStoring) {
  class prefsWin* w = Open();
  Prefs::BoolPrefs.ResizeTo(10);  // the last column's setting is missing: filling the tab fails
  testsupport::WhenModal<BugReportWin>([](BugReportWin& b) { b.CancelBtn->Push(); });
  ShowTab(w, 2);
  Prefs::BoolPrefs.ResizeTo(Prefs::kBoolUbound);
  Click(w->columnsCB[0]);
  EXPECT_TRUE(BoolPrefs(8));
  Click(w->browserCB[0]);
  EXPECT_TRUE(BoolPrefs(5));
  w->Close();
}

// A column turned on shows, with its texts in every row; one turned off goes.
TEST_F(PrefsWin, AChangedColumnSetUpdatesAnOpenBrowser) {
  BoolPrefs(PrefIndex::kColumnSizeBool) = false;
  class BrowserWin* browser = BrowserOn(Folder());
  constexpr int32_t kSize = 4, kModified = 5;
  ASSERT_EQ(browser->lb->ColumnWidthActual(kSize), 0);
  ASSERT_GT(browser->lb->ColumnWidthActual(kModified), 0);
  class prefsWin* w = Open();
  ShowTab(w, 2);
  Click(w->columnsCB[2]);  // Size on
  Click(w->columnsCB[3]);  // Modified off
  ShortPrefs(10) = -1;
  CloseByKey(w);
  EXPECT_GT(browser->lb->ColumnWidthActual(kSize), 0);
  EXPECT_EQ(browser->lb->ColumnWidthActual(kModified), 0);
  ASSERT_TRUE(WaitFor([&] {
    if (browser->Listing() || browser->RowCount() != 3) return false;
    for (int32_t r = 0; r < 3; ++r)
      if (browser->lb->Cell(r, kSize).empty()) return false;
    return true;
  })) << "the Size column stayed empty";
  EXPECT_EQ(browser->lb->Cell(0, kSize), "5 bytes");
}

}  // namespace
