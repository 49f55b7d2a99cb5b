// The browser as a person works in it: what the buttons offer for each kind of row,
// opening, new folders and renaming, copy, move and alias through the folder chooser,
// delete to the desktop's Trash, the view modes and the view options, reveal, contents.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "browser/BrowsePrefsDrawer.h"
#include "browser/BrowserFileRules.h"
#include "browser/BrowserWin.h"
#include "core/AppFileTypes.h"
#include "core/Globals_CopyNames.h"
#include "core/Globals_State.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/VariantNotification.h"
#include "filesys/FileCommands.h"
#include "finder/FileExportWin.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/DisclosureTriangle.h"
#include "platform/FolderItem.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Trash.h"
#include "platform/StaticText.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/InputScript.h"
#include "support/Permissions.h"
#include "support/PrivateBus.h"
#include "core/Globals_Errors.h"
#include "settings_online/BugReportWin.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/FileFolderDialog.h"
#include "widgets/KeyList.h"
#include "widgets/OpenPanelResults.h"

namespace {

using platform::FolderItem;

bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return testsupport::WaitUntil(done, ms); }

void Write(const std::string& path, const std::string& bytes = "x") { std::ofstream(path, std::ios::binary) << bytes; }
bool IsLink(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
bool Exists(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}
std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Once the next modal window is up: records the texts it shows, optionally puts `text`
// into its edit field, and presses the button `caption`.
void AnswerNext(std::string* seen, const std::string& caption, const std::string* text = nullptr) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  const std::string typed = text ? *text : std::string();
  const bool type = text != nullptr;
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (seen) {
      seen->clear();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) *seen += box->text().toStdString() + "\n";
      for (auto* l : modal->findChildren<QLabel*>()) *seen += l->text().toStdString() + "\n";
    }
    if (type)
      if (auto* field = modal->findChild<QLineEdit*>()) field->setText(QString::fromStdString(typed));
    for (auto* b : modal->findChildren<QAbstractButton*>())
      if (b->text().remove('&').toStdString() == caption && b->isVisible()) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no button " << caption;
    modal->hide();
  });
  timer->start();
}

QFileDialog* Chooser() {
  if (Globals::FileDialog.IsNil() || Globals::FileDialog->Panel().IsNil()) return nullptr;
  return qobject_cast<QFileDialog*>(Globals::FileDialog->Panel()->Panel().Widget());
}

// Answers the open folder chooser as the user does: types `folder` into its name field
// and presses Return, or presses Escape to cancel it when `folder` is empty.
void AnswerChooser(const std::string& folder) {
  QFileDialog* d = Chooser();
  ASSERT_NE(d, nullptr) << "no folder chooser is open";
  ASSERT_TRUE(WaitFor([d] { return testsupport::ActivePanel() == d; })) << "the chooser does not have the keys";
  auto* field = d->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(field, nullptr);
  if (folder.empty()) {
    QTest::keyClick(field, Qt::Key_Escape);
    return;
  }
  testsupport::TypeIntoPanel(*d, folder);
}

struct Actions : ::testing::Test {
  std::string dir;
  void SetUp() override {
    testsupport::CreateApp();
    Prefs::SizeArrays();
    // The settings a test before turned on (invisible items shown) are off again: the
    // defaults turn on only their own.
    for (int32_t i = 0; i <= Prefs::kBoolUbound; ++i) Prefs::BoolPrefs(i) = false;
    Prefs::InitPrefs();
    Prefs::LastBrowserFolderStr.clear();
    Globals::IgnoreUpdate = false;
    Globals::LastView = FolderItem();
    App()->working = false;
    dir = testsupport::MakeTempDir("actions");
  }
  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    QApplication::processEvents();
    App::_Destroy();
  }
  class BrowserWin* Open() {
    class BrowserWin* w = BrowserWin();
    w->Show();
    EXPECT_TRUE(WaitFor([&] { return w->WinIsOpen && !w->Listing(); }));
    w->Activate();
    return w;
  }
  static void Show(class BrowserWin* w, const std::string& f, const std::string& select = {}) {
    w->ShowDirectory(FolderItem(f), select.empty() ? FolderItem() : FolderItem(f + "/" + select));
    EXPECT_TRUE(WaitFor([&] { return !w->Listing() && !w->CurrDirectory.IsNil() && w->CurrDirectory.Path() == f; }));
  }
  // Waits for the deferred display of the shown folder that a command asked for.
  static void Reloaded(class BrowserWin* w, uint64_t before) {
    EXPECT_TRUE(WaitFor([&] { return w->DisplayGeneration() > before && !w->Listing(); }));
  }
  // The folder shown listed again, the events passed one at a time until its rows are back
  // and sort on a worker: the moment between the rows and their selection.
  void ListAgainUntilTheRowsSortOnAWorker(class BrowserWin* w) {
    w->ShowDirectory(FolderItem(dir));
    QElapsedTimer clock;
    clock.start();
    while (!w->lb->Sorting() && w->Listing() && clock.elapsed() < testsupport::Scaled(20000))
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(w->lb->Sorting()) << "the list never sorted on a worker";
  }
  static int32_t Row(class BrowserWin* w, const std::string& n) {
    for (int32_t r = 0; r < w->lb->ListCount(); ++r)
      if (w->lb->Cell(r, 1) == n) return r;
    return -1;
  }
  static void Select(class BrowserWin* w, std::initializer_list<std::string> names) {
    // A deferred display asked for by an earlier command may be under way.
    WaitFor([&] {
      if (w->Listing()) return false;
      for (const auto& n : names)
        if (Row(w, n) < 0) return false;
      return true;
    });
    w->lb->SetListIndex(-1);
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) w->lb->SetSelected(r, false);
    for (const auto& n : names) {
      const int32_t r = Row(w, n);
      ASSERT_GE(r, 0) << n << " is not listed";
      w->lb->SetSelected(r, true);
    }
  }
  static std::set<std::string> Names(class BrowserWin* w) {
    std::set<std::string> s;
    for (int32_t r = 0; r < w->lb->ListCount(); ++r) s.insert(w->lb->Cell(r, 1));
    return s;
  }
  // Menu commands go to the front window: the browser alone, not the launcher that the
  // application opens at its start.
  static void BrowserInFront() {
    for (int32_t i = platform::Window::WindowCount() - 1; i >= 0; --i)
      if (!dynamic_cast<class BrowserWin*>(platform::Window::WindowAt(i)) &&
          !dynamic_cast<BrowsePrefsDrawer*>(platform::Window::WindowAt(i)))
        platform::Window::WindowAt(i)->Close();
  }
  static bool Choose(const char* item) {
    BrowserInFront();
    return platform::MenuBar::Current()->Choose(item);
  }
  static bool Enabled(const char* item) {
    BrowserInFront();
    platform::MenuBar::Current()->UpdateEnabling();
    auto i = BrowserWin::MenuItemNamed(item);
    return i && i->Enabled;
  }
  static bool Checked(const char* item) {
    auto i = BrowserWin::MenuItemNamed(item);
    return i && i->Checked;
  }
};

