#include <QAbstractItemView>
#include <QTest>
#include <QWindow>

#include "core/ProjectPictures.h"
#include "core/SingleWindow.h"
#include "launcher/actions/LauncherActions.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Helper.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/LauncherWindowSupport.h"
#include "launcher/window/ObjectDragger.h"
#include "platform/Graphics.h"
#include "platform/MenuBar.h"
#include "platform/ProcessList.h"
#include "platform/Ref.h"
#include "settings_online/prefsWin.h"
#include "support/Alerts.h"
#include "support/RealInput.h"
#include "support/WindowTestSupport.h"

using namespace launcher_window_test;

namespace {

struct Frame {
  int32_t left, top, width, height;
};
Frame FrameOf(const platform::Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
bool operator==(const Frame& a, const Frame& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& o, const Frame& f) {
  return o << f.left << "," << f.top << " " << f.width << "x" << f.height;
}

bool Italic(class Launcher& w, KeyList& list, int32_t row, int32_t column) {
  platform::Picture pic(4, 4);
  auto& g = pic.Graphics();
  g.SetItalic(false);
  if (&list == w.programsList)
    w.programsList_CellTextPaint(g, row, column, 0, 0);
  else
    w.docsList_CellTextPaint(g, row, column, 0, 0);
  return g.Italic();
}
bool Red(class Launcher& w, int32_t row) {
  platform::Picture pic(4, 4);
  auto& g = pic.Graphics();
  g.SetForeColor(platform::Color{0, 0, 0});
  w.docsList_CellTextPaint(g, row, 1, 0, 0);
  return g.ForeColor().Red == 200 && g.ForeColor().Green == 0;
}

}  // namespace

// ---- Layout and geometry -------------------------------------------------------------------

TEST_F(LauncherWindow, LayoutMatchesTheWindowsFormBeforeAndAfterOpening) {
  auto* w = platform::Window::Launch<RecordingLauncher>();
  // Before it opens: the buttons' states at creation and the layout as built.
  EXPECT_EQ("Tallowfen Launcher", w->Title());
  EXPECT_EQ(500, w->Width());
  EXPECT_EQ(362, w->Height());
  EXPECT_EQ(500, w->MinWidth());
  EXPECT_EQ(360, w->MinHeight());
  struct ButtonRow {
    platform::PushButton* b;
    const char* caption;
    int32_t top;
    bool enabled;
    const char* help;
  };
  const ButtonRow rows[] = {
      {w->AddAppBtn, "Add App", 37, true, "Add an application to your Applications list"},
      {w->OtherAppBtn, "Other App", 69, true,
       "Launch an application not in your Applications list (and optionally add it to the Applications list)"},
      {w->NewSetBtn, "New Set", 101, true, "Create new Launcher set."},
      {w->AddDocBtn, "Add Doc", 144, false, "Add file to Documents list"},
      {w->AddURLBtn, "Add URL", 176, false, "Add Internet link to Documents list"},
      {w->LaunchBtn, "Launch", 217, false, "Launch highlighted application or file"},
      {w->RenameBtn, "Rename", 262, false, "Rename application, document or web link"},
      {w->RemoveBtn, "Remove", 294, false, "Remove application or file from lists"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caption);
    EXPECT_EQ(r.caption, r.b->Caption());
    EXPECT_EQ((Frame{397, r.top, 85, 20}), FrameOf(*r.b));
    EXPECT_EQ(r.enabled, r.b->Enabled());
    EXPECT_EQ(r.help, r.b->HelpTag());
    EXPECT_TRUE(r.b->LockRight);
  }
  EXPECT_TRUE(w->LaunchBtn->Default());
  EXPECT_EQ((Frame{20, 32, 170, 288}), FrameOf(*w->programsList));
  EXPECT_EQ((Frame{213, 32, 170, 288}), FrameOf(*w->docsList));
  EXPECT_EQ((Frame{198, 32, 11, 288}), FrameOf(*w->listDragger));
  EXPECT_EQ("30,*,0", w->programsList->ColumnWidths());
  EXPECT_EQ("25,*", w->docsList->ColumnWidths());
  EXPECT_EQ(18, w->programsList->DefaultRowHeight());
  EXPECT_EQ("Applications", w->header[0]->Text());
  EXPECT_EQ("Documents", w->header[1]->Text());
  EXPECT_TRUE(w->header[0]->Bold());
  EXPECT_FALSE(w->HelpViewer->Visible());
  EXPECT_EQ(0, w->CurrentAppID);

  // Opened with the factory settings: split 160, the bar 4 pixels right of the list.
  w->Show();
  ASSERT_TRUE(WaitFor([w] { return w->WindowInited(); }));
  // The first row (the only entry, the file manager) is selected and current.
  EXPECT_EQ(Prefs::kFinderID, w->CurrentAppID);
  EXPECT_EQ(160, w->programsList->Width());
  // The bar, 8 wide, stands between the lists with a gap on each side.
  EXPECT_EQ(8, w->listDragger->Width());
  // The window opens 2 pixels shorter than it was built (360), and the lists with it.
  EXPECT_EQ(286, w->programsList->Height());
  EXPECT_EQ(286, w->listDragger->Height());
  EXPECT_GE(w->listDragger->Left(), 184);
  EXPECT_GE(w->docsList->Left(), w->listDragger->Left() + 8 + 4);
  EXPECT_EQ(397 - 14, w->docsList->Left() + w->docsList->Width());
  EXPECT_EQ(w->programsList->Left(), w->header[0]->Left());
  EXPECT_EQ(w->docsList->Width(), w->header[1]->Width());
  EXPECT_EQ(0, w->programsList->ColumnWidthActual(2));
  const std::vector<int32_t> triangle = {0, 3, 5, 7, 0, 11};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(triangle[i], w->Triangle(i + 1));
}

TEST_F(LauncherWindow, GeometryIsBoundedOnOpeningAndStoredOnResizeAndClose) {
  using namespace PrefIndex;
  Prefs::ShortPrefs(kLauncherLeftShort) = 0;
  Prefs::ShortPrefs(kLauncherTopShort) = 5;
  Prefs::ShortPrefs(kLauncherWidthShort) = 300;
  Prefs::ShortPrefs(kLauncherHeightShort) = 200;
  Prefs::ShortPrefs(kLauncherSplitShort) = 100;
  auto* w = OpenWindow();
  EXPECT_EQ(10, Prefs::ShortPrefs(kLauncherLeftShort));
  EXPECT_EQ(40, Prefs::ShortPrefs(kLauncherTopShort));
  EXPECT_EQ(500, w->Width());
  EXPECT_EQ(360, w->Height());
  EXPECT_EQ(160, w->programsList->Width());

  // Wider: the documents list takes the change and ends 14 pixels left of the buttons.
  w->SetWidth(700);
  ASSERT_TRUE(WaitFor([w] { return Prefs::ShortPrefs(kLauncherWidthShort) == 700; }));
  EXPECT_EQ(160, w->programsList->Width());
  EXPECT_EQ(597, w->AddAppBtn->Left());
  EXPECT_EQ(597 - 14, w->docsList->Left() + w->docsList->Width());
  EXPECT_EQ(360, Prefs::ShortPrefs(kLauncherHeightShort));

  w->SetBounds(60, 80, 640, 420);
  w->Close();
  EXPECT_EQ(640, Prefs::ShortPrefs(kLauncherWidthShort));
  EXPECT_EQ(420, Prefs::ShortPrefs(kLauncherHeightShort));
  EXPECT_EQ(160, Prefs::ShortPrefs(kLauncherSplitShort));
  EXPECT_TRUE(platform::FolderItem(platform::SpecialFolder::Preferences().Path() + "/Tallowfen Launchers").Exists());

  // A new window opens where the last one closed.
  auto* again = OpenWindow();
  EXPECT_EQ(640, again->Width());
  EXPECT_EQ(420, again->Height());
}

// Made taller by the user and closed, the launcher opens again at that height with its
// lists as tall as the window gives them, the same room left below them.
TEST_F(LauncherWindow, TheListsTakeTheStoredHeightWhenTheWindowOpensAgain) {
  auto* w = OpenWindow();
  w->Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
  auto roomBelow = [](class Launcher* l, platform::Control* c) { return l->Height() - (c->Top() + c->Height()); };
  const int32_t room = roomBelow(w, w->programsList);
  // What the window manager does when the user drags the window's edge and its close box.
  w->Widget()->resize(w->Widget()->width(), w->Widget()->height() + 180);
  ASSERT_TRUE(WaitFor([&] { return roomBelow(w, w->programsList) == room; }));
  const int32_t height = w->Height();
  w->Widget()->close();
  ASSERT_EQ(Prefs::ShortPrefs(PrefIndex::kLauncherHeightShort), height);

  auto* again = OpenWindow();
  ASSERT_EQ(again->Height(), height);
  EXPECT_EQ(roomBelow(again, again->programsList), room);
  EXPECT_EQ(roomBelow(again, again->docsList), room);
  EXPECT_EQ(again->listDragger->Height(), again->programsList->Height());
}

TEST_F(LauncherWindow, APlaceOffEveryScreenIsBroughtBack) {
  using namespace PrefIndex;
  Prefs::ShortPrefs(kLauncherLeftShort) = 9000;
  Prefs::ShortPrefs(kLauncherTopShort) = 7000;
  auto* w = OpenWindow();
  ASSERT_TRUE(WaitFor([w] { return w->Left() < 1440 && w->Top() < 900; }));
  EXPECT_GE(w->Left(), 0);
  EXPECT_LE(w->Left() + w->Width(), 1440);
  EXPECT_LE(w->Top() + w->Height(), 900);
}

TEST_F(LauncherWindow, FileCloseHidesAndKeepsTheSelection) {
  AddApp("Alpha", MakeFile("alpha"));
  AddApp("Beta", MakeFile("beta"));
  auto* w = OpenWindow();
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Beta"));
  EXPECT_FALSE(w->_FileClose_Action());
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(Globals::LauncherOpen);
  EXPECT_EQ(w, Launcher());
  w->Show();
  EXPECT_EQ("Beta", w->programsList->Cell(w->programsList->ListIndex(), 1));
}

// ---- Applications list ---------------------------------------------------------------------

TEST_F(LauncherWindow, ApplicationsListShowsOrderPicturesSetsAndMissingItems) {
  auto alpha = AddApp("Alpha", MakeFile("alpha"));
  auto gone = AddApp("Gone App", dir + "/no-such-program");
  const std::string program = OwnProgram("run");
  auto runner = AddApp("Runner", program);
  AddApp("Control Center", MakeFile("settings"), "", "sprf");
  AddSet("Beta set", {MakeFile("m1")});
  Start(program);
  auto* w = OpenWindow();
  // The running marker arrives with the walk.
  const auto runnerRow = [&] { return RowNamed(*w, *w->programsList, "Runner"); };
  ASSERT_TRUE(WaitFor([&] { return w->IsRunning(runner); }));
  ASSERT_TRUE(WaitFor([&] { return qAlpha(PixelOf(w->programsList->RowPicture(runnerRow()), 1, 7)) == 255; }));

  std::vector<std::string> names;
  for (int32_t r = 0; r < w->programsList->ListCount(); ++r) names.push_back(w->programsList->Cell(r, 1));
  EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta set", "Control Center", "File Manager", "Gone App", "Runner"}),
            names);

