/*
 * Drives the file and folder panel through the real QFileDialog inside it. A request opens the
 * panel without blocking and marks it as pending in the application object; accepting or rejecting
 * the dialog builds a results object, which goes to the asking window as a notification and clears
 * the pending flags. The tests ask the name filter directly, read what the dialog lists, press its
 * buttons and type into it. They share one application object, while every test of the fixture
 * gets a folder of its own.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/SingleStringNotification.h"
#include "platform/Window.h"
#include "support/AppUnderTest.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "widgets/FileFolderDialog.h"
#include "widgets/FileOpenPanel.h"

using platform::Array;
using platform::FolderItem;
using platform::Ref;
using Names = std::set<std::string>;

namespace {

// The stream is a temporary that closes at the end of its statement, so the mode is set on a
// finished file. Setting it by chmod makes it exact, whatever the process's umask.
void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// One folder holding one item of every kind the filter tells apart.
std::string MakeFolder() {
  const std::string dir = testsupport::MakeTempDir("panel");
  // Counts as an application through its desktop entry, without an execute bit; run.sh below is
  // the opposite case.
  Write(dir + "/Editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
  Write(dir + "/run.sh", "#!/bin/sh\n", 0755);
  Write(dir + "/.secret", "x");
  Write(dir + "/archive.tar.gz", "x");
  Write(dir + "/README.", "x");
  ::mkdir((dir + "/Docs").c_str(), 0755);
  // A package that runs, and one that is only a folder named like a package.
  ::mkdir((dir + "/Tool.app").c_str(), 0755);
  ::mkdir((dir + "/Tool.app/Contents").c_str(), 0755);
  // This property list is what sets Tool.app apart from Lib.app, which has no Contents folder.
  Write(dir + "/Tool.app/Contents/Info.plist", "<plist><dict></dict></plist>");
  ::mkdir((dir + "/Lib.app").c_str(), 0755);
  return dir;
}

// Has to list what MakeFolder creates: Offered tries these names and no others, and the listing
// tests compare the dialog's rows with this set.
const Names kEverything = {"Editor.desktop", "run.sh", ".secret", "archive.tar.gz",
                           "README.",        "Docs",   "Tool.app", "Lib.app"};

// Calls the panel's filter itself, so the result depends neither on the dialog's view nor on its
// loading thread.
Names Offered(FileOpenPanel& panel, const std::string& dir) {
  Names out;
  for (const std::string& name : kEverything)
    if (panel.Event_shouldShowFilename(name, FolderItem(dir + "/" + name))) out.insert(name);
  return out;
}

QFileDialog* DialogOf(FileOpenPanel& panel) { return qobject_cast<QFileDialog*>(panel.Panel().Widget()); }

// The dialog's own accept, as its accept button runs it (QFileDialog keeps it protected).
void Accept(FileOpenPanel& panel) { static_cast<QDialog*>(DialogOf(panel))->accept(); }

// The names the dialog lists in `dir`, once they are `expected` or the folder has had
// time enough to be read again (the dialog's model reads it on a thread of its own).
Names Listed(FileOpenPanel& panel, const std::string& dir, const Names& expected) {
  QFileDialog* dlg = DialogOf(panel);
  // The filter sits in a proxy over the dialog's file model. The folder is looked up in the source
  // model, but its rows must be counted through the proxy to see what the user sees.
  auto* proxy = dlg->proxyModel();
  auto* fs = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  const QModelIndex source = fs->index(QString::fromStdString(dir));
  auto names = [&] {
    Names out;
    // Mapped again on every poll, because the proxy's rows change while the folder is being read.
    const QModelIndex parent = proxy->mapFromSource(source);
    for (int r = 0; r < proxy->rowCount(parent); ++r)
      out.insert(proxy->index(r, 0, parent).data().toString().toStdString());
    return out;
  };
  (void)testsupport::WaitUntil([&] { return names() == expected; }, 3000);
  // Read once more even after the wait ran out, so that a failing comparison prints what was
  // really listed.
  return names();
}

void ExpectListed(FileOpenPanel& panel, const std::string& dir, const Names& expected) {
  EXPECT_EQ(Listed(panel, dir, expected), expected);
}

// Gives null when there is no box with that title, which the tests use to check for absence as
// well.
QCheckBox* Box(FileOpenPanel& panel, const QString& title) {
  for (auto* box : DialogOf(panel)->findChildren<QCheckBox*>())
    if (box->text() == title) return box;
  return nullptr;
}

// A window asking for files, as the browser and the launcher do.
class AskingWindow : public platform::Window, public Receiver {
 public:
  // Takes the answer as the program's windows do: the pending flags go first, then the results are
  // recorded, and the hook runs at the end.
  void HandleNotification(const Ref<Notification>& n) override {
    App()->FileOpenDialog = false;
    App()->Ignore = false;
    auto results = OpenPanelResults::From(n);
    ASSERT_TRUE(results);
    EXPECT_EQ(n->Source.get(), static_cast<platform::Window*>(this));
    answers.push_back(results);
    methods.push_back(n->method);
    // Last on purpose, since the hook may open another panel, which sets FileOpenDialog again.
    // Clearing the flags after it would wipe the new request's mark.
    if (onAnswer) onAnswer();
  }
  std::vector<Ref<OpenPanelResults>> answers;
  std::vector<std::string> methods;
  std::function<void()> onAnswer;
};

class OpenPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made by the first test that needs it and then shared until the suite is torn down.
    if (!platform::Application::Instance()) {
      testsupport::CreateApp();
    }
    // The flags live in the shared application object, so a panel left pending by one test would
    // otherwise show up in the next.
    App()->FileOpenDialog = false;
    App()->Ignore = false;
    dir = MakeFolder();
  }
  // The application object goes while Qt is still there.
  static void TearDownTestSuite() { App::_Destroy(); }
  std::string dir;
};

}  // namespace

TEST_F(OpenPanel, FilterOffersWhatEachRequestAsksFor) {
  struct Row {
    const char* what;
    bool folderRequest;
    Array<std::string> types, extensions;
    Names offered;
  };
  // A file is offered when its type or its extension matches. With APPL and "app", Editor.desktop
  // and run.sh come in by type and Lib.app by extension; dropping "app" loses only Lib.app. The
  // plain folder Docs is offered in every row, as the user must be able to go into it. A wildcard
  // in either list lets everything through, whatever the other list says.
  const Row rows[] = {
      {"no lists: everything", false, {}, {}, kEverything},
      {"applications", false, {"APPL"}, {"app"}, {"Editor.desktop", "run.sh", "Docs", "Tool.app", "Lib.app"}},
      {"applications without the extension: only packages that run", false, {"APPL"}, {},
       {"Editor.desktop", "run.sh", "Docs", "Tool.app"}},
      {"quoted code matches files but is no application request", false, {"'APPL'"}, {},
       {"Editor.desktop", "run.sh", "Docs"}},
      {"type codes compare with case", false, {"appl"}, {}, {"Docs"}},
      {"last extension only", false, {"TEXT"}, {"gz"}, {"archive.tar.gz", "Docs"}},
      {"no double extension", false, {"TEXT"}, {"tar.gz"}, {"Docs"}},
      {"name ending in a dot has the empty extension", false, {"TEXT"}, {""}, {"README.", "Docs"}},
      {"a leading dot starts the extension", false, {"TEXT"}, {"secret"}, {".secret", "Docs"}},
      {"any type", false, {"'****'"}, {"txt"}, kEverything},
      {"any extension", false, {"TEXT"}, {"*"}, kEverything},
      {"folder request: plain folders", true, {}, {}, {"Docs"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The two kinds of request have constructors of their own. No asking window is given, as the
    // filter is tested without an answer.
    auto panel = r.folderRequest
                     ? platform::New<FileOpenPanel>("", FolderItem(dir), "", "", nullptr, false, false)
                     : platform::New<FileOpenPanel>("", FolderItem(dir), "", r.types, r.extensions, "", nullptr,
                                                    false, false, false);
    EXPECT_EQ(Offered(*panel, dir), r.offered);
    // A nil item is offered only where everything is.
    EXPECT_EQ(panel->Event_shouldShowFilename("", FolderItem()), r.offered == kEverything);
  }
}

TEST_F(OpenPanel, CheckBoxesChangeWhatTheDialogLists) {
  auto panel = platform::New<FileOpenPanel>("Choose a document", FolderItem(dir), "", Array<std::string>{"TEXT"},
                                            Array<std::string>{"gz", "secret"}, "AddDocuments", nullptr, true,
                                            true, false);
  QCheckBox* allTypes = Box(*panel, "Allow all file types");
  QCheckBox* invisibles = Box(*panel, "Show invisible files");
  ASSERT_TRUE(allTypes && invisibles);
  // .secret matches the extension list too, but its leading dot keeps it out until invisible files
  // are allowed.
  const Names matching = {"archive.tar.gz", "Docs"};
  ExpectListed(*panel, dir, matching);

  QTest::mouseClick(invisibles, Qt::LeftButton);
  // The type filter is still on, so .secret is the only name added.
  ExpectListed(*panel, dir, {"archive.tar.gz", "Docs", ".secret"});
  QTest::mouseClick(allTypes, Qt::LeftButton);
  ExpectListed(*panel, dir, kEverything);
  // Unticking brings both filters back.
  QTest::mouseClick(allTypes, Qt::LeftButton);
  // The boxes are unticked in a different order from the ticking, which shows that each filter
  // works without the other.
  ExpectListed(*panel, dir, {"archive.tar.gz", "Docs", ".secret"});
  QTest::mouseClick(invisibles, Qt::LeftButton);
  ExpectListed(*panel, dir, matching);
}

TEST_F(OpenPanel, CheckBoxesAndSelectButtonWhereTheyBelong) {
  // The type box only for a file request whose list does not start with applications.
  struct Row {
    Array<std::string> types;
    bool allTypesBox;
  };
  // The first entry decides: APPL followed by TEXT gets no type box, TEXT alone does. Here "appl"
  // counts as applications as well, although the filter compares type codes with case.
  for (const Row& r : {Row{{}, false}, Row{{"APPL", "TEXT"}, false}, Row{{"appl"}, false}, Row{{"TEXT"}, true}}) {
    auto panel = platform::New<FileOpenPanel>("", FolderItem(dir), "", r.types, Array<std::string>{}, "", nullptr,
                                              false, false, false);
    EXPECT_EQ(Box(*panel, "Allow all file types") != nullptr, r.allTypesBox);
    EXPECT_EQ(Box(*panel, "Show invisible files"), nullptr);
  }

  auto panel = platform::New<FileOpenPanel>("Copy to:", FolderItem(dir), "", "CopyItem", nullptr, true, false);
  QFileDialog* dlg = DialogOf(*panel);
  // Positions are compared below, so the window must really be on screen and laid out first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  EXPECT_TRUE(dlg->isVisible());
  // The panel must not block its caller; the answer comes later as a notification.
  EXPECT_FALSE(dlg->isModal());
  EXPECT_EQ(Box(*panel, "Allow all file types"), nullptr);
  QCheckBox* invisibles = Box(*panel, "Show invisible files");
  ASSERT_TRUE(invisibles);
  EXPECT_TRUE(invisibles->isVisible());
  // Where it was put, and at least as large as asked (wider where its text needs it).
  EXPECT_EQ(invisibles->geometry().topLeft(), QPoint(140, 10));
  EXPECT_GE(invisibles->width(), 132);
  EXPECT_GE(invisibles->height(), 20);
  // Under the file list, and inside the dialog.
  auto* list = dlg->findChild<QSplitter*>("splitter");
  // The check box's own geometry is relative to its parent widget, so it is converted to the
  // dialog's coordinates before being compared with the list.
  const QRect box(invisibles->mapTo(dlg, QPoint(0, 0)), invisibles->size());
  EXPECT_GE(box.top(), list->geometry().bottom());
  EXPECT_TRUE(dlg->rect().contains(box));
  bool select = false;
  for (auto* b : dlg->findChildren<QPushButton*>()) select |= b->isVisible() && b->text() == "Select";
  EXPECT_TRUE(select);
}

TEST_F(OpenPanel, AnswerReachesTheAskingWindowOnOkAndOnCancel) {
  AskingWindow window;
  FileFolderDialog front;
  front.OpenFile("Add documents", {}, {}, "AddDocuments", FolderItem(dir), &window, true, true);
  EXPECT_TRUE(App()->FileOpenDialog);
  // Set by hand, so that the check after the answer shows both flags going from on to off.
  App()->Ignore = true;
  QFileDialog* dlg = DialogOf(*front.Panel());
  // QFileDialog takes several names in one field when each is in double quotes.
  dlg->findChild<QLineEdit*>("fileNameEdit")->setText("\"README.\" \"run.sh\"");
  Accept(*front.Panel());

  ASSERT_EQ(window.answers.size(), 1u);
  const OpenPanelResults& ok = *window.answers[0];
  // Two chosen items plus a nil one that ends the list. A reader can go on until the nil item, and
  // a cancelled panel gives a list with that item alone.
  ASSERT_EQ(ok.files.Count(), 3);
  EXPECT_EQ(ok.files(0), FolderItem(dir + "/README."));
  EXPECT_EQ(ok.files(1), FolderItem(dir + "/run.sh"));
  EXPECT_TRUE(ok.files(2).IsNil());
  EXPECT_EQ(ok.CallingMethod, "AddDocuments");
  EXPECT_EQ(window.methods[0], "AddDocuments");
  EXPECT_NE(ok.Results, 0);
  // The handle is stored in 32 bits, so the window's value is narrowed the same way for the
  // comparison.
  EXPECT_EQ(ok.SourceWindowHandle, static_cast<int32_t>(window.Handle()));
  // The panel keeps the very object the window received, not a copy.
  EXPECT_EQ(front.Panel()->Data().Get(), &ok);
  EXPECT_FALSE(App()->FileOpenDialog || App()->Ignore);

  // A Cancel carries no item, even with one chosen in the dialog.
  front.SelectOpenFolder("Choose a folder", "", FolderItem(dir), &window, false, false);
  // The second request has a panel of its own, so the dialog pointer from the first must not be
  // used again.
  dlg = DialogOf(*front.Panel());
  // A folder is picked before rejecting, to show that the choice does not leak into a cancelled
  // answer.
  dlg->selectFile(QString::fromStdString(dir + "/Docs"));
  dlg->reject();
  ASSERT_EQ(window.answers.size(), 2u);
  const OpenPanelResults& cancelled = *window.answers[1];
  EXPECT_EQ(cancelled.Results, 0);
  ASSERT_EQ(cancelled.files.Count(), 1);
  EXPECT_TRUE(cancelled.files(0).IsNil());
  EXPECT_EQ(cancelled.CallingMethod, "");
}

TEST_F(OpenPanel, PendingFlagsClearEvenWhenNobodyTakesTheAnswer) {
  // The asking window closed while its panel was up (the object itself still exists, as
  // a shared window's does).
  AskingWindow gone;
  FileFolderDialog front;
  front.SelectOpenFolder("Move to:", "MoveItem", FolderItem(dir), &gone, false, false);
  App()->Ignore = true;
  // Closed before the panel is accepted, so the answer finds no window to take it. The receiver's
  // own clearing of the flags does not run here; they must go down without it.
  gone.Close();
  Accept(*front.Panel());
  EXPECT_TRUE(gone.answers.empty());
  EXPECT_FALSE(App()->FileOpenDialog || App()->Ignore);
  // The results stay with the panel even when they were not delivered.
  ASSERT_TRUE(front.Panel()->Results);
  EXPECT_NE(front.Panel()->Results->Results, 0);

  // A window that takes no notifications.
  platform::Window plain;
  // This window does not derive from Receiver, so there is no handler to call; the cancelled
  // request must still end its pending state.
  front.OpenFile("", {}, {}, "", FolderItem(dir), &plain, false, false);
  DialogOf(*front.Panel())->reject();
  EXPECT_FALSE(App()->FileOpenDialog);
  ASSERT_TRUE(front.Panel()->Results);
  EXPECT_EQ(front.Panel()->Results->Results, 0);
}

TEST_F(OpenPanel, ReceiverMayStartTheNextRequestFromItsAnswer) {
  AskingWindow window;
  auto front = std::make_unique<FileFolderDialog>();
  // Runs inside the first panel's own reject. Replacing `front` here destroys the front-end whose
  // answer is still on the call stack, so the panel must last until its notification has returned.
  window.onAnswer = [&] {
    // As the starters do: the next request lets go of the front-end that is answering.
    front = std::make_unique<FileFolderDialog>();
    front->OpenFile("", {}, {}, "Second", FolderItem(dir), &window, false, false);
  };
  front->OpenFile("", {}, {}, "First", FolderItem(dir), &window, false, false);
  DialogOf(*front->Panel())->reject();
  // One answer so far: the second request has been opened, not ended.
  ASSERT_EQ(window.methods, std::vector<std::string>{"First"});
  // Still set, so the end of the first answer must not clear the flags after its receiver has run.
  EXPECT_TRUE(App()->FileOpenDialog);  // the second panel is pending
  EXPECT_TRUE(front->Panel()->Panel().IsOpen());
}

TEST(OpenPanelTypes, CodesComeBackQuoted) {
  struct Row {
    std::string in;
    Array<std::string> out;
  };
  // The text is split at the commas and each piece is put in single quotes as it stands. Spaces
  // are kept, so "APPL, TEXT" gives ' TEXT' with its blank, and two commas in a row give an empty
  // piece between them.
  const Row rows[] = {{"APPL,TEXT", {"'APPL'", "'TEXT'"}},
                      {"APPL", {"'APPL'"}},
                      {"", {"''"}},
                      {"APPL, TEXT", {"'APPL'", "' TEXT'"}},
                      {"APPL,,TEXT", {"'APPL'", "''", "'TEXT'"}}};
  for (const Row& r : rows) EXPECT_EQ(FileOpenPanel::OSTypeStrToHFSArray(r.in), r.out) << r.in;
  // Here the quotes go on before the split: "a,b" becomes 'a,b' and then falls apart at its comma
  // into 'a and b', each with one quote.
  EXPECT_EQ(FileOpenPanel::OSTypeArrayToHFSArray({"APPL", "a,b"}), (Array<std::string>{"'APPL'", "'a", "b'"}));
}

// ---- typed by the user -------------------------------------------------------------------

namespace {

// Null when the dialog has no such box or button; the caller checks before using it.
QPushButton* OpenButton(QFileDialog& dlg) {
  auto* box = dlg.findChild<QDialogButtonBox*>("buttonBox");
  return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

}  // namespace

// What the user types in the name field is the answer, one name or several, and the Open
// button is on whenever the typed names are there to be opened.
TEST_F(OpenPanel, TypedNamesAreTheAnswerAndOpenIsOnForThem) {
  struct Row {
    const char* typed;
    bool several;
    std::vector<std::string> answer;
  };
  // Answers are compared by file name alone, so Docs/inner.txt is expected as inner.txt. ABSOLUTE
  // is a marker that is swapped for the file's full path when typing.
  const Row rows[] = {
      {"run.sh", false, {"run.sh"}},
      {"\"README.\" \"run.sh\"", true, {"README.", "run.sh"}},
      {"\"run.sh\" \"archive.tar.gz\" \"Editor.desktop\"", true, {"run.sh", "archive.tar.gz", "Editor.desktop"}},
      {"Docs/inner.txt", false, {"inner.txt"}},
      {"Docs/inner.txt", true, {"inner.txt"}},
      {"ABSOLUTE", false, {"inner.txt"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    AskingWindow window;
    window.Show();
    FileFolderDialog front;
    front.OpenFile("Add documents", {}, {}, "AddDocuments", FolderItem(dir), &window, false, r.several);
    QFileDialog* dlg = DialogOf(*front.Panel());
    // Simulated keys need the dialog to be active, or the field may not react to them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    Names shown = kEverything;
    shown.erase(".secret");
    // Waits for the folder to be read before typing, so the Open button is judged with the
    // dialog's list complete.
    ExpectListed(*front.Panel(), dir, shown);
    auto* field = dlg->findChild<QLineEdit*>("fileNameEdit");
    QPushButton* open = OpenButton(*dlg);
    ASSERT_TRUE(field && open);
    // Put in place after the panel has opened and before anything is typed, so the name stands for
    // a real file when Open is checked.
    Write(dir + "/Docs/inner.txt", "x");
    QTest::keyClicks(field, std::string(r.typed) == "ABSOLUTE" ? QString::fromStdString(dir + "/Docs/inner.txt") : QString(r.typed));
    EXPECT_TRUE(open->isEnabled()) << "Open is off for names that are there";
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(window.answers.size(), 1u);
    std::vector<std::string> got;
    // Skips the nil item that closes the list.
    for (const FolderItem& f : window.answers[0]->files)
      if (!f.IsNil()) got.push_back(f.Name());
    EXPECT_EQ(got, r.answer);
  }
}

// The arrows go only through the folders the user went through in this panel: none at
// first, back to the start after going into a folder, and forward again.
TEST_F(OpenPanel, BackAndForwardFollowOnlyTheUsersOwnWay) {
  AskingWindow window;
  window.Show();
  FileFolderDialog front;
  front.SelectOpenFolder("Choose a folder", "", FolderItem(dir), &window, false, false);
  QFileDialog* dlg = DialogOf(*front.Panel());
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
  auto* back = dlg->findChild<QToolButton*>("backButton");
  auto* forward = dlg->findChild<QToolButton*>("forwardButton");
  auto* view = dlg->findChild<QAbstractItemView*>("listView");
  ASSERT_TRUE(back && forward && view);
  // Opening in the start folder must not count as a step the user took.
  EXPECT_FALSE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  // A folder request lists plain folders only, which leaves Docs as the single row; the index 0
  // used below relies on that.
  ExpectListed(*front.Panel(), dir, {"Docs"});
  const QModelIndex docs = view->model()->index(0, 0, view->rootIndex());
  ASSERT_EQ(docs.data().toString(), "Docs");
  // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not to
  // the view around it.
  const QPoint at = view->visualRect(docs).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return dlg->directory().absolutePath().endsWith("/Docs"); }));
  EXPECT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(dlg->directory().absolutePath().toStdString(), dir);
  // The start folder is the end of the way back, so the arrow goes off once it is reached again.
  EXPECT_FALSE(back->isEnabled()) << "back beyond where the panel opened";
  ASSERT_TRUE(forward->isEnabled());
  QTest::mouseClick(forward, Qt::LeftButton);
  EXPECT_TRUE(dlg->directory().absolutePath().endsWith("/Docs"));
  // Going forward uses up the one step undone: back is on again and forward has nowhere left to
  // go.
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  dlg->reject();
}

// A start folder that is not there (a Documents folder never made): the panel opens in the
// nearest folder above it, not where the panel before it was.
TEST_F(OpenPanel, AStartFolderThatIsNotThereOpensTheNearestFolderAboveIt) {
  AskingWindow window;
  window.Show();
  {
    // Opened in Docs and dismissed first, so that a panel falling back on the last folder used
    // would show Docs and fail the check below.
    FileFolderDialog before;
    before.SelectOpenFolder("Choose a folder", "", FolderItem(dir + "/Docs"), &window, false, false);
    QFileDialog* dlg = DialogOf(*before.Panel());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    ASSERT_TRUE(dlg->directory().absolutePath().endsWith("/Docs"));
    dlg->reject();
  }
  FileFolderDialog panel;
  // Neither Missing nor Deeper exists, so the search has to climb two levels to reach the test's
  // folder.
  panel.OpenFile("Choose file", Array<std::string>(), Array<std::string>(), "", FolderItem(dir + "/Missing/Deeper"),
                 &window, true, false);
  QFileDialog* dlg = DialogOf(*panel.Panel());
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
  EXPECT_EQ(dlg->directory().absolutePath().toStdString(), dir);
  dlg->reject();
}

// The user's own applications folder and the system's are both named "applications": the
// side bar of an application panel names them by their full paths (below home from "~"),
// so each can be told.
TEST_F(OpenPanel, TheSideBarTellsPlacesOfOneNameApart) {
  // Needs XDG_DATA_HOME in the environment, and HOME further down: a string cannot be built from a
  // null pointer.
  const std::string own = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  const std::string shared = testsupport::MakeTempDir("shared-data");
  ::mkdir(own.c_str(), 0755);
  ::mkdir((shared + "/applications").c_str(), 0755);
  // Copied into a string before the variable is changed, because the pointer from getenv may not
  // outlast a setenv.
  const std::string dataDirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
  ::setenv("XDG_DATA_DIRS", shared.c_str(), 1);
  AskingWindow window;
  window.Show();
  FileFolderDialog panel;
  // The APPL type makes this an application panel. It is opened while XDG_DATA_DIRS points at the
  // test's folder, and the variable is put back right after.
  panel.OpenFile("Add Applications", Array<std::string>(std::vector<std::string>{"APPL"}), Array<std::string>(), "",
                 FolderItem(dir), &window, false, false);
  ::setenv("XDG_DATA_DIRS", dataDirs.c_str(), 1);
  QFileDialog* dlg = DialogOf(*panel.Panel());
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
  auto* bar = dlg->findChild<QAbstractItemView*>("sidebar");
  ASSERT_TRUE(bar && bar->model());
  std::vector<std::string> names;
  for (int r = 0; r < bar->model()->rowCount(); ++r)
    names.push_back(bar->model()->index(r, 0).data().toString().toStdString());
  const auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  // The closing slash keeps a neighbour such as /h2 from passing for a folder below /h.
  const std::string home = std::string(std::getenv("HOME")) + "/";
  // With home "/h/" and the folder "/h/data/applications", the prefix is cut off and
  // "~/data/applications" is expected. A folder outside home is expected under its full path.
  EXPECT_TRUE(has(own.rfind(home, 0) == 0 ? "~/" + own.substr(home.size()) : own)) << testing::PrintToString(names);
  EXPECT_TRUE(has(shared + "/applications")) << testing::PrintToString(names);
  // The bare name would leave the user unable to tell which of the two places is meant.
  EXPECT_FALSE(has("applications")) << testing::PrintToString(names);
  dlg->reject();
}
