/*
 * Builds the launcher window, restores and saves its geometry, keeps its two lists, splitter and
 * headings lined up, and asks for the first fill of the lists. The constructor hooks up the status
 * worker, sets the window's size and creates the controls, whose events go to methods of the
 * window. Open then applies the stored geometry under two ignore holds and starts the fill only
 * after both have ended. The stored split width is the shared measure: opening, activating and
 * resizing read it, while a finished splitter drag and closing write it. Results from the worker
 * come back through two callbacks that redraw the row pictures.
 */
#include "launcher/window/Launcher.h"

#include "core/AppServices.h"
#include "core/BMenu.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "launcher/actions/LauncherActions.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Helper.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/LauncherStatus.h"
#include "launcher/window/ObjectDragger.h"
#include "platform/Canvas.h"
#include "platform/MouseCursor.h"

namespace {
using namespace PrefIndex;
// Returns a reference into the preferences, so assigning to Short(...) changes the stored value at
// once. Writing it out is a separate step, done by Prefs::WritePrefs.
int32_t& Short(int index) { return Prefs::ShortPrefs(index); }
}  // namespace

WaitCursorHold::WaitCursorHold() { platform::SetMouseCursor(platform::MouseCursor::Watch); }
WaitCursorHold::~WaitCursorHold() { platform::SetMouseCursor(platform::MouseCursor::Arrow); }

Launcher::Launcher() : WinCheckWin(Frame::Document) {
  status_ = std::make_shared<LauncherStatus>();
  // Runs when the cached facts about the entries change. WatchFor follows the redraw because the
  // process watch has to be told anew what the entries can be known by.
  status_->FactsChanged = [this] {
    RefreshRowPictures();
    WatchFor();
  };
  // Takes the result of a process walk. The three values arrive by copy and are moved into the
  // window, so from then on only the members may be read.
  status_->Walked = [this](std::set<std::string> running, std::vector<RunningPrograms::ProcessTraits> processes,
                           std::string fileManager) {
    Reported("Launcher.UpdateProcessLists", [&] {
      running_ = std::move(running);
      processes_ = std::move(processes);
      finderExe_ = std::move(fileManager);
      // Filled from running_ and not from the parameter, which has just been moved from. As the
      // source is a set, ProcSigs comes out sorted and without duplicates.
      ProcSigs.assign(running_.begin(), running_.end());
      RefreshRowPictures();
      WatchFor();
    });
  };
  // The size comes first because the controls are placed at fixed coordinates meant for a window
  // 500 pixels wide: the buttons end at 397 + 85 = 482, inside the right edge. The menu handlers
  // come last.
  Layout();
  CreateControls();
  AddMenuHandlers();
}

Launcher::~Launcher() = default;

// The word class is needed in the return type because the free function Launcher() has the same
// name and hides the class outside its own scope.
class Launcher* Launcher::OpenLauncher() { return OpenWindowOf<class Launcher>(); }

void Launcher::Layout() {
  BMenu()->InstallOn(*this);
  SetTitle("Tallowfen Launcher");
  SetBounds(Left(), Top(), 500, 362);
  SetMinWidth(500);
  SetMinHeight(360);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizeable(true);
}

void Launcher::CreateControls() { _CreateControls0(); }

