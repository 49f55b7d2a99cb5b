// The Find Files window: when Find may be pressed, the settings it restores and stores,
// real searches on the fixture tree (hits, Stop, closing while searching, a failing
// search), the start folder and its four ways of being chosen, and the calendar fields.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/FolderItemExtns.h"
#include "core/Globals_State.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "finder/CalendarWindow.h"
#include "finder/FindFilesWin.h"
#include "finder/FinderFixture.h"
#include "platform/AliasRecord.h"
#include "platform/Base64.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/FolderDrop.h"
#include "platform/Thread.h"
#include "settings_online/BugReportWin.h"
#include "support/AppUnderTest.h"
#include "support/InputScript.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/FileFolderDialog.h"
#include "widgets/KeyList.h"

using finderfixture::MakeTree;
using finderfixture::WaitFor;
using platform::FolderItem;

namespace {

// Reaches the window's state, and lets a test put its own answers or failures in.
class Finder : public FindFilesWin {
 public:
  using FindFilesWin::Searching;
  using FindFilesWin::StartFolder;

  std::function<void(const std::vector<SearchHit>&)> onHits;  // before the window takes them
  bool failStartPath = false;
  std::optional<platform::Date> calendarAnswer;
  int calendarAsked = 0;
  bool useRealCalendar = false;
  int reportsAfterClose = 0;
  std::vector<std::string> messages;
  bool answerMessages = true;
  bool searchingAtMessage = false;

  void AddItems(const std::vector<SearchHit>& hits) override {
    if (Closed()) ++reportsAfterClose;
    if (onHits) onHits(hits);
    FindFilesWin::AddItems(hits);
  }
  void ShowResults() override {
    if (Closed()) ++reportsAfterClose;
    FindFilesWin::ShowResults();
  }
  void SearchFinished() override {
    if (Closed()) ++reportsAfterClose;
    FindFilesWin::SearchFinished();
  }
  void ShowMessage(const std::string& text) override {
    if (Closed()) ++reportsAfterClose;
    messages.push_back(text);
    searchingAtMessage = arrows->Visible() || pb[2]->Visible() || IsSearching();
    if (!answerMessages) FindFilesWin::ShowMessage(text);
  }
  void SetStart(const std::string& path) {
    StartFolder = FolderItem(path);
    ShowStartPath();
  }

 protected:
  void ShowStartPath() override {
    if (failStartPath) throw platform::RuntimeException("the path box failed");
    FindFilesWin::ShowStartPath();
  }
  std::optional<platform::Date> AskCalendar() override {
    ++calendarAsked;
    if (useRealCalendar) return FindFilesWin::AskCalendar();
    return calendarAnswer;
  }
};

void WhenPopupOpens(std::function<void(QMenu&)> pick) {
  QTimer::singleShot(0, [pick] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return WhenPopupOpens(pick);
    pick(*menu);
  });
}

QStringList Rows(QMenu& menu) {
  QStringList rows;
  for (QAction* a : menu.actions())
    if (!a->isSeparator()) rows << a->text();
  return rows;
}

void ChooseStartingWith(QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text().startsWith(text)) {
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << "no row " << text.toStdString();
  menu.close();
}

std::vector<std::string> ListRows(const class FindFilesWin& w) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < w.lb->ListCount(); ++i) rows.push_back(w.lb->Cell(i, 0));
  return rows;
}

// Closes every bug-report window that comes up, counting them, while it lives.
class ReportCounter {
 public:
  ReportCounter() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
        if (auto* r = dynamic_cast<BugReportWin*>(platform::Window::WindowAt(i)); r && r->Visible()) {
          ++count;
          r->Close();
          return;
        }
    });
    timer_.start();
  }
  int count = 0;

 private:
  QTimer timer_;
};

std::string SaveInfoBase64(const std::string& path) {
  return platform::EncodeBase64(FolderItem(path).GetSaveInfo(), 76);
}

class FindFilesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::SizeArrays();
    for (int i = 0; i <= Prefs::BoolPrefs.Ubound(); ++i) Prefs::BoolPrefs(i) = false;
    for (int i = 0; i <= Prefs::ShortPrefs.Ubound(); ++i) Prefs::ShortPrefs(i) = 0;
    for (int i = 0; i <= Prefs::StringPrefs.Ubound(); ++i) Prefs::StringPrefs(i) = "";
    Prefs::SearchTargets.Clear();
  }
  void TearDown() override {
    for (int i = platform::Window::WindowCount() - 1; i >= 0; --i) platform::Window::WindowAt(i)->Close();
    EXPECT_TRUE(WaitFor([] { return platform::Thread::RunningCount() == 0; })) << "no search outlives its test";
    if (madeApp_) App::_Destroy();
  }
  void NeedApp() {
    testsupport::CreateApp();
    madeApp_ = true;
  }
  // A window that has run its Open handler.
  static Finder* Open() {
    auto* w = platform::Window::Launch<Finder>();
    w->Show();
    return w;
  }
  static void Search(Finder& w) {
    // The window's own check, every 100 ms, enables Find.
    ASSERT_TRUE(WaitFor([&] { return w.pb[0]->Enabled(); }));
    w.pb[0]->Push();
    ASSERT_TRUE(WaitFor([&] { return !w.IsSearching(); }));
  }

 private:
  bool madeApp_ = false;
};

}  // namespace

// ---- Find's enabling and the criteria ------------------------------------------------