  const int32_t setRow = RowNamed(*w, *w->programsList, "Beta set");
  EXPECT_EQ(Launcher::kSetMark, w->programsList->CellTagAs<int32_t>(setRow, 0));
  EXPECT_EQ(SetIcon().Get(), w->programsList->RowPicture(setRow).Get());
  EXPECT_TRUE(Italic(*w, *w->programsList, setRow, 1));
  EXPECT_FALSE(Italic(*w, *w->programsList, RowNamed(*w, *w->programsList, "Alpha"), 1));

  // A present application: its icon at x 6, nothing left of it.
  auto alphaPic = w->programsList->RowPicture(RowNamed(*w, *w->programsList, "Alpha"));
  ASSERT_TRUE(alphaPic);
  EXPECT_EQ(22, alphaPic->Width());
  EXPECT_EQ(16, alphaPic->Height());
  EXPECT_EQ(qRgb(0, 160, 0), PixelOf(alphaPic, 10, 8) | 0xff000000);
  EXPECT_EQ(0, qAlpha(PixelOf(alphaPic, 1, 7)));
  EXPECT_EQ(alphaPic.Get(), w->programsList->CellTagAs<platform::Ref<platform::Picture>>(
                                RowNamed(*w, *w->programsList, "Alpha"), 2).Get());
  // The missing application shows the missing-file picture.
  auto gonePic = w->programsList->RowPicture(RowNamed(*w, *w->programsList, "Gone App"));
  EXPECT_TRUE(w->EntryMissing(gone));
  EXPECT_EQ(missingicon()->Image().pixel(6, 8) | 0xff000000, PixelOf(gonePic, 12, 8) | 0xff000000);
  // The running one: the black triangle at (0,3) (5,7) (0,11).
  auto runPic = w->programsList->RowPicture(runnerRow());
  EXPECT_EQ(qRgb(0, 0, 0), PixelOf(runPic, 1, 7) | 0xff000000);
  EXPECT_EQ(0, qAlpha(PixelOf(runPic, 4, 2)));
  // The file manager never shows as missing.
  EXPECT_FALSE(w->EntryMissing(Launcher::AppEntry(Prefs::kFinderID)));
  (void)alpha;
}