void Launcher::_CreateControls0() {
  grouper = Add<platform::Canvas>(390, 28, 100, 299);
  grouper->Name = "grouper";
  grouper->LockRight = true;
  grouper->SetAcceptFocus(false);

  // One line of the table below. The field member points at the window's own button pointer, so
  // the loop can create a button and store it in the right member in one pass.
  struct ButtonRow {
    platform::PushButton** field;
    const char* name;
    const char* caption;
    int32_t top;
    bool enabled;
    const char* help;
  };
  const ButtonRow buttons[] = {
      {&AddAppBtn, "AddAppBtn", "Add App", 37, true, "Add an application to your Applications list"},
      {&AddDocBtn, "AddDocBtn", "Add Doc", 144, false, "Add file to Documents list"},
      {&LaunchBtn, "LaunchBtn", "Launch", 217, false, "Launch highlighted application or file"},
      {&RemoveBtn, "RemoveBtn", "Remove", 294, false, "Remove application or file from lists"},
      {&RenameBtn, "RenameBtn", "Rename", 262, false, "Rename application, document or web link"},
      {&OtherAppBtn, "OtherAppBtn", "Other App", 69, true,
       "Launch an application not in your Applications list (and optionally add it to the Applications list)"},
      {&AddURLBtn, "AddURLBtn", "Add URL", 176, false, "Add Internet link to Documents list"},
      {&NewSetBtn, "NewSetBtn", "New Set", 101, true, "Create new Launcher set."},
  };
  // Add App, Other App and New Set start enabled; the other five stay disabled until SetBtns,
  // first called from Open, looks at the state of the lists.
  for (const ButtonRow& b : buttons) {
    auto* btn = Add<platform::PushButton>(b.caption, 397, b.top, 85, 20);
    btn->Name = b.name;
    btn->LockRight = true;
    btn->SetEnabled(b.enabled);
    btn->SetHelpTag(b.help);
    btn->SetTextFont("SmallSystem");
    *b.field = btn;
  }
  // Has to follow the loop, since LaunchBtn is null until the loop has stored it.
  LaunchBtn->SetDefault(true);

  // Gives both lists the same top, height, row height and font, so that their rows line up side by
  // side. Only position, name and columns differ.
  auto makeList = [this](const char* name, int32_t left, int32_t columns, const char* widths) {
    auto* list = Add<KeyList>();
    list->Name = name;
    list->SetBounds(left, 32, 170, 288);
    list->LockTop = true;
    list->LockBottom = true;
    list->SetColumnCount(columns);
    list->SetColumnWidths(widths);
    list->SetHasHeading(false);
    list->SetDefaultRowHeight(18);
    list->SetSelectionType(platform::ListBox::Selection::Single);
    list->SetTextFont("SmallSystem");
    return list;
  };
  // The third column has width 0 and takes no room on the screen, while the star column gets what
  // the 30-pixel first column leaves.
  programsList = makeList("programsList", 20, 3, "30,*,0");
  programsList->SetColumnsResizable(false);
  docsList = makeList("docsList", 213, 2, "25,*");
  docsList->LockRight = true;
  docsList->SetColumnsResizable(true);

  listDragger = Add<ObjectDragger>(198, 32, 11, 288);
  listDragger->Name = "listDragger";
  listDragger->Vertical = false;
  listDragger->SetAcceptFocus(false);

  // Both timers are created switched off, so neither fires before its mode is changed elsewhere.
  DelayLauncher = platform::New<URLLauncher>();
  DelayLauncher->Period = 100;
  DelayLauncher->Mode = platform::Timer::ModeOff;
  ProgramsListHiliter = platform::New<platform::Timer>();
  ProgramsListHiliter->Period = 50;
  ProgramsListHiliter->Mode = platform::Timer::ModeOff;

  const char* captions[2] = {"Applications", "Documents"};
  const int32_t lefts[2] = {20, 212};
  for (int i = 0; i < 2; ++i) {
    header[i] = Add<platform::StaticText>(captions[i], lefts[i], 8, 166, 20);
    header[i]->Name = "header";
    header[i]->Index = i;
    header[i]->SetBold(true);
    header[i]->SetTextAlign(platform::StaticText::AlignCenter);
    header[i]->SetTextFont("SmallSystem");
  }

  // Starts hidden, with a placeholder size and a top of 377, below the 362-pixel window. It takes
  // no focus, so showing a tag does not pull the focus away from a list.
  HelpViewer = Add<Helper>(9, 377, 20, 20);
  HelpViewer->Name = "HelpViewer";
  HelpViewer->SetVisible(false);
  HelpViewer->SetAcceptFocus(false);

  // Event wiring: each control event reaches the window method named after it.
  AddAppBtn->Action = [this] { AddAppBtn_Action(); };
  AddDocBtn->Action = [this] { AddDocBtn_Action(); };
  LaunchBtn->Action = [this] { LaunchBtn_Action(); };
  RemoveBtn->Action = [this] { RemoveBtn_Action(); };
  RenameBtn->Action = [this] { RenameBtn_Action(); };
  OtherAppBtn->Action = [this] { OtherAppBtn_Action(); };
  AddURLBtn->Action = [this] { AddURLBtn_Action(); };
  AddURLBtn->MouseEnter = [this] { AddURLBtn_MouseEnter(); };
  AddURLBtn->MouseExit = [this] { AddURLBtn_MouseExit(); };
  NewSetBtn->Action = [this] { NewSetBtn_Action(); };
  NewSetBtn->MouseEnter = [this] { NewSetBtn_MouseEnter(); };
  NewSetBtn->MouseExit = [this] { NewSetBtn_MouseExit(); };

  programsList->LostFocus = [this] { programsList_LostFocus(); };
  programsList->Change = [this] { programsList_Change(); };
  // Handlers with a result, such as this one, must return it to the control; a wiring that dropped
  // the value would lose the window's answer to the event.
  programsList->MouseDown = [this](int32_t x, int32_t y) { return programsList_MouseDown(x, y); };
  programsList->CellTextPaint = [this](platform::Graphics& g, int32_t r, int32_t c, int32_t x, int32_t y) {
    return programsList_CellTextPaint(g, r, c, x, y);
  };
  programsList->DoubleClick = [this] { programsList_DoubleClick(); };
  programsList->DropObject = [this](const platform::ListBoxDrop& d, int32_t a) { programsList_DropObject(d, a); };
  programsList->GotFocus = [this] { programsList_GotFocus(); };
  programsList->KeyDown = [this](const std::string& k) { return programsList_KeyDown(k); };
  programsList->MouseUp = [this](int32_t x, int32_t y) { programsList_MouseUp(x, y); };

  docsList->LostFocus = [this] { docsList_LostFocus(); };
  docsList->MouseDown = [this](int32_t x, int32_t y) { return docsList_MouseDown(x, y); };
  docsList->DoubleClick = [this] { docsList_DoubleClick(); };
  docsList->CellTextPaint = [this](platform::Graphics& g, int32_t r, int32_t c, int32_t x, int32_t y) {
    return docsList_CellTextPaint(g, r, c, x, y);
  };
  docsList->Change = [this] { docsList_Change(); };
  docsList->DropObject = [this](const platform::ListBoxDrop& d, int32_t a) { docsList_DropObject(d, a); };
  docsList->GotFocus = [this] { docsList_GotFocus(); };
  docsList->KeyDown = [this](const std::string& k) { return docsList_KeyDown(k); };
  docsList->MouseUp = [this](int32_t x, int32_t y) { docsList_MouseUp(x, y); };
  docsList->HandleCopy = [this] { docsList_HandleCopy(); };
  docsList->DragRow = [this](std::vector<std::string>& files) { return docsList_DragRow(files); };

  listDragger->BarMouseUp = [this] { listDragger_MouseUp(); };
  listDragger->BarMouseDrag = [this](int32_t x, int32_t y) { listDragger_MouseDrag(x, y); };
  ProgramsListHiliter->Action = [this] { ProgramsListHiliter_Action(); };

  // The lists' Open handlers run now: what they set does not depend on the window's state.
  programsList_Open();
  docsList_Open();
}