TEST_F(FindFilesWindow, FindIsEnabledOnlyWithAFolderACriterionWithTextAndNoSearchRunning) {
  const std::string root = MakeTree("enabling");
  struct Criteria {
    const char* what;
    bool on[3];
    const char* text[3];
    bool filled;  // at least one criterion that is on has text
  } criteria[] = {
      {"none on", {false, false, false}, {"", "", ""}, false},
      {"name on, empty", {true, false, false}, {"", "", ""}, false},
      {"all on, empty", {true, true, true}, {"", "", ""}, false},
      {"name on, filled", {true, false, false}, {"read", "", ""}, true},
      {"creation date on, filled", {false, false, true}, {"", "", "2020-03-15"}, true},
      {"name empty beside a filled date", {true, true, false}, {"", "2020-03-15", ""}, true},
  };
  Finder* w = Open();
  for (bool folder : {false, true})
    for (const Criteria& c : criteria)
      for (bool searching : {false, true}) {
        w->StartFolder = folder ? FolderItem(root) : FolderItem();
        for (int i = 0; i < 3; ++i) {
          w->cb[i]->SetValue(c.on[i]);
          w->ef[i]->SetText(c.text[i]);
        }
        w->Searching = searching;
        // Time for the window's own check (every 100 ms) to have looked again.
        testsupport::LetTimePass(250);
        EXPECT_EQ(w->pb[0]->Enabled(), folder && c.filled && !searching)
            << c.what << (folder ? ", folder set" : ", no folder") << (searching ? ", searching" : "");
      }
  w->Searching = false;
}

TEST_F(FindFilesWindow, ACriterionSwitchedOffEmptiesAndDisablesItsControlsAndExcludeFoldersOnlyDisablesBundles) {
  Finder* w = Open();
  w->cb[1]->SetValue(true);
  EXPECT_TRUE(w->ef[1]->Enabled());
  EXPECT_TRUE(w->ModDatePM->Enabled());
  EXPECT_TRUE(w->CalIcon[0]->Enabled());
  EXPECT_FALSE(w->CalIcon[1]->Enabled());
  w->ef[1]->SetText("2020-03-15");
  w->cb[1]->SetValue(false);
  EXPECT_EQ(w->ef[1]->Text(), "");
  EXPECT_FALSE(w->ef[1]->Enabled());
  EXPECT_FALSE(w->ModDatePM->Enabled());
  EXPECT_FALSE(w->CalIcon[0]->Enabled());

  EXPECT_TRUE(w->IncludeBndlsCB->Enabled());
  w->IncludeBndlsCB->SetValue(true);
  w->ExcludeFoldersCB->SetValue(true);
  EXPECT_FALSE(w->IncludeBndlsCB->Enabled());
  EXPECT_TRUE(w->IncludeBndlsCB->Value()) << "its value stays";
}

// A click on a check box while a name is typed leaves the typing where it was.
TEST_F(FindFilesWindow, TickingACheckBoxKeepsTheTypingInTheNameField) {
  Finder* w = Open();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  w->cb[0]->SetValue(true);
  w->ef[0]->SetFocus();
  QTest::keyClicks(nullptr, "ab");  // where the keyboard focus is, as a user types
  QTest::mouseClick(w->ExcludeFoldersCB->Widget(), Qt::LeftButton, {}, QPoint(8, w->ExcludeFoldersCB->Height() / 2));
  QTest::keyClicks(nullptr, "c");
  EXPECT_TRUE(w->ExcludeFoldersCB->Value());
  EXPECT_EQ(w->ef[0]->Text(), "abc");
}

// ---- Settings -------------------------------------------------------------------------

TEST_F(FindFilesWindow, OpensWithNoSettingsCompactAndEmpty) {
  Finder* w = Open();
  EXPECT_EQ(w->Title(), "Find Files");
  EXPECT_EQ(w->Width(), 542);
  EXPECT_EQ(w->Height(), 335);
  EXPECT_EQ(w->MaxWidth(), 542);
  EXPECT_EQ(w->MaxHeight(), 335);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(w->cb[i]->Value());
    EXPECT_FALSE(w->ef[i]->Enabled());
    EXPECT_EQ(w->ef[i]->Text(), "");
  }
  EXPECT_EQ(w->fNamePM->Text(), "Is");
  EXPECT_EQ(w->CreateDatePM->Text(), "Equals");
  EXPECT_FALSE(w->lb->Visible());
  EXPECT_FALSE(w->st[4]->Visible());
  EXPECT_FALSE(w->arrows->Visible());
  EXPECT_FALSE(w->pb[2]->Visible());
  EXPECT_FALSE(w->PathRect->Visible());
  EXPECT_TRUE(w->GetStartFolder().IsNil());
  EXPECT_EQ(w->st[3]->Text(), "");
  // The Find button keeps its place at the right edge of the compact window.
  EXPECT_EQ(w->pb[0]->Left() + w->pb[0]->Width(), 542 - 20);
  // The folder buttons speak in Browse's font, and their captions fit them.
  for (platform::BevelButton* b : {w->RecentBB, w->SpecialsBB}) {
    EXPECT_EQ(b->Widget()->font(), w->BrowseBtn->Widget()->font()) << b->Caption();
    EXPECT_LE(testsupport::TextWidth(*b, b->Caption()) + 8, b->Width()) << b->Caption();
  }
  if (const char* shots = std::getenv("TALLOWFEN_SHOTS"))
    testsupport::GrabToPng(*w, std::string(shots) + "/find-files-compact.png");
}