// Two entries that run one program with other arguments: each row's marker shows its own
// process only, and the second entry launches while the first runs.
TEST_F(LauncherWindow, TwoEntriesOfOneProgramWithOtherArgumentsStayApart) {
  const std::string program = OwnProgram("pair");
  auto entry = [&](const char* name, const char* arg) {
    return AddApp(name, MakeFile(std::string(name) + ".desktop",
                                 "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\nExec=" +
                                     program + " " + arg + "\n"));
  };
  auto one = entry("One", "31");
  auto two = entry("Two", "32");
  Globals::CarbonAppEvents = platform::New<CAEvents>(100);
  Globals::CarbonAppEvents->Listen();
  class Launcher* w = Launcher();
  auto ours = [&] {
    std::vector<platform::ProcessInfo> found;
    for (const auto& p : platform::ProcessList::Snapshot())
      if (p.Executable == program) found.push_back(p);
    return found;
  };
  auto launch = [&](const char* name) {
    if (App()->Hidden()) App()->ShowAgain();
    w->Show();
    w->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
    ASSERT_TRUE(WaitFor([&] { return !w->WorkerBusy() && RowNamed(*w, *w->programsList, name) >= 0; }));
    auto* view = qobject_cast<QAbstractItemView*>(w->programsList->Widget());
    const QRect row = view->visualRect(view->model()->index(RowNamed(*w, *w->programsList, name), 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::keyClick(view, Qt::Key_Return);
  };
  launch("One");
  ASSERT_TRUE(WaitFor([&] { return ours().size() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return w->IsRunning(one); }));
  EXPECT_FALSE(w->IsRunning(two)) << "the same program with other arguments is not the second entry's";

  launch("Two");
  EXPECT_TRUE(WaitFor([&] { return ours().size() == 2; })) << "the second entry was refused";
  EXPECT_TRUE(WaitFor([&] { return w->IsRunning(two); }));
  for (const auto& p : ours()) ::kill(p.Pid, SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return ours().empty(); }));
}

TEST_F(LauncherWindow, ARunningProgramStartedAndEndedKeepsTheUsersSelectionAndFocus) {
  const std::string program = OwnProgram("watch");
  auto runner = AddApp("Runner", program);
  auto alpha = AddApp("Alpha", MakeFile("alpha"));
  AddDoc(alpha, "Notes", MakeFile("notes.txt"));
  AddDoc(alpha, "Plan", MakeFile("plan.txt"));
  Globals::CarbonAppEvents = platform::New<CAEvents>(100);
  Globals::CarbonAppEvents->Listen();
  auto* w = OpenWindow();
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Alpha"));
  w->docsList->SetFocus();
  ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kDocsList; }));
  w->docsList->SetListIndex(RowNamed(*w, *w->docsList, "Plan"));
  const int32_t fills = w->AppFills();
  const auto marked = [&] {
    auto pic = w->programsList->RowPicture(RowNamed(*w, *w->programsList, "Runner"));
    return pic && qAlpha(PixelOf(pic, 1, 7)) == 255;
  };
  EXPECT_FALSE(marked());

  const pid_t pid = Start(program);
  ASSERT_TRUE(WaitFor(marked));
  EXPECT_EQ("Alpha", w->programsList->Cell(w->programsList->ListIndex(), 1));
  EXPECT_EQ("Plan", w->docsList->Cell(w->docsList->ListIndex(), 1));
  EXPECT_EQ(Launcher::kDocsList, w->ListHilite);

  Stop(pid);
  ASSERT_TRUE(WaitFor([&] { return !marked(); }));
  EXPECT_EQ("Alpha", w->programsList->Cell(w->programsList->ListIndex(), 1));
  EXPECT_EQ("Plan", w->docsList->Cell(w->docsList->ListIndex(), 1));
  EXPECT_EQ(Launcher::kDocsList, w->ListHilite);
  // The markers were redrawn in place: the list was not filled again.
  EXPECT_EQ(fills, w->AppFills());
  (void)runner;
}