// ---- buttons and the Open/Launch caption --------------------------------------------

TEST_F(Actions, ButtonsAndTheOpenCaptionFollowTheFirstSelectedRow) {
  ::mkdir((dir + "/Docs").c_str(), 0755);
  Write(dir + "/note.txt");
  Write(dir + "/.secret.txt");
  Write(dir + "/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n");
  ::symlink((dir + "/Docs").c_str(), (dir + "/DocsLink").c_str());
  ::mkdir((dir + "/.hiddenfolder").c_str(), 0755);
  Prefs::BoolPrefs(PrefIndex::kShowInvisibleBool) = true;
  Prefs::BoolPrefs(PrefIndex::kColumnInvisibleBool) = true;
  class BrowserWin* w = Open();
  Show(w, dir);

  struct Case {
    std::vector<std::string> rows;
    bool open;
    std::string caption;
    bool others;  // Copy, Move, Delete and the action button
  };
  const Case cases[] = {
      {{"Docs"}, true, "Open", true},
      {{"note.txt"}, true, "Launch", true},
      {{"tool.desktop"}, true, "Launch", true},
      {{"DocsLink"}, true, "Open", true},
      {{".secret.txt"}, false, "Launch", true},    // an invisible document, with the I column shown
      {{".hiddenfolder"}, true, "Open", true},     // an invisible folder always opens
      {{"note.txt", "Docs"}, true, "Open", true},  // Docs sorts first: the first selected row decides
  };
  for (const Case& c : cases) {
    std::vector<std::string> r = c.rows;
    w->lb->SetListIndex(-1);
    for (int32_t i = 0; i < w->lb->ListCount(); ++i) w->lb->SetSelected(i, false);
    for (const auto& n : r) w->lb->SetSelected(Row(w, n), true);
    SCOPED_TRACE(r.front());
    EXPECT_EQ(w->OpenBtn->Enabled(), c.open);
    EXPECT_EQ(w->OpenBtn->Caption(), c.caption);
    EXPECT_EQ(w->CopyBtn->Enabled(), c.others);
    EXPECT_EQ(w->MoveBtn->Enabled(), c.others);
    EXPECT_EQ(w->DeleteBtn->Enabled(), c.others);
  }
  // Nothing selected: all off, the caption as it was.
  w->lb->SetListIndex(-1);
  for (int32_t i = 0; i < w->lb->ListCount(); ++i) w->lb->SetSelected(i, false);
  EXPECT_FALSE(w->OpenBtn->Enabled() || w->CopyBtn->Enabled() || w->MoveBtn->Enabled() || w->DeleteBtn->Enabled());
  EXPECT_EQ(w->OpenBtn->Caption(), "Open");
  // Open with nothing selected does nothing.
  ASSERT_TRUE(testsupport::ShowActive(*w));
  testsupport::Click(*w->OpenBtn);
  QApplication::processEvents();
  EXPECT_EQ(w->CurrDirectory.Path(), dir);
  // The column I hidden: the invisible document may be opened.
  Prefs::BoolPrefs(PrefIndex::kColumnInvisibleBool) = false;
  Show(w, dir);
  Select(w, {".secret.txt"});
  EXPECT_TRUE(w->OpenBtn->Enabled());
  // An alias to a folder opens the folder in the window.
  Select(w, {"DocsLink"});
  testsupport::Click(*w->OpenBtn);
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/Docs"; }));
  // The Computer view: every row opens, the file buttons are off.
  w->ShowComputer();
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && w->lb->ListCount() > 0; }));
  w->lb->SetListIndex(0);
  EXPECT_TRUE(w->OpenBtn->Enabled());
  EXPECT_EQ(w->OpenBtn->Caption(), "Open");
  EXPECT_FALSE(w->CopyBtn->Enabled() || w->MoveBtn->Enabled() || w->DeleteBtn->Enabled());
}