TEST_F(FindFilesWindow, SettingsRoundTripWithStoredRowsOutsideThePopups) {
  const std::string root = MakeTree("settings");
  Prefs::BoolPrefs(PrefIndex::kFinderNameBool) = true;
  Prefs::BoolPrefs(PrefIndex::kFinderModDateBool) = false;
  Prefs::BoolPrefs(PrefIndex::kFinderCreateDateBool) = true;
  Prefs::BoolPrefs(PrefIndex::kFinderNoFoldersBool) = true;
  Prefs::BoolPrefs(PrefIndex::kFinderBundlesBool) = true;
  Prefs::ShortPrefs(PrefIndex::kFinderNameRowShort) = 7;        // no such row
  Prefs::ShortPrefs(PrefIndex::kFinderModDateRowShort) = 2;     // box off: not applied
  Prefs::ShortPrefs(PrefIndex::kFinderCreateDateRowShort) = -3;  // no such row
  Prefs::ShortPrefs(PrefIndex::kFinderLeftShort) = 100;
  Prefs::ShortPrefs(PrefIndex::kFinderTopShort) = 90;
  Prefs::ShortPrefs(PrefIndex::kFinderHeightShort) = 120;
  Prefs::StringPrefs(PrefIndex::kFinderStartFolderString) = SaveInfoBase64(root + "/Alpha");
  Prefs::StringPrefs(PrefIndex::kFinderNameString) = "read & me";
  Prefs::StringPrefs(PrefIndex::kFinderModDateString) = "2020-03-15";
  Prefs::StringPrefs(PrefIndex::kFinderCreateDateString) = "2021-06-01";
  Prefs::StringPrefs(PrefIndex::kBugReportEmailString) = "someone@example.org";

  Finder* w = Open();
  EXPECT_TRUE(w->cb[0]->Value());
  EXPECT_FALSE(w->cb[1]->Value());
  EXPECT_TRUE(w->cb[2]->Value());
  EXPECT_EQ(w->fNamePM->ListIndex(), 0) << "a stored row outside the pop-up gives its first row";
  EXPECT_EQ(w->ModDatePM->ListIndex(), 0);
  EXPECT_EQ(w->CreateDatePM->ListIndex(), 0);
  EXPECT_TRUE(w->ExcludeFoldersCB->Value());
  EXPECT_FALSE(w->IncludeBndlsCB->Value()) << "not restored while folders are excluded";
  EXPECT_FALSE(w->IncludeBndlsCB->Enabled());
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderHeightShort), 335);
  EXPECT_EQ(w->Height(), 335);
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 90);
  EXPECT_EQ(w->GetStartFolder(), FolderItem(root + "/Alpha"));
  EXPECT_EQ(w->st[3]->Text(), root + "/Alpha");
  ASSERT_EQ(Prefs::SearchTargets.Count(), 1) << "the restored folder joins the recent list";
  EXPECT_EQ(w->ef[0]->Text(), "read & me");
  EXPECT_EQ(w->ef[1]->Text(), "2020-03-15") << "the date text, whatever the box says";
  EXPECT_EQ(w->ef[2]->Text(), "2021-06-01");

  w->CreateDatePM->SetListIndex(2);
  w->ef[0]->SetText("notes");
  w->Close();
  EXPECT_TRUE(Prefs::BoolPrefs(PrefIndex::kFinderNameBool));
  EXPECT_TRUE(Prefs::BoolPrefs(PrefIndex::kFinderCreateDateBool));
  EXPECT_FALSE(Prefs::BoolPrefs(PrefIndex::kFinderBundlesBool));
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderNameRowShort), 0);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderModDateRowShort), 0);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderCreateDateRowShort), 2);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderHeightShort), 335);
  EXPECT_EQ(Prefs::StringPrefs(PrefIndex::kFinderNameString), "notes");
  EXPECT_EQ(Prefs::StringPrefs(PrefIndex::kFinderModDateString), "2020-03-15");
  EXPECT_EQ(Prefs::StringPrefs(PrefIndex::kBugReportEmailString), "someone@example.org")
      << "the e-mail address is not the date text";
  const std::string stored = platform::DecodeBase64(Prefs::StringPrefs(PrefIndex::kFinderStartFolderString));
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(stored), FolderItem(root + "/Alpha"));

  // The next window restores what this one stored; with the folder gone it has none.
  std::filesystem::remove_all(root + "/Alpha");
  Prefs::ShortPrefs(PrefIndex::kFinderLeftShort) = 0;  // both must be non-zero
  Finder* next = Open();
  EXPECT_EQ(next->CreateDatePM->ListIndex(), 2);
  EXPECT_EQ(next->ef[0]->Text(), "notes");
  EXPECT_TRUE(next->GetStartFolder().IsNil());
  EXPECT_EQ(next->st[3]->Text(), "");
  next->Close();
  EXPECT_EQ(Prefs::StringPrefs(PrefIndex::kFinderStartFolderString), "");
}

TEST_F(FindFilesWindow, AFailurePartWayThroughOpeningIsReportedAndTheOtherSettingsAreRestored) {
  const std::string root = MakeTree("open-failure");
  Prefs::BoolPrefs(PrefIndex::kFinderNameBool) = true;
  Prefs::StringPrefs(PrefIndex::kFinderStartFolderString) = SaveInfoBase64(root);
  Prefs::StringPrefs(PrefIndex::kFinderNameString) = "readme";
  Prefs::StringPrefs(PrefIndex::kFinderCreateDateString) = "2021-06-01";
  ReportCounter reports;
  auto* w = platform::Window::Launch<Finder>();
  w->failStartPath = true;
  w->Show();
  ASSERT_TRUE(WaitFor([&] { return reports.count == 1; }));
  EXPECT_TRUE(w->cb[0]->Value());
  EXPECT_EQ(w->GetStartFolder(), FolderItem(root));
  EXPECT_EQ(w->ef[0]->Text(), "readme") << "the steps after the failing one still ran";
  EXPECT_EQ(w->ef[2]->Text(), "2021-06-01");
}