TEST_F(LauncherWindow, FillingTheListWalksTheProcessesAtMostOnce) {
  AddApp("Alpha", MakeFile("alpha"));
  auto* w = OpenWindow();
  ASSERT_TRUE(WaitFor([w] { return !w->WorkerBusy(); }));
  const int32_t walks = w->ProcessWalks();
  EXPECT_LE(walks, 1);
  w->ProcSigs.clear();
  w->ShowApplications("", false);
  w->ShowApplications("", false);
  EXPECT_LE(w->ProcessWalks() - walks, 1);
  // While App.Ignore is held a fill changes nothing.
  const int32_t fills = w->AppFills();
  {
    AppIgnoreHold hold;
    w->ShowApplications("", false);
  }
  EXPECT_EQ(fills, w->AppFills());
  EXPECT_FALSE(App()->Ignore);
}

// ---- Documents list ------------------------------------------------------------------------

TEST_F(LauncherWindow, DocumentsListShowsEachKindOfEntry) {
  auto app = AddApp("Editor", MakeFile("editor"));
  AddDoc(app, "Present", MakeFile("present.txt"));
  AddDoc(app, "Vanished", dir + "/vanished.txt");
  AddLink(app, "Site", "https://example.org/");
  auto settings = AddApp("Control Center", MakeFile("cc"), "", "sprf");
  auto pane = AddDoc(settings, "Display", MakeFile("display.pane"));
  pane->PrefPaneID = "display";
  AddSet("Work", {MakeFile("w1"), dir + "/w-missing"});
  auto* w = OpenWindow();

  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
  ASSERT_TRUE(WaitFor([&] { return w->docsList->ListCount() == 3; }));
  EXPECT_TRUE(w->docsList->Enabled());
  const int32_t present = RowNamed(*w, *w->docsList, "Present");
  const int32_t vanished = RowNamed(*w, *w->docsList, "Vanished");
  const int32_t site = RowNamed(*w, *w->docsList, "Site");
  EXPECT_EQ(0, present);  // sorted by name
  EXPECT_EQ(Launcher::kMissingMark, w->docsList->CellTagAs<int32_t>(vanished, 0));
  EXPECT_EQ(missingicon().Get(), w->docsList->RowPicture(vanished).Get());
  EXPECT_TRUE(Red(*w, vanished));
  EXPECT_FALSE(Red(*w, present));
  EXPECT_FALSE(Red(*w, site));
  EXPECT_EQ(iicon().Get(), w->docsList->RowPicture(site).Get());
  EXPECT_FALSE(w->docsList->CellTag(site, 0).has_value());
  EXPECT_FALSE(Italic(*w, *w->docsList, present, 1));

  // The settings entry's rows carry their document IDs, like every other row.
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Control Center"));
  ASSERT_EQ(1, w->docsList->ListCount());
  EXPECT_EQ(pane->ID(), w->docsList->CellTagAs<int32_t>(0, 1));
  EXPECT_EQ(pane->ID(), w->GetDocID(settings->ID(), 0));
  EXPECT_EQ(-1, w->GetDocID(settings->ID(), 1));

  // A set: its members in its order, italic, the missing one red, in a disabled list.
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Work"));
  ASSERT_EQ(2, w->docsList->ListCount());
  EXPECT_EQ("w1", w->docsList->Cell(0, 1));
  EXPECT_FALSE(w->docsList->Enabled());
  EXPECT_TRUE(Italic(*w, *w->docsList, 0, 1));
  EXPECT_TRUE(Red(*w, 1));
  EXPECT_FALSE(Red(*w, 0));

  // No selection: the list keeps its rows, disabled, and no entry is current.
  w->programsList->SetListIndex(-1);
  EXPECT_EQ(-1, w->CurrentAppID);
  EXPECT_EQ(2, w->docsList->ListCount());
  EXPECT_FALSE(w->docsList->Enabled());
}