// A FIFO named ".hidden" (which anyone who can write to a shared folder can make) is no
// list of hidden names: a double-click opens the folder and lists its items, and the
// FIFO is never opened in a way that waits for a writer.
TEST_F(Actions, AFolderWhoseHiddenListIsAFifoOpensWithItsItems) {
  ::mkdir((dir + "/shared").c_str(), 0755);
  for (const char* name : {"a.txt", "run.sh", "b.desktop"}) std::ofstream(dir + "/shared/" + name) << "x";
  ::chmod((dir + "/shared/run.sh").c_str(), 0755);
  ::mkdir((dir + "/shared/inner").c_str(), 0755);
  ASSERT_EQ(::mkfifo((dir + "/shared/.hidden").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir + "/shared/inner/.hidden").c_str(), 0644), 0);
  class BrowserWin* w = Open();
  ASSERT_TRUE(WaitFor([&] {
    BrowserInFront();
    w->Activate();
    return QTest::qWaitForWindowActive(w->Widget(), 100);
  }));
  Show(w, dir);
  ASSERT_EQ(Names(w), (std::set<std::string>{"shared"}));
  testsupport::DoubleClickRow(*w->lb, Row(w, "shared"));
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/shared"; }))
      << "the folder did not open";
  EXPECT_EQ(Names(w), (std::set<std::string>{"a.txt", "run.sh", "b.desktop", "inner"}));
}

// Double-clicked: a link that leads nowhere opens nothing; a link in a circle and a folder
// whose path is too long for the system say why they cannot be opened.
TEST_F(Actions, ALinkInACircleOrAnOverlongPathSaysWhyItCannotBeOpened) {
  ::symlink((dir + "/nowhere").c_str(), (dir + "/dangling").c_str());
  ::symlink((dir + "/loopB").c_str(), (dir + "/loopA").c_str());
  ::symlink((dir + "/loopA").c_str(), (dir + "/loopB").c_str());
  // Folders of 200-byte names, one inside the other, until the next one's path passes
  // 4,096 bytes; made through folder handles, since no call takes the whole path.
  std::string deep = dir;
  const std::string long200(200, 'd');
  while (deep.size() + 1 + long200.size() < 4096) {
    ASSERT_EQ(::mkdir((deep + "/" + long200).c_str(), 0755), 0);
    deep += "/" + long200;
  }
  const std::string tooFar = "Too far " + std::string(4100 - deep.size(), 'x');
  const int parent = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(parent, 0);
  ASSERT_EQ(::mkdirat(parent, tooFar.c_str(), 0755), 0);
  ::close(parent);

  class BrowserWin* w = Open();
  // In front and active, taking the user's clicks: the launcher that the application
  // opens at its start may come up meanwhile, and goes.
  ASSERT_TRUE(WaitFor([&] {
    BrowserInFront();
    w->Activate();
    return QTest::qWaitForWindowActive(w->Widget(), 100);
  }));
  testsupport::MessageBoxAccepter alerts;
  struct Case {
    std::string folder, name, said;
  } cases[] = {
      {dir, "dangling", ""},
      {dir, "loopA", "\"loopA\" cannot be opened: it is a link that leads round in a circle"},
      {deep, tooFar, "\"" + tooFar + "\" cannot be opened: its path is longer than the system allows (4,096 bytes)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(w, c.folder);
    alerts.texts.clear();
    testsupport::DoubleClickRow(*w->lb, Row(w, c.name));
    if (c.said.empty()) {
      testsupport::LetTimePass(100);
      EXPECT_TRUE(alerts.texts.empty());
    } else {
      ASSERT_TRUE(WaitFor([&] { return !alerts.texts.empty(); }));
      EXPECT_EQ(alerts.texts[0].rfind(c.said, 0), 0u) << alerts.texts[0];
    }
    EXPECT_EQ(w->CurrDirectory.Path(), c.folder);
  }
}

// Double-clicked, a folder the user may not read says so, and the browser stays on the
// folder it showed, with its rows, instead of showing an empty list.
TEST_F(Actions, AFolderTheUserMayNotReadSaysSoAndTheBrowserStaysWhereItWas) {
  Write(dir + "/before.txt");
  ASSERT_EQ(::mkdir((dir + "/Locked").c_str(), 0755), 0);
  Write(dir + "/Locked/inside.txt");
  ASSERT_EQ(::chmod((dir + "/Locked").c_str(), 0), 0);
  class BrowserWin* w = Open();
  ASSERT_TRUE(WaitFor([&] {
    BrowserInFront();
    w->Activate();
    return QTest::qWaitForWindowActive(w->Widget(), 100);
  }));
  Show(w, dir, "before.txt");
  const int32_t rows = w->lb->ListCount();
  const std::string label = w->itemLabel[0]->Text();
  testsupport::MessageBoxAccepter alerts;
  {
    testsupport::ActingAsOrdinaryUser user(dir + "/Locked");
    testsupport::DoubleClickRow(*w->lb, Row(w, "Locked"));
    ASSERT_TRUE(WaitFor([&] { return !alerts.texts.empty(); }));
  }
  EXPECT_EQ(alerts.texts[0], "\"Locked\" cannot be opened: you do not have the permission to read this folder.");
  testsupport::LetTimePass(100);
  EXPECT_EQ(w->CurrDirectory.Path(), dir);
  EXPECT_EQ(w->lb->ListCount(), rows);
  EXPECT_EQ(w->itemLabel[0]->Text(), label);
  EXPECT_EQ(w->lb->Cell(w->lb->ListIndex(), 1), "Locked") << "the row double-clicked stays selected";
  ::chmod((dir + "/Locked").c_str(), 0755);
}

TEST_F(Actions, ProgramsRunWithoutAQuestionOnlyFromTheApplicationFoldersOrTheUsersOwn) {
  const std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  ::mkdir(apps.c_str(), 0755);
  Write(apps + "/listed.desktop", "[Desktop Entry]\nType=Application\nName=L\nExec=true\n");
  Write(dir + "/loose.desktop", "[Desktop Entry]\nType=Application\nName=L\nExec=true\n");
  Write(dir + "/own.AppImage", "#!/bin/sh\n");
  ::chmod((dir + "/own.AppImage").c_str(), 0755);
  EXPECT_TRUE(RunsWithoutQuestion(FolderItem(apps + "/listed.desktop")));
  EXPECT_FALSE(RunsWithoutQuestion(FolderItem(dir + "/loose.desktop")));  // not executable
  ::chmod((dir + "/loose.desktop").c_str(), 0755);
  EXPECT_TRUE(RunsWithoutQuestion(FolderItem(dir + "/loose.desktop")));
  EXPECT_TRUE(RunsWithoutQuestion(FolderItem(dir + "/own.AppImage")));
  // Someone else's program asks first.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((dir + "/own.AppImage").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((dir + "/loose.desktop").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(RunsWithoutQuestion(FolderItem(dir + "/own.AppImage")));
    EXPECT_FALSE(RunsWithoutQuestion(FolderItem(dir + "/loose.desktop")));

    // Opening it asks, and No runs nothing.
    const std::string marker = dir + "/ran";
    Write(dir + "/other.sh", "#!/bin/sh\ntouch '" + marker + "'\n");
    ::chmod((dir + "/other.sh").c_str(), 0755);
    ASSERT_EQ(::chown((dir + "/other.sh").c_str(), 65534, 65534), 0);
    class BrowserWin* w = Open();
    Show(w, dir);
    Select(w, {"other.sh"});
    ASSERT_EQ(w->OpenBtn->Caption(), "Launch");
    std::string seen;
    AnswerNext(&seen, "No");
    ASSERT_TRUE(testsupport::ShowActive(*w));
    testsupport::Click(*w->OpenBtn);
    EXPECT_NE(seen.find("\"other.sh\" is a program that is not among your applications. Do you want to run it?"),
              std::string::npos)
        << seen;
    QApplication::processEvents();
    EXPECT_FALSE(Exists(marker));
  }
}