TEST_F(FindFilesWindow, FileFindFilesShowsTheWindowModallyAndFileCloseClosesIt) {
  NeedApp();
  bool wasModal = false;
  testsupport::WhenModal<class FindFilesWin>([&](class FindFilesWin& w) {
    wasModal = QApplication::activeModalWidget() == w.Widget();
    EXPECT_EQ(FindFilesWin(), &w) << "one window";
    w._FileClose_Action();
  });
  TheApp()->_FileFindFiles_Action();
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(OpenWindowOf<class FindFilesWin>(), nullptr);
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderHeightShort), 335) << "closing stored the settings";
}

// ---- Searching ------------------------------------------------------------------------

TEST_F(FindFilesWindow, ASearchListsItsHitsGrowsTheWindowAndShowsAHitsPathAndDates) {
  const std::string root = MakeTree("search");
  Finder* w = Open();
  w->SetStart(root);
  // Grown at the first hit whatever the width was, not only from exactly 542.
  w->SetMaxWidth(700);
  w->SetWidth(600);
  w->cb[0]->SetValue(true);
  w->ef[0]->SetText("readme");
  w->fNamePM->SetListIndex(1);  // Contains
  w->cb[2]->SetValue(true);
  w->CreateDatePM->SetListIndex(2);  // Is after
  w->ef[2]->SetText("2000-01-01");
  w->cb[1]->SetValue(true);
  w->ModDatePM->SetListIndex(2);
  w->ef[1]->SetText("2000-01-01");
  // A file system without birth times has no hit for a creation test; search by name and
  // modification only where that is so.
  if (!FolderItem(root + "/README").CreationDate()) w->cb[2]->SetValue(false);
  Search(*w);
  std::vector<std::string> rows = ListRows(*w);
  std::multiset<std::string> got(rows.begin(), rows.end());
  std::multiset<std::string> want = {"README", "ReadMe", "readme.txt", "readme.txt"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(w->Width(), 732);
  EXPECT_EQ(w->MinWidth(), 732);
  EXPECT_EQ(w->MaxHeight(), 32000);
  EXPECT_TRUE(w->lb->Visible());
  EXPECT_TRUE(w->st[4]->Visible());
  EXPECT_TRUE(w->PathRect->Visible());
  EXPECT_FALSE(w->arrows->Visible());
  EXPECT_FALSE(w->pb[2]->Visible());
  EXPECT_TRUE(w->LocateBtn[0]->Visible());
  EXPECT_FALSE(w->LocateBtn[0]->Enabled()) << "until a hit is selected";
  EXPECT_TRUE(w->IsSearchDone());
  EXPECT_TRUE(w->messages.empty());

  int readme = -1;
  for (int i = 0; i < w->lb->ListCount(); ++i)
    if (w->lb->Cell(i, 0) == "README") readme = i;
  ASSERT_GE(readme, 0);
  w->lb->SetListIndex(readme);
  EXPECT_TRUE(w->LocateBtn[0]->Enabled());
  EXPECT_TRUE(w->LocateBtn[1]->Enabled());
  const FolderItem item(root + "/README");
  const std::string path = w->st[2]->Text();
  EXPECT_EQ(path.rfind(FolderItemExtns::FullPath(item), 0), 0u) << path;
  const std::string modified = "  Modified: " + item.ModificationDate()->ShortDate() + " at " +
                               item.ModificationDate()->ShortTime();
  EXPECT_NE(path.find(modified), std::string::npos) << path;
  if (w->cb[2]->Value()) {
    EXPECT_LT(path.find("  Created: "), path.find("  Modified: ")) << "Created comes first";
  }

  // For a look at the window: TALLOWFEN_SHOTS names a folder for the picture.
  if (const char* shots = std::getenv("TALLOWFEN_SHOTS")) testsupport::GrabToPng(*w, std::string(shots) + "/find-files.png");

  // A hit deleted since shows N/A for what can no longer be read.
  ASSERT_EQ(::unlink((root + "/README").c_str()), 0);
  w->lb->SetListIndex(-1);
  EXPECT_EQ(w->st[2]->Text(), "");
  w->lb->SetListIndex(readme);
  EXPECT_NE(w->st[2]->Text().find("  Modified: N/A"), std::string::npos) << w->st[2]->Text();

  // Locating it now is refused, and the locate setting stays.
  Prefs::ShortPrefs(PrefIndex::kFinderLocateShort) = 1;
  w->answerMessages = false;
  testsupport::AnswerNextModal("OK");
  w->LocateBtn[0]->Push();
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderLocateShort), 1);

  // A new search starts compact in height again and the list over.
  w->SetHeight(500);
  w->ef[0]->SetText("notes");
  w->cb[1]->SetValue(false);
  w->cb[2]->SetValue(false);
  Search(*w);
  EXPECT_EQ(ListRows(*w), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(w->Height(), 335);
}