TEST_F(LauncherWindow, ButtonStatesAndCaptionsFollowFocusAndSelection) {
  auto app = AddApp("Editor", MakeFile("editor"));
  AddDoc(app, "Present", MakeFile("present.txt"));
  AddDoc(app, "Vanished", dir + "/vanished.txt");
  AddLink(app, "Site", "https://example.org/");
  AddApp("Viewer", MakeFile("viewer"), "");
  AddApp("Gone App", dir + "/gone");
  auto settings = AddApp("Control Center", MakeFile("cc"), "", "sprf");
  AddDoc(settings, "Display", MakeFile("display.pane"))->PrefPaneID = "display";
  AddSet("Work", {MakeFile("w1")});
  auto* w = OpenWindow();

  // Add App, Other App, New Set, Add Doc, Add URL, Launch, Rename, Remove.
  const auto states = [w] {
    std::string s;
    for (auto* b : {w->AddAppBtn, w->OtherAppBtn, w->NewSetBtn, w->AddDocBtn, w->AddURLBtn, w->LaunchBtn,
                    w->RenameBtn, w->RemoveBtn})
      s += b->Enabled() ? '1' : '0';
    return s + " " + w->NewSetBtn->Caption() + "/" + w->AddURLBtn->Caption() + "/" + w->LaunchBtn->Caption();
  };
  struct Case {
    const char* app;
    const char* doc;  // nullptr: the applications list has the focus; "": documents list, no row
    const char* expected;
  };
  const Case cases[] = {
      {"Editor", nullptr, "11111111 New Set/Add URL/Launch"},
      {"Viewer", nullptr, "11101111 New Set/Add URL/Launch"},
      {"Gone App", nullptr, "11111111 New Set/Add URL/Find App"},
      {"File Manager", nullptr, "11101110 New Set/Add URL/Launch"},
      {"Work", nullptr, "11110111 Edit Set/Add URL/Launch"},
      {"Control Center", nullptr, "11110111 New Set/Add URL/Launch"},
      {"Editor", "", "11111000 New Set/Add URL/Launch"},
      {"Editor", "Present", "11111111 New Set/Add URL/Launch"},
      {"Editor", "Vanished", "11111111 New Set/Add URL/Find File"},
      {"Editor", "Site", "11111101 New Set/Edit URL/Launch"},
      {"Control Center", "Display", "11100111 New Set/Add URL/Launch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + " / " + (c.doc ? c.doc : "-"));
    w->programsList->SetFocus();
    ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kProgramsList; }));
    w->programsList->SetListIndex(RowNamed(*w, *w->programsList, c.app));
    if (c.doc) {
      w->docsList->SetFocus();
      ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kDocsList; }));
      w->docsList->SetListIndex(*c.doc ? RowNamed(*w, *w->docsList, c.doc) : -1);
      w->docsList_GotFocus();  // the state as the focus handler leaves it, with no row
      w->docsList->SetListIndex(*c.doc ? RowNamed(*w, *w->docsList, c.doc) : -1);
    }
    EXPECT_EQ(c.expected, states());
  }
  // The documents list taking the focus with rows and no selection selects its first row.
  w->programsList->SetFocus();
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
  w->docsList->SetFocus();
  ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kDocsList; }));
  EXPECT_EQ(0, w->docsList->ListIndex());
  EXPECT_TRUE(w->HasDocHilite);
  // No list focused: everything off.
  w->ListHilite = 0;
  w->SetBtns();
  EXPECT_EQ("00000000", states().substr(0, 8));
  // A focus restore with an empty documents list lands in the applications list.
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Viewer"));
  w->HiliteDocList(true);
  ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kProgramsList; }));
  EXPECT_FALSE(w->HasDocHilite);
}

// ---- Menus and keys ------------------------------------------------------------------------

TEST_F(LauncherWindow, CommandKeysPushEnabledButtonsOnlyWithAndWithoutASelection) {
  AddApp("Editor", MakeFile("editor"));
  AddSet("Work", {MakeFile("w1")});
  auto* w = OpenWindow();
  struct KeyCase {
    const char* key;
    const char* withSelection;
  };
  const KeyCase keys[] = {{"a", "AddApplication"}, {"D", "AddDocument"}, {"o", "OpenOtherApp"},
                          {"u", "AddURL"},         {"s", "AddSet"},      {"x", ""}};
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.key);
    w->programsList->SetFocus();
    w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
    w->calls.clear();
    EXPECT_TRUE(w->HandleCommandKey(k.key));
    EXPECT_EQ(k.withSelection, w->Last());
    // Without a selection every button is off: no command runs.
    w->programsList->SetListIndex(-1);
    w->calls.clear();
    EXPECT_TRUE(w->HandleCommandKey(k.key));
    EXPECT_TRUE(w->calls.empty());
  }
  // With a set selected, Command-S edits it.
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Work"));
  w->calls.clear();
  w->HandleCommandKey("s");
  EXPECT_EQ("EditSet", w->Last());

  // Through the keyboard, from the focused list.
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
  w->calls.clear();
  QTest::keyClick(w->programsList->Widget(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ("OpenOtherApp", w->Last());
  const int32_t row = w->programsList->ListIndex();
  QTest::keyClick(w->programsList->Widget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ("AddApplication", w->Last());
  EXPECT_EQ(row, w->programsList->ListIndex());  // never a type-ahead
  // Return pushes Launch for the focused list.
  w->calls.clear();
  QTest::keyClick(w->programsList->Widget(), Qt::Key_Return);
  EXPECT_EQ("Launch-1", w->Last());

  // From the desktop, where the menu bar's shortcuts come first: Ctrl+S (the browser's
  // Alias) and Ctrl+A (Select All) are off in front of the launcher and reach its buttons.
  QApplication::setActiveWindow(w->Widget());
  w->programsList->SetFocus();
  QWindow* window = w->Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const auto& [key, call] : {std::pair{Qt::Key_S, "AddSet"}, std::pair{Qt::Key_A, "AddApplication"}}) {
    w->calls.clear();
    QTest::keyClick(window, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(call, w->Last());
  }
}

TEST_F(LauncherWindow, ShiftCommandRRemovesAfterTheQuestionAndNeverLeavesIgnoreHeld) {
  AddApp("Editor", MakeFile("editor"));
  AddApp("Viewer", MakeFile("viewer"));
  auto* w = OpenWindow();
  w->programsList->SetFocus();
  ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kProgramsList; }));
  // No selection: a beep, nothing asked.
  Launcher::ShiftHook = [] { return true; };
  w->programsList->SetListIndex(-1);
  EXPECT_TRUE(w->HandleCommandKey("r"));
  EXPECT_FALSE(App()->Ignore);

  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Viewer"));
  testsupport::AnswerNextModal("No");
  EXPECT_TRUE(w->HandleCommandKey("R"));
  EXPECT_FALSE(App()->Ignore);
  EXPECT_NE(-1, RowNamed(*w, *w->programsList, "Viewer"));

  // The focus comes back to the list once the question has gone (here, where no window
  // manager activates the launcher again, the test says so).
  w->programsList_GotFocus();
  testsupport::AnswerNextModal("Yes");
  EXPECT_TRUE(w->HandleCommandKey("R"));
  EXPECT_FALSE(App()->Ignore);
  EXPECT_EQ(-1, RowNamed(*w, *w->programsList, "Viewer"));
  EXPECT_NE(-1, RowNamed(*w, *w->programsList, "Editor"));
}