// ---- new folder and rename ------------------------------------------------------------

TEST_F(Actions, NewFolderAndRenameTakeGoodNamesAndRefuseTheOthers) {
  Write(dir + "/a.txt");
  Write(dir + "/b.txt");
  class BrowserWin* w = Open();
  Show(w, dir);
  uint64_t before = w->DisplayGeneration();
  std::string fresh = "Fresh";
  AnswerNext(nullptr, "OK", &fresh);
  ASSERT_TRUE(Choose("BrowserNew"));
  EXPECT_TRUE(Exists(dir + "/Fresh"));
  Reloaded(w, before);
  EXPECT_EQ(Names(w).count("Fresh"), 1u);

  const std::string longName(128, 'x');
  std::string twoByte;
  for (int i = 0; i < 128; ++i) twoByte += "\xC3\xA9";  // 128 characters, 256 bytes
  const std::string refused[] = {".", "..", "a/b", twoByte, "b.txt"};
  for (const std::string& bad : refused) {
    std::string seen;
    std::string answer = bad;
    AnswerNext(nullptr, "OK", &answer);
    AnswerNext(&seen, "OK");
    Choose("BrowserNew");
    EXPECT_TRUE(WaitFor([&] { return !seen.empty(); }, 5000)) << bad;
    if (bad == "b.txt") EXPECT_NE(seen.find("There's already an item with that name!"), std::string::npos);
    else EXPECT_NE(seen.find("That name cannot be used"), std::string::npos) << bad;
  }
  EXPECT_FALSE(Exists(dir + "/" + twoByte));

  // Rename: to an existing name (its own included) is refused; a good name renames and
  // selects the item under it.
  for (const std::string& clash : {std::string("b.txt"), std::string("a.txt")}) {
    Select(w, {"a.txt"});
    std::string answer = clash, seen;
    AnswerNext(nullptr, "OK", &answer);
    AnswerNext(&seen, "OK");
    Choose("BrowserRename");
    EXPECT_TRUE(WaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_NE(seen.find("There's already an item with that name!"), std::string::npos) << clash;
  }
  Select(w, {"a.txt"});
  std::string renamed = "renamed \"quoted\".txt";
  AnswerNext(nullptr, "OK", &renamed);
  Choose("BrowserRename");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && Names(w).count(renamed) == 1; }));
  EXPECT_FALSE(Exists(dir + "/a.txt"));
  EXPECT_EQ(w->lb->Cell(w->lb->ListIndex(), 1), renamed);
  // A name of 255 bytes is fine.
  Select(w, {"b.txt"});
  std::string max(255, 'y');
  AnswerNext(nullptr, "OK", &max);
  Choose("BrowserRename");
  EXPECT_TRUE(WaitFor([&] { return Exists(dir + "/" + max); }, 5000));
  (void)longName;
}

// ---- copy, move and alias through the chooser ------------------------------------------

// A folder listed again (a change in it, a refresh) keeps its selection and the buttons on,
// but its rows come back before they are selected again, once they are in order. A click
// on Copy in between is the user's all the same: the chooser comes for the row that was
// and is again selected, instead of the click doing nothing.
TEST_F(Actions, ACopyClickedWhileTheFolderIsListedAgainAsksForItsDestination) {
  for (int i = 0; i < 20000; ++i) Write(dir + "/f" + std::to_string(i) + ".txt");
  Write(dir + "/keep.txt");
  class BrowserWin* w = Open();
  Show(w, dir, "keep.txt");
  ASSERT_EQ(w->lb->SelCount(), 1);
  ASSERT_TRUE(testsupport::ShowActive(*w));
  ASSERT_NO_FATAL_FAILURE(ListAgainUntilTheRowsSortOnAWorker(w));
  ASSERT_TRUE(w->Listing());
  ASSERT_EQ(w->lb->SelCount(), 0);
  ASSERT_TRUE(w->CopyBtn->Enabled());
  testsupport::Click(*w->CopyBtn);
  ASSERT_TRUE(WaitFor([] { return Chooser() && Chooser()->isVisible(); })) << "the click on Copy was lost";
  EXPECT_EQ(w->lb->SelCount(), 1);
  EXPECT_TRUE(w->lb->Selected(Row(w, "keep.txt")));
  AnswerChooser("");
}

