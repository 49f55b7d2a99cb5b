// The preferences window: each tab from and to the settings, stored values out of range,
// the hot-key capture, and what closing does to the browser and the hot key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "core/Prefs.h"
#include "platform/Window.h"
#include "platform/Exceptions.h"
#include "platform/KeyCodes.h"
#include "settings_online/BugReportWin.h"
#include "settings_online/OnlineFixture.h"
#include "settings_online/UpdateCheckPopupMenu.h"
#include "settings_online/prefsWin.h"
#include "support/WindowTestSupport.h"

namespace {

using online_test::OnlineTest;
using online_test::WaitFor;
using Prefs::BoolPrefs;
using Prefs::ShortPrefs;
using Prefs::StringPrefs;

struct PrefsWin : OnlineTest {
  // What closing asked of the browser.
  int columnUpdates = 0, computerViews = 0, folderShows = 0;
  bool browserOpen = false;
  prefsWin::BrowserLink saved;

  void SetUp() override {
    OnlineTest::SetUp();
    saved = prefsWin::Browser();
    auto& b = prefsWin::Browser();
    b.isOpen = [this] { return browserOpen; };
    b.currentFolder = [] { return platform::FolderItem(std::string("/tmp")); };
    b.setColumns = [this] { ++columnUpdates; };
    b.showComputer = [this] { ++computerViews; };
    b.showFolder = [this](const platform::FolderItem&) { ++folderShows; };
  }
  void TearDown() override {
    prefsWin::Browser() = saved;
    OnlineTest::TearDown();
  }
  static class prefsWin* Open() {
    class prefsWin* w = prefsWin();
    QApplication::processEvents();  // the Open event
    return w;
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

  w->genRB[3]->SetValue(true);
  EXPECT_EQ(ShortPrefs(9), 3);
  w->AutoUpdateCheckPM->SetListIndex(2);
  EXPECT_EQ(ShortPrefs(36), 2);

  w->init(1);
  EXPECT_EQ(w->ef->Text(), "\\");
  EXPECT_TRUE(w->LaunchKeyCB[1]->Value());
  EXPECT_FALSE(w->LaunchKeyCB[2]->Value());
  w->LaunchKeyCB[3]->SetValue(true);
  EXPECT_TRUE(BoolPrefs(3));

  w->init(2);
  EXPECT_FALSE(w->columnsCB[0]->Value());
  EXPECT_TRUE(w->columnsCB[1]->Value() && w->columnsCB[2]->Value() && w->columnsCB[3]->Value());
  EXPECT_FALSE(w->browserCB[0]->Value() || w->browserCB[1]->Value());
  EXPECT_TRUE(w->FileIconRB[0]->Value());
  w->columnsCB[0]->SetValue(true);
  w->browserCB[1]->SetValue(true);
  w->FileIconRB[1]->SetValue(true);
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
  w->init(2);
  EXPECT_EQ(ShortPrefs(19), 0);
  EXPECT_TRUE(w->FileIconRB[0]->Value());
  w->Close();
}

TEST_F(PrefsWin, HotKeyCaptureReadsTheKeyOfTheEvent) {
  class prefsWin* w = Open();
  w->init(1);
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
  w->init(0);
  w->init(1);
  EXPECT_EQ(w->ef->Text(), "K");
  w->Close();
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
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(prefsWin::RefreshDecision(cases[i].f), cases[i].expected) << "case " << i;
}

TEST_F(PrefsWin, ClosingStoresThePlaceUpdatesTheBrowserAndRegistersTheHotKey) {
  browserOpen = true;
  BoolPrefs(6) = true;  // UNIX files shown, so the folder is listed again
  class prefsWin* w = Open();
  w->init(2);
  w->columnsCB[2]->SetValue(false);
  w->columnsCB[2]->SetValue(true);  // off and on again: no column update
  w->FileIconRB[1]->SetValue(true);
  w->SetLeft(300);
  ShortPrefs(10) = -1;  // no hot key: registering it anew does nothing
  w->Close();
  EXPECT_EQ(ShortPrefs(20), 300);
  EXPECT_EQ(columnUpdates, 0);
  EXPECT_EQ(folderShows, 1);
  EXPECT_EQ(computerViews, 0);
}

TEST_F(PrefsWin, AFailingStepOfClosingDoesNotStopTheOthers) {
  browserOpen = true;
  prefsWin::Browser().currentFolder = []() -> platform::FolderItem { throw platform::NilObjectException("gone"); };
  class prefsWin* w = Open();
  w->init(2);
  w->FileIconRB[1]->SetValue(true);
  App()->HotKey = nullptr;
  ShortPrefs(10) = 40;
  online_test::AlertRecorder alerts;
  // The failed refresh is reported in a bug report; Cancel it.
  testsupport::WhenModal<BugReportWin>([](BugReportWin& b) { b.CancelBtn->Push(); });
  w->Close();
  // The hot key was registered anew all the same (it may not be grabbed on this display).
  EXPECT_TRUE(App()->HotKey);
}

TEST_F(PrefsWin, AFillThatFailsLeavesTheControlsStoring) {
  class prefsWin* w = Open();
  Prefs::BoolPrefs.ResizeTo(10);  // the last column's setting is missing: filling the tab fails
  testsupport::WhenModal<BugReportWin>([](BugReportWin& b) { b.CancelBtn->Push(); });
  w->init(2);
  Prefs::BoolPrefs.ResizeTo(Prefs::kBoolUbound);
  w->columnsCB[0]->SetValue(true);
  EXPECT_TRUE(BoolPrefs(8));
  w->browserCB[0]->SetValue(true);
  EXPECT_TRUE(BoolPrefs(5));
  w->Close();
}

TEST_F(PrefsWin, AChangedColumnSetUpdatesAnOpenBrowser) {
  browserOpen = true;
  class prefsWin* w = Open();
  w->init(2);
  w->columnsCB[0]->SetValue(true);
  ShortPrefs(10) = -1;
  w->Close();
  EXPECT_EQ(columnUpdates, 1);
  EXPECT_EQ(computerViews + folderShows, 0);  // no view setting changed
}

}  // namespace