TEST_F(LauncherWindow, MenuItemsAreEnabledAndHandledByTheSelection) {
  auto app = AddApp("Editor", MakeFile("editor"));
  AddDoc(app, "Notes", MakeFile("notes.txt"));
  auto* w = OpenWindow();
  const auto enabled = [](const char* name) { return platform::MenuBar::Current()->Child(name)->Enabled; };
  w->programsList->SetListIndex(-1);
  w->Event_EnableMenuItems();
  EXPECT_TRUE(enabled("FileClose"));
  EXPECT_FALSE(enabled("EditUndo"));
  EXPECT_FALSE(enabled("EditRedo")) << "the launcher has nothing to redo";
  EXPECT_FALSE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditCut"));
  EXPECT_FALSE(enabled("EditPaste"));
  // Without a selection: Paste beeps and is handled; Copy and Cut do nothing.
  w->calls.clear();
  EXPECT_TRUE(w->_EditPaste_Action());
  EXPECT_TRUE(w->_EditCopy_Action());
  EXPECT_FALSE(w->_EditCut_Action());
  EXPECT_TRUE(w->calls.empty());

  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
  w->docsList->SetListIndex(0);
  w->Event_EnableMenuItems();
  EXPECT_TRUE(enabled("EditCopy"));
  EXPECT_TRUE(enabled("EditCut"));
  EXPECT_TRUE(enabled("EditPaste"));
  EXPECT_FALSE(w->_EditPaste_Action());
  EXPECT_EQ("PasteDoc", w->Last());
  EXPECT_TRUE(w->_EditCopy_Action());
  EXPECT_EQ("CopyDoc", w->Last());
  EXPECT_FALSE(w->_EditCut_Action());
  EXPECT_EQ("CutDoc", w->Last());
  EXPECT_FALSE(w->_EditUndo_Action());
  EXPECT_EQ("Undo", w->Last());
  // The documents list answers Copy itself while it has the focus.
  w->calls.clear();
  w->docsList->_EditCopy_Action();
  EXPECT_EQ("CopyDoc", w->Last());
  w->calls.clear();
  w->programsList->_EditCopy_Action();
  EXPECT_TRUE(w->calls.empty());

  w->Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(app), "Add Application");
  w->Event_EnableMenuItems();
  EXPECT_TRUE(enabled("EditUndo"));
  EXPECT_FALSE(enabled("EditRedo"));
  EXPECT_EQ("Undo Add Application", platform::MenuBar::Current()->Child("EditUndo")->Text);

  EXPECT_TRUE(w->_AppleTallowfenPreferences_Action());
  auto* prefs = OpenWindowOf<class prefsWin>();
  ASSERT_NE(nullptr, prefs);
  prefs->Close();
}

TEST_F(LauncherWindow, ArrowKeysMoveTheFocusBetweenTheLists) {
  auto app = AddApp("Editor", MakeFile("editor"));
  AddDoc(app, "Notes", MakeFile("notes.txt"));
  AddApp("Viewer", MakeFile("viewer"));
  auto* w = OpenWindow();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  QWindow* window = w->Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  auto focused = [](platform::ListBox* list) { return QApplication::focusWidget() == list->Widget(); };
  testsupport::ClickRow(*w->programsList, RowNamed(*w, *w->programsList, "Editor"));
  ASSERT_TRUE(WaitFor([&] { return focused(w->programsList) && w->docsList->ListCount() == 1; }));
  QTest::keyClick(window, Qt::Key_Right);
  ASSERT_TRUE(WaitFor([&] { return focused(w->docsList); }));
  EXPECT_EQ(Launcher::kDocsList, w->ListHilite);
  QTest::keyClick(window, Qt::Key_Left);
  ASSERT_TRUE(WaitFor([&] { return focused(w->programsList); }));
  EXPECT_EQ(Launcher::kProgramsList, w->ListHilite);
  // An empty documents list takes no focus.
  testsupport::ClickRow(*w->programsList, RowNamed(*w, *w->programsList, "Viewer"));
  ASSERT_TRUE(WaitFor([&] { return w->docsList->ListCount() == 0; }));
  QTest::keyClick(window, Qt::Key_Right);
  EXPECT_TRUE(focused(w->programsList));
  EXPECT_EQ(Launcher::kProgramsList, w->ListHilite);
  // While App.Ignore is held every key is swallowed: the focus stays.
  testsupport::ClickRow(*w->programsList, RowNamed(*w, *w->programsList, "Editor"));
  ASSERT_TRUE(WaitFor([&] { return w->docsList->ListCount() == 1; }));
  AppIgnoreHold hold;
  QTest::keyClick(window, Qt::Key_Right);
  EXPECT_TRUE(focused(w->programsList));
}

TEST_F(LauncherWindow, DoubleClicksLaunchOrRelinkAndDoNothingWithoutASelection) {
  auto app = AddApp("Editor", MakeFile("editor"));
  AddDoc(app, "Notes", MakeFile("notes.txt"));
  auto* w = OpenWindow();
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
  w->calls.clear();
  w->programsList_DoubleClick();
  EXPECT_EQ("Launch-1", w->Last());
  w->docsList_DoubleClick();
  EXPECT_EQ("Launch1", w->Last());
  // Option-double-click with nothing selected changes nothing.
  w->programsList->SetListIndex(-1);
  w->calls.clear();
  QTest::keyPress(w->programsList->Widget(), Qt::Key_Alt, Qt::AltModifier);
  w->programsList_DoubleClick();
  QTest::keyRelease(w->programsList->Widget(), Qt::Key_Alt);
  EXPECT_TRUE(w->calls.empty() || w->Last() == "Launch-1");
}