// Return pushes Open, the window's default button. A folder's row clicked while the folder
// shown is listed again, and Return then, opens that folder once the listing is done: the
// button still said Launch, as for the document selected before the listing.
TEST_F(Actions, ReturnOnAFolderClickedWhileTheFolderIsListedAgainOpensIt) {
  for (int i = 0; i < 20000; ++i) Write(dir + "/f" + std::to_string(i) + ".txt");
  ::mkdir((dir + "/Papers").c_str(), 0755);
  Write(dir + "/Papers/notes.txt");
  class BrowserWin* w = Open();
  Show(w, dir, "f0.txt");
  ASSERT_EQ(w->OpenBtn->Caption(), "Launch");
  ASSERT_TRUE(testsupport::ShowActive(*w));
  ASSERT_NO_FATAL_FAILURE(ListAgainUntilTheRowsSortOnAWorker(w));
  const int32_t papers = Row(w, "Papers");
  ASSERT_GE(papers, 0);
  w->lb->ScrollRowIntoView(papers);
  testsupport::ClickRow(*w->lb, papers);
  QTest::keyClick(w->lb->Widget(), Qt::Key_Return);
  ASSERT_TRUE(w->Listing()) << "the listing was done before the key came";
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/Papers"; }))
      << "shown: " << w->CurrDirectory.Path() << ", Open says " << w->OpenBtn->Caption();
  EXPECT_EQ(Names(w), (std::set<std::string>{"notes.txt"}));
}

TEST_F(Actions, CopyMoveAndAliasActOnTheItemsCollectedWithTheRequest) {
  ::mkdir((dir + "/src").c_str(), 0755);
  ::mkdir((dir + "/dest").c_str(), 0755);
  ::mkdir((dir + "/src/sub").c_str(), 0755);
  Write(dir + "/src/sub/inner.txt", "inner");
  Write(dir + "/src/a.txt", "aaa");
  Write(dir + "/src/say \"hi\".txt", "quoted");
  class BrowserWin* w = Open();
  Show(w, dir + "/src");

  // Copy of a name with a double quotation mark, like any other.
  Select(w, {"a.txt", "say \"hi\".txt"});
  ASSERT_TRUE(Choose("BrowserCopy"));
  ASSERT_NE(Chooser(), nullptr);
  // The selection changes while the chooser is open: the answer acts on what was collected.
  Select(w, {"sub"});
  AnswerChooser(dir + "/dest");
  ASSERT_TRUE(WaitFor([&] { return !FileCommands()->CopyEngineBusy() && Exists(dir + "/dest/say \"hi\".txt"); }));
  EXPECT_EQ(ReadAll(dir + "/dest/a.txt"), "aaa");
  EXPECT_FALSE(Exists(dir + "/dest/sub"));
  EXPECT_TRUE(Exists(dir + "/src/a.txt"));
  EXPECT_FALSE(App()->working);

  // A copy into the items' own folder makes copies under new names.
  Select(w, {"a.txt"});
  Choose("BrowserCopy");
  AnswerChooser(dir + "/src");
  ASSERT_TRUE(WaitFor([&] { return !FileCommands()->CopyEngineBusy() && FolderItem(dir + "/src").Count() == 4; }));
  EXPECT_TRUE(Exists(dir + "/src/a.txt"));

  // A destination that is a selected item, or inside one, is refused before the batch.
  Show(w, dir + "/src");
  for (const std::string& into : {dir + "/src/sub", dir + "/src/sub"}) {
    Select(w, {"sub"});
    Choose("BrowserMove");
    std::string seen;
    AnswerNext(&seen, "OK");
    AnswerChooser(into);
    EXPECT_TRUE(WaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_NE(seen.find("cannot be the destination"), std::string::npos) << seen;
    EXPECT_TRUE(Exists(dir + "/src/sub/inner.txt"));
    EXPECT_FALSE(App()->working);
  }
  // A cancelled chooser changes nothing.
  Select(w, {"sub"});
  Choose("BrowserMove");
  AnswerChooser("");
  QApplication::processEvents();
  EXPECT_TRUE(Exists(dir + "/src/sub"));
  // Move.
  Select(w, {"sub", "say \"hi\".txt"});
  Choose("BrowserMove");
  AnswerChooser(dir + "/dest");
  ASSERT_TRUE(WaitFor([&] { return !FileCommands()->CopyEngineBusy() && Exists(dir + "/dest/sub/inner.txt"); }));
  EXPECT_FALSE(Exists(dir + "/src/sub"));
  EXPECT_FALSE(Exists(dir + "/src/say \"hi\".txt"));
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && Names(w).count("sub") == 0; }));

  // An alias of one item into its own folder proposes "<name> alias".
  Show(w, dir + "/src");
  Select(w, {"a.txt"});
  Choose("BrowserAlias");
  std::string seen;
  AnswerNext(&seen, "OK");
  AnswerChooser(dir + "/src");
  ASSERT_TRUE(WaitFor([&] { return IsLink(dir + "/src/a.txt alias"); }, 5000));
  EXPECT_EQ(ReadAll(dir + "/src/a.txt alias"), "aaa");
  // Several items take their own names, without a question.
  Show(w, dir + "/src");
  Select(w, {"a.txt", "a.txt alias"});
  Choose("BrowserAlias");
  AnswerChooser(dir + "/dest/sub");
  ASSERT_TRUE(WaitFor([&] { return IsLink(dir + "/dest/sub/a.txt") && IsLink(dir + "/dest/sub/a.txt alias"); }, 5000));

  // An answer under a tag this window never asked for, or a second time, does nothing.
  Select(w, {"a.txt"});
  Choose("BrowserCopy");
  const std::string tag = w->LastRequestTag();
  AnswerChooser("");
  auto results = platform::New<OpenPanelResults>(static_cast<int32_t>(w->Handle()), tag,
                                                 platform::Array<FolderItem>{FolderItem(dir + "/dest")}, 1);
  w->HandleNotification(platform::New<VariantNotification>(results, nullptr, tag, ""));
  QApplication::processEvents();
  EXPECT_FALSE(FileCommands()->CopyEngineBusy());
  EXPECT_EQ(FolderItem(dir + "/dest").Count(), 4);
}