// The path box shows a hit's whole path, broken wherever a line is full, so that no part
// of it is cut at the box's edge; a path too long for its lines loses its middle, never
// the hit's own name at the end.
TEST_F(FindFilesWindow, TheHitsPathIsShownWholeOrWithoutItsMiddleAndTheNameIsAlwaysInView) {
  const std::string root = testsupport::MakeTempDir("paths");
  std::string medium = root + "/Projects";
  std::string deep = medium;
  for (const char* d : {"/alpha", "/beta"}) medium += d;
  for (int i = 0; i < 12; ++i) deep += "/a-folder-with-a-rather-long-name-" + std::to_string(i);
  std::filesystem::create_directories(medium);
  std::filesystem::create_directories(deep);
  finderfixture::WriteFile(medium + "/readme.md", "");
  finderfixture::WriteFile(deep + "/readme-deep.md", "");
  Finder* w = Open();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  w->SetStart(root);
  w->cb[0]->SetValue(true);
  w->ef[0]->SetText("readme");
  w->fNamePM->SetListIndex(1);  // Contains
  Search(*w);
  ASSERT_EQ(w->lb->ListCount(), 2);
  auto* label = w->st[2]->Widget();
  const QFontMetrics metrics(label->font());
  for (const std::string name : {"readme.md", "readme-deep.md"}) {
    SCOPED_TRACE(name);
    int row = -1;
    for (int i = 0; i < w->lb->ListCount(); ++i)
      if (w->lb->Cell(i, 0) == name) row = i;
    ASSERT_GE(row, 0);
    testsupport::ClickRow(*w->lb, row);
    ASSERT_EQ(w->lb->ListIndex(), row);
    const QString full = QString::fromStdString(w->st[2]->Text());
    const QStringList lines = QString::fromStdString(w->st[2]->ShownText()).split('\n');
    ASSERT_TRUE(full.endsWith(QString::fromStdString(name)));
    EXPECT_LE(lines.size() * metrics.lineSpacing(), label->contentsRect().height()) << "no line is cut off below";
    for (const QString& line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    const QString shown = lines.join(QString());
    EXPECT_TRUE(shown.endsWith(QString::fromStdString(name))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(full.left(8))) << shown.toStdString();
    if (name == "readme.md") EXPECT_EQ(shown, full) << "a path that fits is shown whole";
    else EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    if (const char* shots = std::getenv("TALLOWFEN_SHOTS"))
      testsupport::GrabToPng(*w, std::string(shots) + "/find-files-" + name + ".png");
  }
}

// Shown in the browser by the user's clicks, whether the browser has to open first or is
// open already: the hit's folder, with the hit selected (not the folder's first row).
TEST_F(FindFilesWindow, ShowInBrowserListsTheHitsFolderWithTheHitSelectedAndBecomesTheDefault) {
  NeedApp();  // the browser needs the application
  const std::string root = MakeTree("locate");
  Prefs::ShortPrefs(PrefIndex::kFinderLocateShort) = 5;  // no such button
  Finder* w = Open();
  ASSERT_TRUE(WaitFor([&] { return w->LocateBtn[0]->Bold(); }));
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderLocateShort), 0);
  EXPECT_FALSE(w->LocateBtn[1]->Bold());
  w->SetStart(root);
  w->Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
  QTest::mouseClick(w->cb[0]->Widget(), Qt::LeftButton);
  QTest::keyClicks(w->ef[0]->Widget(), "notes.txt");
  ASSERT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); }));
  QTest::mouseClick(w->pb[0]->Widget(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !w->IsSearching() && w->LocateBtn[0]->Visible(); }));
  ASSERT_EQ(ListRows(*w), std::vector<std::string>{"notes.txt"});
  Prefs::ShortPrefs(PrefIndex::kFinderLocateShort) = 1;
  QTest::mouseClick(w->LocateBtn[0]->Widget(), Qt::LeftButton);  // nothing selected: disabled
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderLocateShort), 1);
  testsupport::ClickRow(*w->lb, 0);
  ASSERT_EQ(w->lb->ListIndex(), 0);
  ASSERT_TRUE(w->LocateBtn[0]->Enabled());
  // The one the application opened at its start goes: the first round has to open its own.
  while (class BrowserWin* b = OpenWindowOf<class BrowserWin>()) b->Close();
  for (bool browserOpen : {false, true}) {
    SCOPED_TRACE(browserOpen ? "browser open" : "browser opened");
    ASSERT_EQ(OpenWindowOf<class BrowserWin>() != nullptr, browserOpen);
    if (browserOpen) OpenWindowOf<class BrowserWin>()->ShowDirectory(FolderItem(root + "/Alpha"));
    w->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
    QTest::mouseClick(w->LocateBtn[0]->Widget(), Qt::LeftButton);
    class BrowserWin* browser = OpenWindowOf<class BrowserWin>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(WaitFor([&] { return browser->CurrDirectory == FolderItem(root) && !browser->Listing(); }));
    // A display asked for at opening (200 ms later) must not take the selection away.
    testsupport::LetTimePass(600);
    EXPECT_TRUE(WaitFor([&] { return !browser->Listing(); }));
    const int32_t row = browser->lb->ListIndex();
    ASSERT_GE(row, 0) << "nothing selected";
    EXPECT_EQ(browser->lb->Cell(row, 1), "notes.txt");
    EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kFinderLocateShort), 0);
  }
}

TEST_F(FindFilesWindow, ASearchWithoutHitsStaysCompactAndSaysSo) {
  const std::string root = MakeTree("nohits");
  Finder* w = Open();
  w->SetStart(root);
  w->cb[0]->SetValue(true);
  w->ef[0]->SetText("nothing like this");
  Search(*w);
  ASSERT_TRUE(WaitFor([&] { return !w->messages.empty(); })) << "the message follows the end of the search";
  EXPECT_FALSE(w->searchingAtMessage) << "the wheel and Stop are gone before the message";
  EXPECT_EQ(w->Width(), 542);
  EXPECT_FALSE(w->lb->Visible());
  EXPECT_FALSE(w->arrows->Visible());
  EXPECT_EQ(w->messages, std::vector<std::string>{SearchTask::kNoFilesMessage});

  // An unreadable date: only the modification message, no search, idle again.
  w->cb[1]->SetValue(true);
  w->ef[1]->SetText("not a date");
  w->cb[2]->SetValue(true);
  w->ef[2]->SetText("nor this");
  testsupport::AnswerNextModal("OK");
  ASSERT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); }));
  w->pb[0]->Push();
  EXPECT_FALSE(w->IsSearching());
  EXPECT_FALSE(w->pb[2]->Visible());
  EXPECT_EQ(platform::Thread::RunningCount(), 0);
  EXPECT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); }));
}