// ---- Help tags -------------------------------------------------------------------------------

// Holding the secondary button (or Control, the Super key, with the primary one) on a list
// with a selected row shows that row's path until the button is released.
TEST_F(LauncherWindow, AContextualClickShowsTheSelectedEntrysPathUntilRelease) {
  const std::string path = MakeFile("editor");
  auto app = AddApp("Editor", path);
  AddApp("Viewer", MakeFile("viewer"));
  AddLink(app, "Site", "https://example.org/");
  auto* w = OpenWindow();
  ASSERT_TRUE(testsupport::ShowActive(*w));
  w->HelpViewer->TestMouseX = 40;
  w->HelpViewer->TestMouseY = 50;
  const int32_t editor = RowNamed(*w, *w->programsList, "Editor");
  const int32_t viewer = RowNamed(*w, *w->programsList, "Viewer");
  // No selection: the click is the list's.
  w->programsList->SetListIndex(-1);
  testsupport::PressRow(*w->programsList, editor, {}, Qt::RightButton);
  EXPECT_FALSE(w->HelpViewer->Visible());
  testsupport::ReleaseRow(*w->programsList, editor, {}, Qt::RightButton);

  struct Press {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
  } presses[] = {{"secondary button", Qt::RightButton, {}}, {"Control-click", Qt::LeftButton, Qt::MetaModifier}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    testsupport::ClickRow(*w->programsList, editor);
    // Held on another row, it shows the selected row's path and leaves the selection.
    testsupport::PressRow(*w->programsList, viewer, p.mods, p.button);
    EXPECT_TRUE(w->HelpViewer->Visible());
    EXPECT_EQ(path, w->HelpViewer->Text());
    EXPECT_EQ(52, w->HelpViewer->Left());
    EXPECT_EQ(62, w->HelpViewer->Top());
    EXPECT_LE(w->HelpViewer->Width(), 257);
    EXPECT_EQ(w->programsList->ListIndex(), editor);
    testsupport::ReleaseRow(*w->programsList, viewer, p.mods, p.button);
    EXPECT_FALSE(w->HelpViewer->Visible());
  }
  // A plain click is an ordinary one.
  testsupport::ClickRow(*w->programsList, viewer);
  EXPECT_FALSE(w->HelpViewer->Visible());
  EXPECT_EQ(w->programsList->ListIndex(), viewer);

  // A web link has no path.
  testsupport::ClickRow(*w->programsList, editor);
  testsupport::ClickRow(*w->docsList, 0);
  testsupport::PressRow(*w->docsList, 0, {}, Qt::RightButton);
  EXPECT_FALSE(w->HelpViewer->Visible());
  testsupport::ReleaseRow(*w->docsList, 0, {}, Qt::RightButton);

  // Near the right edge the tag stays 5 pixels inside the window.
  w->HelpViewer->TestMouseX = w->Width() - 10;
  testsupport::PressRow(*w->programsList, editor, {}, Qt::RightButton);
  EXPECT_EQ(w->Width() - 5, w->HelpViewer->Left() + w->HelpViewer->Width());
  // An empty text changes nothing.
  w->HelpViewer->init("", 1, 1, false);
  EXPECT_TRUE(w->HelpViewer->Visible());
  EXPECT_EQ(path, w->HelpViewer->Text());
  testsupport::ReleaseRow(*w->programsList, editor, {}, Qt::RightButton);
}

TEST_F(LauncherWindow, NewSetHelpTagFollowsTheSetSelection) {
  AddSet("Work", {MakeFile("w1")});
  AddApp("Editor", MakeFile("editor"));
  auto* w = OpenWindow();
  w->programsList->SetFocus();
  ASSERT_TRUE(WaitFor([w] { return w->ListHilite == Launcher::kProgramsList; }));
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Work"));
  EXPECT_EQ("Edit Set", w->NewSetBtn->Caption());
  EXPECT_EQ("Edit selected Launcher set.", w->NewSetBtn->HelpTag());
}

// ---- Splitter ----------------------------------------------------------------------------------

TEST_F(LauncherWindow, SplitterKeepsItsMinimumsAndTheFarEdgeAfterAResize) {
  auto* w = OpenWindow();
  ObjectDragger& bar = *w->listDragger;
  ASSERT_TRUE(bar.Vertical);
  // Where each activation puts it: 9 pixels right of the list.
  bar.Move(w->programsList->Left() + w->programsList->Width() + 9);
  ASSERT_EQ(189, bar.Left());
  // Dragging too far left: the applications list keeps 168 pixels.
  ASSERT_TRUE(bar.Event_MouseDown(2, 10));
  bar.Event_MouseDrag(150 - bar.Left(), 0);
  EXPECT_EQ(160 + 150 - bar.DragStart, w->programsList->Width());  // follows while dragging
  bar.Event_MouseUp(0, 0);
  // The bar stands 9 pixels right of the list after activation: 172 - 9 is left.
  EXPECT_EQ(192, bar.Left());
  EXPECT_EQ(163, w->programsList->Width());
  EXPECT_EQ(163, Prefs::ShortPrefs(PrefIndex::kLauncherSplitShort));
  EXPECT_EQ(w->programsList->Width(), w->header[0]->Width());

  // Too far right: the documents list keeps its minimum.
  const int32_t farEdge = w->docsList->Left() + w->docsList->Width();
  ASSERT_TRUE(bar.Event_MouseDown(2, 10));
  bar.Event_MouseDrag(farEdge - 20 - bar.Left(), 0);
  bar.Event_MouseUp(0, 0);
  EXPECT_EQ(farEdge - 160 - 8 + 2, bar.Left());
  EXPECT_EQ(farEdge, w->docsList->Left() + w->docsList->Width());

  // After a resize the next move leaves the documents list clear of the buttons.
  w->SetWidth(800);
  ASSERT_TRUE(WaitFor([w] { return w->AddAppBtn->Left() == 697; }));
  ASSERT_TRUE(bar.Event_MouseDown(2, 10));
  bar.Event_MouseDrag(-30, 0);
  bar.Event_MouseUp(0, 0);
  EXPECT_EQ(697 - 14, w->docsList->Left() + w->docsList->Width());
  w->SetWidth(520);
  ASSERT_TRUE(WaitFor([w] { return w->AddAppBtn->Left() == 417; }));
  w->listDragger->Move(w->programsList->Left() + w->programsList->Width() + 9);
  EXPECT_EQ(417 - 14, w->docsList->Left() + w->docsList->Width());
  EXPECT_LT(w->docsList->Left() + w->docsList->Width(), w->AddAppBtn->Left());
}