// Works in two stages. The first corrects the stored geometry, lays out the controls and sets the
// focus and buttons while App.Ignore is held. The second fills the lists, and must stay outside
// the first block: FirstFill checks App.Ignore and would put itself off because of this method's
// own hold.
void Launcher::Open() {
  Reported("Launcher.Open", [this] {
    DelayLauncher->Mode = platform::Timer::ModeOff;
    AppIgnoreHold ignore;
    // The five stored values are raised to their minimums and written back, so later readers such
    // as ResizeLists get the corrected numbers. A stored split of 90, for example, becomes 160.
    Short(kLauncherLeftShort) = std::max(Short(kLauncherLeftShort), 10);
    Short(kLauncherTopShort) = std::max(Short(kLauncherTopShort), 40);
    Short(kLauncherWidthShort) = std::max(Short(kLauncherWidthShort), MinWidth());
    Short(kLauncherHeightShort) = std::max(Short(kLauncherHeightShort), MinHeight());
    Short(kLauncherSplitShort) = std::max(Short(kLauncherSplitShort), 160);
    {
      // While this hold lives, Event_Resizing and Event_Resized do nothing, so the size changes
      // below cannot store a half-finished width or move lists that are not placed yet.
      LauncherIgnoreHold layingOut(*this);
      SetLeft(Short(kLauncherLeftShort));
      SetTop(Short(kLauncherTopShort));
      SetWidth(Short(kLauncherWidthShort));
      SetHeight(Short(kLauncherHeightShort));
      DrawTriangle();
      CurrentAppID = -1;
      programsList->SetWidth(Short(kLauncherSplitShort));
      listDragger->Vertical = true;
      // With the list at 20 and a split of 160 the splitter starts at 20 + 160 + 9 = 189 and,
      // being 11 wide, ends at 200. The documents list starts at 160 + 44 = 204, which leaves a
      // gap of 4.
      listDragger->SetLeft(programsList->Left() + programsList->Width() + 9);
      docsList->SetLeft(Short(kLauncherSplitShort) + 44);
      // The documents list takes the space up to 14 pixels before the button column. In a window
      // 500 wide, with the button at 397 and a split of 160, that is 397 - 204 - 14 = 179. The
      // window's width has to be set before this, as the buttons are locked to the right edge.
      docsList->SetWidth(AddAppBtn->Left() - docsList->Left() - 14);
      listDragger->Init(programsList, docsList, 160, 160);
    }
    Globals::LauncherOpen = true;
    programsList->SetFocus();
    HasDocHilite = false;
    SetBtns();
    // Set only once everything has its place. Until then ResizeLists returns at once and
    // Event_Activate leaves the splitter alone.
    windowInited_ = true;
    AdjustListHeaders();
  });
  // The first fill: the hold above has ended by now, on every path.
  Reported("Launcher.Open", [this] { FirstFill(); });
}