namespace {

// A tree with many hits, so that a search reports in several batches.
std::string ManyFiles(const std::string& hint, int n) {
  const std::string root = testsupport::MakeTempDir(hint);
  for (int d = 0; d < n / 100; ++d) {
    const std::string dir = root + "/d" + std::to_string(d);
    ::mkdir(dir.c_str(), 0700);
    for (int i = 0; i < 100; ++i) finderfixture::WriteFile(dir + "/hit" + std::to_string(i) + ".txt", "");
  }
  return root;
}

// A window set to find the "hit" files of ManyFiles below `root`.
void FindHitsBelow(Finder& w, const std::string& root) {
  w.SetStart(root);
  w.cb[0]->SetValue(true);
  w.ef[0]->SetText("hit");
  w.fNamePM->SetListIndex(1);
}

}  // namespace

TEST_F(FindFilesWindow, StopEndsTheSearchWithTheHitsFoundSoFar) {
  const std::string root = ManyFiles("stop", 20000);
  Finder* w = Open();
  FindHitsBelow(*w, root);
  int32_t rowsAtStop = -1;
  w->onHits = [&](const std::vector<SearchHit>& hits) {
    if (rowsAtStop >= 0) return;
    rowsAtStop = w->lb->ListCount() + static_cast<int32_t>(hits.size());
    w->pb[2]->Push();  // Stop
    EXPECT_TRUE(w->IsSearching()) << "until the search reports its end";
    w->pb[2]->Push();  // a second press does nothing
  };
  Search(*w);
  ASSERT_GT(rowsAtStop, 0);
  EXPECT_EQ(w->lb->ListCount(), rowsAtStop) << "no rows after Stop";
  EXPECT_LT(w->lb->ListCount(), 20000);
  EXPECT_TRUE(w->LocateBtn[0]->Visible()) << "the hits so far are shown as results";
  EXPECT_TRUE(w->messages.empty());
}

// Stop pressed before anything was found: the search has not looked everywhere, so the
// window says it was cancelled, not that there are no such files. Find and Stop are
// clicked in one turn of the event loop, before the worker can hand its end over.
TEST_F(FindFilesWindow, StopBeforeAnyHitSaysTheSearchWasCancelled) {
  const std::string root = ManyFiles("stop-early", 5000);
  Finder* w = Open();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  w->SetStart(root);
  w->cb[0]->SetValue(true);
  w->ef[0]->SetText("absent");
  ASSERT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); }));
  testsupport::Click(*w->pb[0]);
  ASSERT_TRUE(w->IsSearching());
  ASSERT_TRUE(w->pb[2]->Visible());
  testsupport::Click(*w->pb[2]);
  ASSERT_TRUE(WaitFor([&] { return !w->IsSearching() && platform::Thread::RunningCount() == 0; }));
  EXPECT_EQ(w->messages, std::vector<std::string>{SearchTask::kCancelledMessage});
  EXPECT_FALSE(w->searchingAtMessage);
  EXPECT_FALSE(w->lb->Visible());

  // Searched to the end, the same tree has no such file.
  w->messages.clear();
  ASSERT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); }));
  testsupport::Click(*w->pb[0]);
  ASSERT_TRUE(WaitFor([&] { return !w->IsSearching() && platform::Thread::RunningCount() == 0; }));
  EXPECT_EQ(w->messages, std::vector<std::string>{SearchTask::kNoFilesMessage});
}

TEST_F(FindFilesWindow, AHitClickedWhileTheSearchRunsCanBeShownOnceTheSearchEnds) {
  const std::string root = ManyFiles("early", 5000);
  Finder* w = Open();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  FindHitsBelow(*w, root);
  int32_t batches = 0;
  w->onHits = [&](const std::vector<SearchHit>&) {
    // The first batch is listed by now; the search has more to come.
    if (++batches != 2) return;
    testsupport::ClickRow(*w->lb, 0);
    EXPECT_EQ(0, w->lb->ListIndex());
    EXPECT_FALSE(w->LocateBtn[0]->Enabled()) << "not while the search runs";
  };
  Search(*w);
  ASSERT_GE(batches, 2);
  EXPECT_EQ(0, w->lb->ListIndex());
  EXPECT_TRUE(w->LocateBtn[0]->Enabled());
  EXPECT_TRUE(w->LocateBtn[1]->Enabled());
}

// Escape pressed before a search began (to close a list, long ago) is no cancel of it;
// pressed while the search runs, it stops it, and the window says the search was
// cancelled instead of that nothing was found.
TEST_F(FindFilesWindow, OnlyACancelKeyPressedWhileTheSearchRunsStopsItAndTheUserIsTold) {
  const std::string root = ManyFiles("cancel-keys", 3000);
  NeedApp();  // which watches the keys from its start, as the program's does
  Prefs::ShortPrefs(PrefIndex::kDefaultWindowsShort) = 2;  // and opens no windows of its own
  Finder* w = Open();
  FindHitsBelow(*w, root);
  ASSERT_TRUE(testsupport::ShowActive(*w));
  QTest::keyClick(w->Widget(), Qt::Key_Escape);
  auto find = [&] {
    ASSERT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); }));
    testsupport::Click(*w->pb[0]);
    ASSERT_TRUE(w->IsSearching());
    // The worker's last word (a message) comes before it ends.
    ASSERT_TRUE(WaitFor([&] { return !w->IsSearching() && platform::Thread::RunningCount() == 0; }));
  };
  find();
  EXPECT_EQ(w->lb->ListCount(), 3000) << "the stray press cancelled nothing";
  EXPECT_TRUE(w->messages.empty());

  // The press comes while the window takes the first batch, so the search is running.
  bool pressed = false;
  w->onHits = [&](const std::vector<SearchHit>&) {
    if (!std::exchange(pressed, true)) QTest::keyClick(w->Widget(), Qt::Key_Escape);
  };
  find();
  ASSERT_TRUE(pressed);
  EXPECT_LT(w->lb->ListCount(), 3000);
  EXPECT_EQ(w->messages, std::vector<std::string>{SearchTask::kCancelledMessage});
}