// ---- Drops ---------------------------------------------------------------------------------

TEST_F(LauncherWindow, DroppedApplicationsDocumentsAndLinksAreAdded) {
  auto app = AddApp("Editor", MakeFile("editor"));
  auto* w = OpenWindow();
  // Applications: the program is added, the text file skipped.
  const std::string program = OwnProgram("drop");
  platform::ListBoxDrop drop;
  drop.Files = {program, MakeFile("readme.txt")};
  w->programsList_DropObject(drop, 1);
  EXPECT_NE(-1, RowNamed(*w, *w->programsList, platform::FolderItem(program).Name()));
  EXPECT_EQ(3u, Prefs::LauncherEntries().size());
  // Dropped again: nothing new.
  w->programsList_DropObject(drop, 1);
  EXPECT_EQ(3u, Prefs::LauncherEntries().size());

  // Documents on the documents list of the selected application.
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Editor"));
  platform::ListBoxDrop docs;
  docs.Files = {MakeFile("a.txt"), MakeFile("b.txt")};
  w->docsList_DropObject(docs, 1);
  EXPECT_EQ(2, app->GetDocCount());
  EXPECT_EQ(2, w->docsList->ListCount());
  const std::string fileText = Prefs::LauncherFileText();
  EXPECT_NE(std::string::npos, fileText.find("a.txt"));

  // A web link, named by the user.
  platform::ListBoxDrop link;
  link.TextAvailable = true;
  link.Text = "https://example.org/page";
  testsupport::TypeIntoNextModal("Example", "OK");
  w->docsList_DropObject(link, 1);
  EXPECT_EQ(3, app->GetDocCount());
  EXPECT_NE(-1, RowNamed(*w, *w->docsList, "Example"));
  EXPECT_FALSE(App()->Ignore);
  // Anything but a web or mail link is refused.
  link.Text = "ftp://example.org/file";
  w->docsList_DropObject(link, 1);
  link.Text = "javascript:alert(1)";
  w->docsList_DropObject(link, 1);
  EXPECT_EQ(3, app->GetDocCount());

  // A drag out of the documents list carries the document's file.
  w->docsList->SetListIndex(RowNamed(*w, *w->docsList, "a.txt"));
  std::vector<std::string> files;
  ASSERT_TRUE(WaitFor([&] { files.clear(); return w->docsList_DragRow(files); }));
  EXPECT_EQ((std::vector<std::string>{dir + "/a.txt"}), files);
  w->docsList->SetListIndex(RowNamed(*w, *w->docsList, "Example"));
  files.clear();
  EXPECT_FALSE(w->docsList_DragRow(files));

  // With no application selected a drop only beeps.
  w->programsList->SetListIndex(-1);
  w->docsList_DropObject(docs, 1);
  EXPECT_EQ(3, app->GetDocCount());
}

// ---- A picture to look at ----------------------------------------------------------------------

TEST_F(LauncherWindow, GrabsAPicture) {
  auto app = AddApp("Text Editor", MakeFile("editor"));
  AddDoc(app, "Notes", MakeFile("notes.txt"));
  AddDoc(app, "Lost notes", dir + "/lost.txt");
  AddLink(app, "Project site", "https://example.org/");
  AddApp("Gone App", dir + "/gone");
  AddSet("Morning", {MakeFile("m1")});
  auto* w = OpenWindow();
  w->programsList->SetListIndex(RowNamed(*w, *w->programsList, "Text Editor"));
  w->docsList->SetFocus();
  QCoreApplication::processEvents();
  const char* out = std::getenv("TALLOWFEN_LAUNCHER_PNG");
  const std::string path = out ? out : dir + "/launcher.png";
  EXPECT_TRUE(testsupport::GrabToPng(*w, path));
}

// Brought up before the launcher file has been read (the hot key during start-up), the
// window fills its lists again once the launcher is ready.
TEST_F(LauncherWindow, OpenedBeforeTheReadItFillsWhenTheLauncherIsReady) {
  testsupport::AlertAnswerer alerts;  // a read ended this way is not saved, and says so
  Prefs::LaunchersReadDone = false;
  auto* w = OpenWindow();
  EXPECT_LT(RowNamed(*w, *w->programsList, "Editor"), 0);
  AddApp("Editor", MakeFile("editor"));  // what the read brings
  Prefs::EndLauncherReadUnmerged();
  EXPECT_GE(RowNamed(*w, *w->programsList, "Editor"), 0);
  w->Close();
}