void Launcher::FirstFill() {
  Guarded("Launcher.FirstFill", [this] {
    // Remembers whether the fill was put off. A call that goes through clears the flag, so later
    // calls of FillIfWaiting do nothing; a call while App.Ignore is still held leaves it set for
    // another try.
    fillWaiting_ = App()->Ignore;
    if (fillWaiting_) return;
    // The file checks and the process walk run on a worker and are only started here. The rows
    // appear without waiting for them and get their pictures redrawn when the callbacks set in the
    // constructor run.
    RefreshEntryStatus();
    UpdateProcessLists();
    ShowApplications(App()->LauncherHiliteProgram, false);
    // Opened before the launcher file has been read (the hot key during start-up): the
    // lists are filled again once it has.
    if (!Prefs::LauncherReady())
      Prefs::WhenLauncherReady([] {
        // Looks the window up again instead of capturing this, because the window may be gone by
        // the time the launcher file has been read. In that case nothing is done.
        if (class Launcher* w = Launcher::OpenLauncher()) {
          w->RefreshEntryStatus();
          w->ShowApplications(App()->LauncherHiliteProgram, false);
        }
      });
  });
}

void Launcher::FillIfWaiting() {
  if (fillWaiting_) FirstFill();
}

// Stores the whole geometry for the next Open before the preferences are written. The split is
// taken from the list's actual width.
bool Launcher::Event_Close() {
  Reported("Launcher.Close", [this] {
    Short(kLauncherLeftShort) = Left();
    Short(kLauncherTopShort) = Top();
    Short(kLauncherWidthShort) = Width();
    Short(kLauncherHeightShort) = Height();
    Short(kLauncherSplitShort) = programsList->Width();
    Prefs::WritePrefs();
    Prefs::WriteLauncherPrefs();
    Globals::LauncherOpen = false;
  });
  if (Globals::CarbonAppEvents) Globals::CarbonAppEvents->SetLauncherOpen(false);
  return false;
}