// ---- delete to the Trash ---------------------------------------------------------------

TEST_F(Actions, DeleteMovesFilesFoldersAndAliasesToTheHomeTrashWithTheirRecords) {
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  Write(dir + "/doc.txt", "d");
  ::mkdir((dir + "/AFolder").c_str(), 0755);
  Write(dir + "/AFolder/in.txt");
  Write(dir + "/target.txt", "t");
  ::symlink((dir + "/target.txt").c_str(), (dir + "/alias").c_str());
  class BrowserWin* w = Open();
  Show(w, dir);
  EXPECT_EQ(w->DeleteBtn->Caption(), "Trash");

  // One question, answered "Delete All", for the three.
  Select(w, {"doc.txt", "AFolder", "alias"});
  std::string seen;
  const uint64_t before = w->DisplayGeneration();
  AnswerNext(&seen, "Delete All");
  ASSERT_TRUE(Choose("BrowserDelete"));
  EXPECT_NE(seen.find("Are you sure you want to trash \"AFolder\" and all the items it contains?"), std::string::npos)
      << seen;
  for (const char* n : {"doc.txt", "AFolder", "alias"}) {
    EXPECT_TRUE(Exists(trash + "/files/" + n)) << n;
    const std::string info = ReadAll(trash + "/info/" + std::string(n) + ".trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);
    EXPECT_FALSE(Exists(dir + "/" + n));
  }
  // The alias went, not what it points to.
  EXPECT_TRUE(IsLink(trash + "/files/alias"));
  EXPECT_EQ(ReadAll(dir + "/target.txt"), "t");
  EXPECT_TRUE(Exists(trash + "/files/AFolder/in.txt"));
  Reloaded(w, before);
  EXPECT_EQ(Names(w), (std::set<std::string>{"target.txt"}));

  // Cancel keeps the item.
  Select(w, {"target.txt"});
  AnswerNext(nullptr, "Cancel");
  Choose("BrowserDelete");
  EXPECT_TRUE(Exists(dir + "/target.txt"));

  // A volume on which no trash can be made: the item is reported as not trashed.
  EXPECT_FALSE(platform::Trash::CanTrash("/proc/self/status"));
  EXPECT_TRUE(platform::Trash::CanTrash(dir + "/target.txt"));
  const std::vector<std::string> failed = TrashItems(platform::Array<FolderItem>{FolderItem("/proc/self/status")});
  EXPECT_EQ(failed, (std::vector<std::string>{"status"}));
}

// The cells filled after the rows (here the types only a file's content tells) are still
// coming in when an item is trashed: the rows they were for are gone with it, and what
// comes for them is dropped instead of raising an internal error.
TEST_F(Actions, TrashingWhileTheLateCellsStillComeInRaisesNoError) {
  for (int i = 0; i < 40000; ++i) Write(dir + "/f" + std::to_string(i));
  Write(dir + "/aaa doomed.txt");
  // The reports are kept instead of shown, for as long as the test runs.
  struct Reports {
    std::vector<std::string> texts;
    Reports() { Globals::SetBugReportWindow([this](const std::string& text) { texts.push_back(text); }); }
    ~Reports() { Globals::SetBugReportWindow(&BugReportWin::Open); }
  } reports;
  class BrowserWin* w = Open();
  Show(w, dir);
  ASSERT_EQ(w->lb->Cell(0, 1), "aaa doomed.txt");
  testsupport::ClickRow(*w->lb, 0);
  ASSERT_TRUE(w->DeleteBtn->Enabled());
  AnswerNext(nullptr, "Yes");
  testsupport::Click(*w->DeleteBtn);
  ASSERT_FALSE(Exists(dir + "/aaa doomed.txt"));
  // Cells are still to come for the rows the trash has just cleared.
  ASSERT_TRUE(w->FillingCells()) << "the late cells were all in before the rows went";
  // Listing the folder again and reading 40,000 files' types takes its time on a loaded
  // machine, the more so under the sanitizers.
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && w->lb->ListCount() == 40000 && !w->FillingCells(); }, 75000));
  EXPECT_TRUE(reports.texts.empty()) << "a bug report came up: " << reports.texts.front();
}

// ---- view modes, columns and the view options -------------------------------------------