TEST_F(FindFilesWindow, ClosingWhileSearchingStopsTheSearchAndNothingReachesTheClosedWindow) {
  const std::string root = ManyFiles("close", 20000);
  Finder w;  // not deleted when closed, so that late reports would be seen
  w.Show();
  w.SetStart(root);
  w.cb[0]->SetValue(true);
  w.ef[0]->SetText("hit");
  w.fNamePM->SetListIndex(1);
  w.onHits = [&](const std::vector<SearchHit>&) {
    if (!w.Closed()) w.Close();
  };
  ASSERT_TRUE(WaitFor([&] { return w.pb[0]->Enabled(); }));
  w.pb[0]->Push();
  ASSERT_TRUE(WaitFor([] { return platform::Thread::RunningCount() == 0; }));
  EXPECT_TRUE(w.Closed());
  EXPECT_EQ(w.reportsAfterClose, 0);
  EXPECT_FALSE(w.IsSearching());
}

TEST_F(FindFilesWindow, AFailingSearchIsReportedOnceAndEndsTheSearchingState) {
  const std::string root = MakeTree("failure");
  ReportCounter reports;
  Finder* w = Open();
  w->SetStart(root);
  w->cb[0]->SetValue(true);
  w->ef[0]->SetText("readme");
  w->fNamePM->SetListIndex(1);
  w->onHits = [](const std::vector<SearchHit>&) { throw platform::RuntimeException("the list failed"); };
  Search(*w);
  EXPECT_TRUE(WaitFor([&] { return reports.count >= 1 && platform::Thread::RunningCount() == 0; }));
  EXPECT_EQ(reports.count, 1);
  EXPECT_FALSE(w->arrows->Visible());
  EXPECT_FALSE(w->pb[2]->Visible());
  EXPECT_TRUE(WaitFor([&] { return w->pb[0]->Enabled(); })) << "Find is back";
  EXPECT_EQ(w->pb[0]->Caption(), "Find");
}

// ---- The start folder -------------------------------------------------------------------

TEST_F(FindFilesWindow, AFolderDroppedOnAnyLabelBecomesTheStartFolderAndAPackageIsRefused) {
  const std::string root = MakeTree("drop");
  Finder* w = Open();
  auto drop = [&](platform::StaticText* label, const std::vector<std::string>& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    mime.setUrls(urls);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(label->Widget(), &enter);
    QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(label->Widget(), &dropEvent);
    return enter.isAccepted();
  };
  EXPECT_TRUE(drop(w->st[1], {root + "/Alpha", root + "/Locked"}));
  EXPECT_EQ(w->GetStartFolder(), FolderItem(root + "/Alpha")) << "the first of the folders";
  EXPECT_EQ(w->st[3]->Text(), root + "/Alpha");
  drop(w->st[3], {root + "/Tool.app"});
  EXPECT_EQ(w->GetStartFolder(), FolderItem(root + "/Alpha")) << "a package is refused";
  EXPECT_FALSE(drop(w->st[0], {root + "/notes.txt"})) << "files are not taken";
  EXPECT_TRUE(drop(w->st[4], {root}));
  EXPECT_EQ(w->GetStartFolder(), FolderItem(root));
  ASSERT_EQ(Prefs::SearchTargets.Count(), 2);
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(Prefs::SearchTargets(0)), FolderItem(root));

  // A name that is no UTF-8 reaches the item by its bytes.
  EXPECT_EQ(platform::LocalPathsOfUriList("file:///tmp/a%FFb\r\nhttp://x/y\r\n#c\r\nfile:///tmp/sp%20ace"),
            (std::vector<std::string>{"/tmp/a\xff" "b", "/tmp/sp ace"}));
}

// Find Files runs modally, as the menu opens it. Browse puts the folder panel in front of
// it, modal and with the keys; Cancel in the panel changes nothing, and a folder chosen
// there becomes the start folder once the panel has gone.
TEST_F(FindFilesWindow, BrowseChoosesTheStartFolderInAPanelInFrontOfTheModalWindow) {
  using testsupport::ActiveAndInFront;
  using testsupport::ActivePanel;
  NeedApp();
  const std::string root = MakeTree("browse");
  auto* w = platform::Window::Launch<Finder>();
  w->SetStart(root);
  auto panelInFront = [] {
    QFileDialog* panel = ActivePanel();
    return panel && ActiveAndInFront(panel) && panel->fileMode() == QFileDialog::Directory;
  };
  auto clickBrowse = [w] { testsupport::Click(*w->BrowseBtn); };
  testsupport::InputScript user;
  // The window manager gives the new window the focus; the offscreen screen has none.
  user.Then("Find Files comes up", [w] { return w->Visible(); }, [w] { w->Activate(); })
      .Then("click Browse", [w] { return ActiveAndInFront(w->Widget()); }, clickBrowse)
      .Then("cancel the panel", panelInFront,
            [] {
              auto* box = ActivePanel()->findChild<QDialogButtonBox*>("buttonBox");
              QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            })
      .Then("click Browse again", [w] { return ActiveAndInFront(w->Widget()) && !App()->FileOpenDialog; },
            clickBrowse)
      .Then("choose a folder in the panel", panelInFront,
            [&] { testsupport::TypeIntoPanel(*ActivePanel(), root + "/Alpha"); })
      .Then("the folder is the start folder",
            [w, &root] { return ActiveAndInFront(w->Widget()) && w->GetStartFolder() == FolderItem(root + "/Alpha"); },
            [w] { w->Close(); });  // the window's own end, not what is looked at here
  user.Start();
  w->ShowModal();
  ASSERT_TRUE(WaitFor([&] { return user.Done(); }));
  ASSERT_EQ(Prefs::SearchTargets.Count(), 2);
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(Prefs::SearchTargets(0)), FolderItem(root + "/Alpha"));
  EXPECT_FALSE(App()->FileOpenDialog || App()->Ignore);
}