void Launcher::Event_Activate() {
  Reported("Launcher.Activate", [this] {
    Globals::LauncherOpen = true;
    if (!windowInited_) return;  // not opened yet: the splitter has nothing to move
    programsList->SetWidth(Short(kLauncherSplitShort));
    listDragger->Move(programsList->Left() + programsList->Width() + 9);
    ResizeLists();
    // Files may have come or gone while the window was hidden or behind others.
    RefreshEntryStatus();
  });
}

// The flag follows activation, not existence: it is also false while the window is open behind
// another one. HasLauncherWin asks the window list instead.
void Launcher::Event_Deactivate() { Globals::LauncherOpen = false; }

// Running applications are watched only while the launcher is on the screen, however it
// comes and goes (closed, hidden by Ctrl+W, hidden with the application after a launch,
// minimized).
void Launcher::Event_Shown() {
  if (Globals::CarbonAppEvents) Globals::CarbonAppEvents->SetLauncherOpen(true);
}

void Launcher::Event_Hidden() {
  if (Globals::CarbonAppEvents) Globals::CarbonAppEvents->SetLauncherOpen(false);
}

void Launcher::Event_Resizing() {
  Reported("Launcher.Resizing", [this] {
    // While the size is still changing only the lists follow; the stored width, the headings and
    // the splitter's height wait for Event_Resized.
    if (!LauncherIgnore()) ResizeLists();
  });
}

void Launcher::Event_Resized() {
  Reported("Launcher.Resized", [this] {
    if (LauncherIgnore()) return;
    ResizeLists();
    Short(kLauncherWidthShort) = Width();
    AdjustListHeaders();
    listDragger->ResetHeight();
  });
}

// Keeps the applications list at the stored split and gives the rest to the documents list, so
// widening the window by 100 pixels widens only the documents list by 100. It reads the
// preference, not the list's present width, so a split that has not been stored yet is replaced by
// the stored one.
void Launcher::ResizeLists() {
  if (!windowInited_) return;
  const int32_t w = Short(kLauncherSplitShort);
  programsList->SetWidth(w);
  docsList->SetLeft(w + 44);
  docsList->SetWidth(AddAppBtn->Left() - docsList->Left() - 14);
  // The documents list's far edge moves with the window: the splitter takes it again,
  // so that its next move never stretches the list under the buttons.
  listDragger->SetROExtent();
}

// Puts each heading exactly over its list. It must run after the lists have their final place, and
// is therefore called at the end of opening, resizing and a splitter drag.
void Launcher::AdjustListHeaders() {
  Guarded("Launcher.AdjustListHeaders", [this] {
    header[0]->SetLeft(programsList->Left());
    header[0]->SetWidth(programsList->Width());
    header[1]->SetLeft(docsList->Left());
    header[1]->SetWidth(docsList->Width());
  });
}

void Launcher::listDragger_MouseDrag(int32_t, int32_t) { listDragger->HandlePositionChange(); }

void Launcher::listDragger_MouseUp() {
  Reported("Launcher.listDragger.MouseUp", [this] {
    AdjustListHeaders();
    // The new split is stored only when the mouse is released. From here on, activating and
    // resizing the window keep the width the user chose.
    Short(kLauncherSplitShort) = programsList->Width();
    Prefs::WritePrefs();
  });
}

void Launcher::DrawTriangle() {
  Guarded("Launcher.DrawTriangle", [this] {
    const int32_t points[] = {0, 3, 5, 7, 0, 11};
    // The six values go to slots 1 to 6; slot 0 keeps the zero the seven-element array was created
    // with. Read in pairs they are the corners (0, 3), (5, 7) and (0, 11), a triangle pointing
    // right.
    for (int i = 0; i < 6; ++i) Triangle(i + 1) = points[i];
  });
}

bool Launcher::WorkerBusy() const { return status_->Busy(); }
int32_t Launcher::StatusHandOffs() const { return status_->HandOffs(); }

class Launcher* Launcher() { return OpenOrMakeWindow<class Launcher>(); }

namespace Globals {
bool HasLauncherWin() { return FindWindow<class Launcher>(true) != nullptr; }
}  // namespace Globals