TEST_F(Actions, ViewModesFromTheMenuTheKeysAndTheOptionsGiveTheSameListing) {
  Write(dir + "/plain.txt");
  Write(dir + "/.dot");
  class BrowserWin* w = Open();
  Show(w, dir);
  auto viaMenu = [&](const char* item) {
    const uint64_t before = w->DisplayGeneration();
    Choose(item);
    Reloaded(w, before);
    return Names(w);
  };
  auto viaKey = [&](const char* key) {
    const uint64_t before = w->DisplayGeneration();
    w->HandleCommandControl(key);
    Reloaded(w, before);
    return Names(w);
  };
  const std::set<std::string> normal = viaMenu("ViewNormal");
  const std::set<std::string> invisible = viaMenu("ViewInvisible");
  EXPECT_TRUE(Checked("ViewInvisible"));
  EXPECT_EQ(normal, (std::set<std::string>{"plain.txt"}));
  EXPECT_EQ(invisible, (std::set<std::string>{"plain.txt", ".dot"}));
  const std::set<std::string> unix = viaMenu("ViewUnix");
  const std::set<std::string> all = viaMenu("ViewAll");
  EXPECT_EQ(viaKey("n"), normal);
  EXPECT_EQ(viaKey("I"), invisible);
  EXPECT_EQ(viaKey("U"), unix);
  EXPECT_EQ(viaKey("A"), all);
  EXPECT_TRUE(Checked("ViewAll"));
  EXPECT_EQ(viaKey("Q"), normal);  // any other key is Normal
  EXPECT_TRUE(Checked("ViewNormal"));

  // The options shown: the menu, the keys and the pop-up choose its row, and the check
  // marks follow.
  auto* triangle = static_cast<QAbstractButton*>(w->PrefsDiscloser->Widget());
  const int32_t height = w->Height();
  triangle->click();
  ASSERT_NE(w->Drawer(), nullptr);
  ASSERT_TRUE(w->Drawer()->Visible());
  EXPECT_EQ(w->Drawer()->Width(), w->Width() - 20);
  const char* items[] = {"ViewNormal", "ViewInvisible", "ViewUnix", "ViewAll"};
  const std::set<std::string> expected[] = {normal, invisible, unix, all};
  for (int mode : {1, 3, 2, 0}) {
    uint64_t before = w->DisplayGeneration();
    Choose(items[mode]);
    Reloaded(w, before);
    EXPECT_EQ(Names(w), expected[mode]) << mode;
    EXPECT_EQ(w->Drawer()->ViewOptionsPop->ListIndex(), mode);
    EXPECT_TRUE(Checked(items[mode]));
    before = w->DisplayGeneration();
    w->Drawer()->ViewOptionsPop->SetListIndex((mode + 1) % 4);
    Reloaded(w, before);
    EXPECT_EQ(Names(w), expected[(mode + 1) % 4]);
    EXPECT_TRUE(Checked(items[(mode + 1) % 4]));
    before = w->DisplayGeneration();
    EXPECT_TRUE(w->HandleCommandControl(std::string(1, "NIUA"[mode])));
    Reloaded(w, before);
    EXPECT_EQ(Names(w), expected[mode]);
  }
  EXPECT_FALSE(w->HandleCommandControl("Q"));  // not a view key: taken by nobody
  EXPECT_EQ(w->Drawer()->ViewOptionsPop->ListIndex(), 0);
  const char* png = std::getenv("TALLOWFEN_PNG_DIR");
  if (png && *png) testsupport::GrabToPng(*w, std::string(png) + "/browser-view-options.png");
  triangle->click();
  EXPECT_FALSE(w->Drawer()->Visible());
  EXPECT_EQ(w->Height(), height);  // the space is given back

  // The columns follow the settings.
  Prefs::BoolPrefs(PrefIndex::kColumnInvisibleBool) = false;
  Prefs::BoolPrefs(PrefIndex::kColumnTypeCreatorBool) = true;
  Prefs::BoolPrefs(PrefIndex::kColumnSizeBool) = false;
  Prefs::BoolPrefs(PrefIndex::kColumnModifiedBool) = true;
  w->SetColumnVisAndWidths();
  EXPECT_EQ(w->lb->ColumnWidths(), "25,*,0,90,0,80,0,0,0,0");
  EXPECT_FALSE(Enabled("BrowserSortbySize"));
  EXPECT_FALSE(Enabled("BrowserSortbyInvisible"));
  EXPECT_TRUE(Enabled("BrowserSortbyModifiedDate"));
}

// ---- menus --------------------------------------------------------------------------

TEST_F(Actions, MenuItemsFollowTheSelection) {
  ::mkdir((dir + "/Folder").c_str(), 0755);
  ::mkdir((dir + "/Thing.app").c_str(), 0755);
  ::mkdir((dir + "/Thing.app/Contents").c_str(), 0755);
  Write(dir + "/file.txt");
  ::mkdir((dir + "/empty").c_str(), 0755);
  class BrowserWin* w = Open();
  Show(w, dir + "/empty");
  for (const char* n : {"EditSelectAll", "BrowserView", "ViewNormal", "BrowserRename", "BrowserCopy", "BrowserExport",
                        "BrowserContents"})
    EXPECT_FALSE(Enabled(n)) << n;
  for (const char* n : {"BrowserNew", "BrowserSort", "BrowserSortbyName", "FileClose"}) EXPECT_TRUE(Enabled(n)) << n;
  Show(w, dir);
  Select(w, {"file.txt"});
  for (const char* n : {"BrowserRename", "BrowserAlias", "BrowserDelete", "BrowserMove", "BrowserInfo", "BrowserCopy",
                        "BrowserReveal"})
    EXPECT_TRUE(Enabled(n)) << n;
  EXPECT_FALSE(Enabled("BrowserExport") || Enabled("BrowserContents"));
  Select(w, {"Folder"});
  EXPECT_TRUE(Enabled("BrowserExport"));
  EXPECT_FALSE(Enabled("BrowserContents"));
  Select(w, {"Thing.app"});
  EXPECT_FALSE(Enabled("BrowserExport"));
  EXPECT_TRUE(Enabled("BrowserContents"));
  // Contents lists the package's inside.
  Choose("BrowserContents");
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.Path() == dir + "/Thing.app"; }));
  EXPECT_EQ(Names(w), (std::set<std::string>{"Contents"}));
  // The Computer view renames no disk.
  w->ShowComputer();
  ASSERT_TRUE(WaitFor([&] { return !w->Listing() && w->lb->ListCount() > 0; }));
  w->lb->SetListIndex(0);
  EXPECT_FALSE(Enabled("BrowserRename"));
  EXPECT_TRUE(Enabled("BrowserExport"));
}