TEST_F(FindFilesWindow, ShortcutsSetHomeAndAMissingFolderOnlyBeeps) {
  const std::string home = std::getenv("HOME");
  Finder* w = Open();
  WhenPopupOpens([](QMenu& m) { ChooseStartingWith(m, "Home"); });
  w->SpecialsBB->Push();
  EXPECT_EQ(w->GetStartFolder(), FolderItem(home));
  EXPECT_EQ(w->st[3]->Text(), FolderItem(home).DisplayPath());
  ::rmdir((home + "/Documents").c_str());
  WhenPopupOpens([](QMenu& m) { ChooseStartingWith(m, "Documents"); });
  w->SpecialsBB->Push();
  EXPECT_EQ(w->GetStartFolder(), FolderItem(home)) << "no Documents folder: the start folder stays";
  WhenPopupOpens([](QMenu& m) { m.close(); });
  w->SpecialsBB->Push();
  EXPECT_EQ(w->GetStartFolder(), FolderItem(home));
}

TEST_F(FindFilesWindow, RecentOffersTheFoldersThatExistAsPlainTextAndKeepsTheList) {
  const std::string root = testsupport::MakeTempDir("recent");
  const std::string a = root + "/A", b = root + "/Tom & Jerry", c = root + "/bad\xff" "name";
  for (const std::string& p : {a, b, c}) ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
  for (const std::string& p : {a, b, c}) Prefs::SearchTargets.Append(FolderItem(p).GetSaveInfo());
  ASSERT_EQ(::rmdir(a.c_str()), 0);
  Finder* w = Open();
  QStringList rows;
  WhenPopupOpens([&](QMenu& m) {
    rows = Rows(m);
    ChooseStartingWith(m, QString::fromStdString(FolderItemExtns::FullPath(FolderItem(c))));
  });
  EXPECT_FALSE(w->RecentBB_MouseDown());
  ASSERT_EQ(rows.size(), 2) << "the deleted folder has no row";
  EXPECT_TRUE(rows[0].endsWith("Tom && Jerry:")) << rows[0].toStdString() << ": \"&\" is not a mnemonic";
  EXPECT_TRUE(rows[1].endsWith(QString::fromUtf8("bad\xef\xbf\xbdname:"))) << "the invalid byte is shown";
  EXPECT_EQ(w->GetStartFolder(), FolderItem(c));
  EXPECT_EQ(Prefs::SearchTargets.Count(), 3) << "the missing folder stays listed";

  WhenPopupOpens([](QMenu& m) { m.close(); });
  EXPECT_TRUE(w->RecentBB_MouseDown()) << "nothing chosen";

  // A full list gives way at its end for a new folder.
  Prefs::SearchTargets.Clear();
  for (int i = 0; i < 12; ++i) {
    const std::string p = root + "/f" + std::to_string(i);
    ::mkdir(p.c_str(), 0700);
    Prefs::SearchTargets.Append(FolderItem(p).GetSaveInfo());
  }
  w->SetStart(b);
  ASSERT_EQ(Prefs::SearchTargets.Count(), 12);
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(Prefs::SearchTargets(0)), FolderItem(b));
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(Prefs::SearchTargets(11)), FolderItem(root + "/f10"));
}

// ---- The calendar buttons -------------------------------------------------------------

TEST_F(FindFilesWindow, TheCalendarFillsItsDateFieldAndCancelKeepsTheText) {
  Finder* w = Open();
  w->cb[2]->SetValue(true);
  w->ef[2]->SetText("old text");
  w->calendarAnswer = platform::Date(2024, 2, 29);
  w->CalIcon_MouseUp(1);
  EXPECT_EQ(w->ef[2]->Text(), platform::Date(2024, 2, 29).ShortDate());
  platform::Date back;
  ASSERT_TRUE(platform::ParseDate(w->ef[2]->Text(), back));
  EXPECT_EQ(back.SQLDate(), "2024-02-29") << "the field's text reads back as the day chosen";
  w->calendarAnswer.reset();
  w->CalIcon_MouseUp(1);
  EXPECT_EQ(w->ef[2]->Text(), platform::Date(2024, 2, 29).ShortDate()) << "cancelled: the text stays";

  // The real calendar, from a press on the button: a day cell fills the modification field.
  w->useRealCalendar = true;
  w->cb[1]->SetValue(true);
  testsupport::WhenModal<CalendarWindow>([](CalendarWindow& c) {
    for (int k = 1; k <= 42; ++k)
      if (c.Cell(k) == 15) {
        c.Press(11 + ((k - 1) % 7) * 24 + 12, 80 + ((k - 1) / 7) * 20 + 10);
        return;
      }
    c.Close();
  });
  QTest::mouseClick(w->CalIcon[0]->Widget(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !w->ef[1]->Text().empty(); }));
  platform::Date today;
  platform::Date chosen;
  ASSERT_TRUE(platform::ParseDate(w->ef[1]->Text(), chosen));
  EXPECT_EQ(chosen.Day(), 15);
  EXPECT_EQ(chosen.Month(), today.Month());
}