// A menu key acts on the rows the user clicked a moment before, with no menu opened in
// between: a file, then a folder, then Export File List's key exports the folder.
TEST_F(Actions, AMenuKeyFollowsTheRowsClickedJustBefore) {
  ::mkdir((dir + "/Folder").c_str(), 0755);
  Write(dir + "/file.txt");
  class BrowserWin* w = Open();
  Show(w, dir);
  BrowserInFront();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  testsupport::ClickRow(*w->lb, Row(w, "file.txt"));
  testsupport::ClickRow(*w->lb, Row(w, "Folder"));
  QTest::keyClick(w->lb->Widget(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  FileExportWin* exporter = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (int32_t i = 0; i < platform::Window::WindowCount() && !exporter; ++i)
      exporter = dynamic_cast<FileExportWin*>(platform::Window::WindowAt(i));
    return exporter != nullptr;
  }, 5000)) << "the key did nothing";
  EXPECT_EQ(exporter->source->Text(), dir + "/Folder");
}

// ---- reveal -----------------------------------------------------------------------------

// A file manager on a private bus that records the items it is asked to show.
class FakeFileManager : public QDBusVirtualObject {
 public:
  QStringList shown;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
    if (m.member() != QLatin1String("ShowItems")) return false;
    shown += m.arguments().value(0).toStringList();
    c.send(m.createReply());
    return true;
  }
};

TEST_F(Actions, RevealAsksTheFileManagerOverTheBusAndOpensTheFolderWhenNoneAnswers) {
  QProcess daemon;
  daemon.setProgram("dbus-daemon");
  daemon.setArguments(testsupport::PrivateBusArguments());
  daemon.start();
  if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon does not start";
  QByteArray line;
  ASSERT_TRUE(WaitFor([&] {
    line += daemon.readAllStandardOutput();
    return line.contains('\n');
  }));
  const QString address = QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = old ? old : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);
  FakeFileManager fm;
  QDBusConnection bus = QDBusConnection::connectToBus(address, "fake-file-manager");
  ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/FileManager1", &fm));
  ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));

  // The fallback's folder handler: a desktop entry that notes what it was given.
  const std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  ::mkdir(apps.c_str(), 0755);
  const std::string note = dir + "/opened";
  Write(dir + "/note.sh", "#!/bin/sh\necho \"$1\" > '" + note + "'\n");
  ::chmod((dir + "/note.sh").c_str(), 0755);
  Write(apps + "/folders.desktop",
        "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\nExec=" + dir + "/note.sh %f\n");
  Write(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list",
        "[Default Applications]\ninode/directory=folders.desktop\n");

  ::mkdir((dir + "/in").c_str(), 0755);
  Write(dir + "/in/target.txt");
  ::symlink((dir + "/in/target.txt").c_str(), (dir + "/in/link").c_str());
  class BrowserWin* w = Open();
  Show(w, dir + "/in");
  Select(w, {"link"});
  ASSERT_TRUE(Choose("BrowserReveal"));
  ASSERT_TRUE(WaitFor([&] { return w->LastRevealOutcome() != 0; }));
  EXPECT_EQ(w->LastRevealOutcome(), 1);
  ASSERT_EQ(fm.shown.size(), 1);
  EXPECT_TRUE(fm.shown[0].endsWith("/in/link")) << fm.shown[0].toStdString();  // the alias itself

  // No file manager on the bus: the containing folder is opened.
  bus.unregisterService("org.freedesktop.FileManager1");
  Select(w, {"target.txt"});
  Choose("BrowserReveal");
  ASSERT_TRUE(WaitFor([&] { return w->LastRevealOutcome() == 2; }));
  EXPECT_TRUE(WaitFor([&] { return ReadAll(note).find(dir + "/in") != std::string::npos; }));

  // A removed item is not revealed.
  ::unlink((dir + "/in/target.txt").c_str());
  std::string seen;
  AnswerNext(&seen, "OK");
  Choose("BrowserReveal");
  EXPECT_NE(seen.find("There's a problem revealing this item."), std::string::npos);

  QDBusConnection::disconnectFromBus("fake-file-manager");
  daemon.kill();
  daemon.waitForFinished(5000);
  if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace

namespace {

TEST_F(Actions, EmptyingThePrivateTrashTurnsAFrontBrowserOnItsVolumeToTheComputerView) {
  class BrowserWin* w = Open();
  Show(w, dir);
  w->isFront = true;
  ASSERT_FALSE(Globals::GetTLFTrashFolder().IsNil());
  TheApp()->EmptyTLFTrash();
  EXPECT_TRUE(WaitFor([&] { return !w->Listing() && w->CurrDirectory.IsNil() && w->lb->ListCount() > 0; }));
}

}  // namespace

// ---- adding to the launcher -----------------------------------------------------------------

TEST_F(Actions, AddToLauncherTakesTheSelectedApplicationsOnceAndShowsTheLauncher) {
  const std::string app = dir + "/viewer.desktop";
  std::ofstream(app) << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true\n";
  std::ofstream(dir + "/notes.txt") << "text\n";
  class BrowserWin* w = Open();
  // The launcher as a read of an empty launcher file leaves it.
  AppFileTypes::_Initialize();
  Prefs::MakeLauncherStores();
  Prefs::LaunchersReadDone = true;
  Prefs::SetEntryIconMaker([](FileDict&) {});
  Show(w, dir);
  const auto entriesFor = [](const std::string& path) {
    int n = 0;
    for (const auto& e : Prefs::LauncherEntries()) n += e->StoredFile().Path() == path ? 1 : 0;
    return n;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Select(w, {"viewer.desktop", "notes.txt"});
    w->AddToLauncher();
    EXPECT_EQ(entriesFor(app), 1) << "added once, and not again";
    EXPECT_EQ(entriesFor(dir + "/notes.txt"), 0) << "not an application";
    ASSERT_NE(Launcher::OpenLauncher(), nullptr);
    EXPECT_TRUE(Launcher::OpenLauncher()->Visible());
  }
  Prefs::SetEntryIconMaker(nullptr);
}
