// The browser window: its controls and layout, its lifecycle and saved settings.
#include "browser/BrowserWin.h"

#include "browser/LoadDirectoryTimer.h"
#include "core/AppServices.h"
#include "core/BMenu.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ProjectPictures.h"
#include "core/SingleWindow.h"
#include "filesys/EjecterButton.h"
#include "platform/AliasRecord.h"
#include "platform/BevelButton.h"
#include "platform/DisclosureTriangle.h"
#include "platform/FolderWatcher.h"
#include "platform/MenuBar.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "widgets/KeyList.h"

namespace {

// The smallest window size, used for the first bounds, for the limit the user can shrink the
// window to, and as the floor for a saved size in Open.
constexpr int32_t kMinWidth = 515;
constexpr int32_t kMinHeight = 440;
constexpr int32_t kLeftShort = PrefIndex::kBrowserLeftShort;
constexpr int32_t kTopShort = PrefIndex::kBrowserTopShort;
constexpr int32_t kWidthShort = PrefIndex::kBrowserWidthShort;
constexpr int32_t kHeightShort = PrefIndex::kBrowserHeightShort;

// Hands out a reference, so the same call serves for reading and for writing a setting. Ubound is
// the last index, so an array ending at 3 that is asked for index 5 is first resized to 5. Use the
// reference at once, since a later call may resize the array.
int32_t& ShortSetting(int32_t index) {
  if (Prefs::ShortPrefs.Ubound() < index) Prefs::ShortPrefs.ResizeTo(index);
  return Prefs::ShortPrefs(index);
}

}  // namespace

BrowserWin::BrowserWin() : WinCheckWin(Frame::Document) {
  // Shared ownership lets a worker that still holds the link read it after the window is gone. The
  // destructor marks the link for that case.
  link_ = std::make_shared<DisplayLink>();
  ViewKeys = platform::Array<int32_t>{0, 0, 0, 0};
  // Layout: the program's menu bar and the window's properties.
  BMenu()->InstallOn(*this);
  SetTitle("Browser");
  // A provisional size. Open replaces these bounds with the saved ones before the window is shown.
  SetBounds(Left(), Top(), kMinWidth, kMinHeight);
  SetMinWidth(kMinWidth);
  SetMinHeight(kMinHeight);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizeable(true);
  SetMaximizeButton(false);  // resized by its edges, never to the whole screen by a button
  CreateControls();
  AddMenuHandlers();
}

BrowserWin::~BrowserWin() {
  // Whatever a worker still hands over is dropped from now on.
  link_->windowOpen = false;
  // Moves the number on as a newer display would, so that a listing still running counts as
  // outdated.
  link_->current.fetch_add(1);
  // Either thread is nil when no listing or no late filling was started, hence the tests.
  if (loader_) loader_->Kill();
  if (filler_) filler_->Kill();
}

void BrowserWin::CreateControls() {
  lb = Add<KeyList>();
  lb->Name = "lb";
  lb->SetBounds(22, 75, 475, 295);
  // Locked on four sides, the list takes up what the window gains in width and height. The command
  // buttons lock to the bottom edge and keep their place below it: the list ends at 75 + 295 = 370
  // and they start at 382.
  lb->LockLeft = lb->LockTop = lb->LockRight = lb->LockBottom = true;
  lb->SetColumnCount(10);
  // The star column takes what the fixed ones leave: 25 + 20 + 90 + 75 + 80 is 290, so about 185
  // of the 475 go to it. The four columns of width 0 hold data that is not displayed. Column 7,
  // counted from 0, is the row ID by which the actions find a row's entry, so columns must not be
  // reordered without changing its readers.
  lb->SetColumnWidths("25,*,20,90,75,80,0,0,0,0");
  lb->SetHasHeading(true);
  lb->SetSelectionType(platform::ListBox::Selection::Multiple);
  lb->SetDefaultRowHeight(18);
  lb->SetColumnsResizable(false);
  // The layout's font: at the desktop's full size a date or a type does not fit its column.
  lb->SetTextFont("SmallSystem");
  lb->Open = [this] { lb_Open(); };
  lb->Change = [this] { Reported("BrowserWin.lb.Change", [&] { lb_Change(); }); };
  lb->CompareRows = [this](int32_t a, int32_t b, int32_t c, int32_t& r) { return lb_CompareRows(a, b, c, r); };
  lb->HeaderPressed = [this](int32_t c) { return lb_HeaderPressed(c); };
  lb->Sorted = [this] { Reported("BrowserWin.lb.Sorted", [&] { lb_Sorted(); }); };
  lb->KeyDown = [this](const std::string& key) { return lb_KeyDown(key); };
  lb->MouseDown = [this](int32_t x, int32_t y) { return lb_MouseDown(x, y); };
  lb->MouseDrag = [this](int32_t x, int32_t y) { lb_MouseDrag(x, y); };
  lb->DoubleClick = [this] { lb_DoubleClick(); };

  // Makes one command button. Size, top edge, font and bottom lock are common to the four, and the
  // action is set afterwards: for Open just below, for Copy, Move and Delete in
  // CreateActionControls.
  auto button = [this](const char* name, const char* caption, int32_t left, const char* help) {
    auto* b = Add<platform::PushButton>(caption, left, 382, 69, 20);
    // The layout's font, in which "Launch" fits the button.
    b->SetTextFont("SmallSystem");
    b->Name = name;
    b->LockBottom = true;
    b->SetHelpTag(help);
    return b;
  };
  CopyBtn = button("CopyBtn", "Copy", 343, "Copy files and folders to another folder or disk");
  MoveBtn = button("MoveBtn", "Move", 262, "Move files and folders to another folder or disk");
  DeleteBtn = button("DeleteBtn", "Delete", 179, "Move to the Trash");
  OpenBtn = button("OpenBtn", "Open", 426, "Open folder or launch file or application");
  OpenBtn->SetDefault(true);
  // There is no selected row to open before the first listing.
  OpenBtn->SetEnabled(false);
  // A press while the folder shown is listed again acts on the row selected then, as the
  // button's caption will say once the listing is done.
  OpenBtn->Action = [this] {
    Reported("BrowserWin.OpenBtn.Action", [&] {
      if (!TakeAfterListing(OpenBtn)) OpenBtn_Action();
    });
  };

  folderMenu = Add<platform::PopupMenu>(20, 31, 150, 20);
  folderMenu->Name = "folderMenu";
  folderMenu->SetHelpTag("View other folders in hierarchy");
  folderMenu->Change = [this] { folderMenu_Change(); };
  VolMenu = Add<platform::PopupMenu>(210, 31, 110, 20);
  VolMenu->Name = "VolMenu";
  VolMenu->SetHelpTag("Choose mounted volume to view");
  VolMenu->Change = [this] { VolMenu_Change(); };
  VolMenu->Open = [this] { VolMenu_Open(); };

  StaticText2 = Add<platform::StaticText>("Current folder:", 20, 11, 100, 20);
  StaticText3 = Add<platform::StaticText>("Current disk:", 213, 11, 100, 20);
  for (auto* t : {StaticText2, StaticText3}) t->SetTextAlign(platform::StaticText::AlignLeft);
  // Left, top, width and height for each label. The pop-ups end at 31 + 20 = 51, so a label
  // starting at 52 sits right under its own: index 0 under the folder pop-up, index 1 under the
  // volume pop-up.
  const int32_t labelBounds[2][4] = {{22, 52, 145, 20}, {212, 52, 142, 20}};
  for (int i = 0; i < 2; ++i) {
    auto* l = Add<platform::StaticText>("", labelBounds[i][0], labelBounds[i][1], labelBounds[i][2],
                                        labelBounds[i][3]);
    // Both labels carry the same name and are told apart by Index.
    l->Name = "itemLabel";
    l->Index = i;
    l->SetTextFont("SmallSystem");
    l->SetTextAlign(platform::StaticText::AlignLeft);
    l->SetTextColor(platform::Color::RGB(0, 0, 77));
    itemLabel[i] = l;
  }

  PrefsDiscloser = Add<platform::DisclosureTriangle>(13, 415, 12, 12);
  PrefsDiscloser->Name = "PrefsDiscloser";
  PrefsDiscloser->LockBottom = true;
  PrefsDiscloser->Open = [this] { PrefsDiscloser_Open(); };
  PrefsDiscloser->Action = [this] { PrefsDiscloser_Action(); };

  // The watcher is no control of the window, so it is owned here through a unique_ptr, and
  // Event_Close has to unsubscribe it.
  fcn = std::make_unique<platform::FolderWatcher>();
  fcn->DirectoryChanged = [this] { fcn_DirectoryChanged(); };

  EjectBtn = Add<EjecterButton>("Unmount", 329, 31, 69, 20);
  EjectBtn->Name = "EjectBtn";
  EjectBtn->SetHelpTag("Unmount ejectable media");
  EjectBtn->SetEnabled(false);
  EjectBtn->Action = [this] { EjectBtn_Action(); };

  ToolBtn = Add<platform::BevelButton>("", 22, 382, 33, 22);
  ToolBtn->Name = "ToolBtn";
  ToolBtn->LockBottom = true;
  ToolBtn->SetIcon(::Widget());
  SpecialFoldersBtn = Add<platform::BevelButton>("Shortcuts", 415, 31, 80, 22);
  SpecialFoldersBtn->Name = "SpecialFoldersBtn";
  SpecialFoldersBtn->LockRight = true;
  SpecialFoldersBtn->SetTextFont("SmallSystem");
  SpecialFoldersBtn->SetHelpTag("Quick access to special folders");
  // The button has no press event of its own here: its click pops the menu up.
  SpecialFoldersBtn->Action = [this] {
    Reported("BrowserWin.SpecialFoldersBtn.MouseDown", [&] { SpecialFoldersBtn_MouseDown(0, 0); });
  };
  // Must come last: it disables and wires buttons made above and changes the menu handlers of the
  // list, so those pointers have to be set.
  CreateActionControls();
}

void BrowserWin::AddMenuHandlers() {
  MenuHandler.Add("FileClose", [this] { return _FileClose_Action(); });
  MenuHandler.Add("BrowserSortbyName", [this] { return _BrowserSortbyName_Action(); });
  MenuHandler.Add("BrowserSortbySize", [this] { return _BrowserSortbySize_Action(); });
  MenuHandler.Add("BrowserSortbyModifiedDate", [this] { return _BrowserSortbyModifiedDate_Action(); });
  MenuHandler.Add("BrowserSortbyTypeCreator", [this] { return _BrowserSortbyTypeCreator_Action(); });
  MenuHandler.Add("BrowserSortbyInvisible", [this] { return _BrowserSortbyInvisible_Action(); });
  AddActionMenuHandlers();
}

bool BrowserWin::_FileClose_Action() {
  Close();
  return true;
}


// ---- lifecycle ----------------------------------------------------------------------

void BrowserWin::Open() {
  Reported("BrowserWin.Open", [&] {
    // Saved bounds: 0 means none for the edges; the size is at least the minimum.
    if (ShortSetting(kLeftShort) == 0) ShortSetting(kLeftShort) = 100;
    // With saved values of 0, 0, 300 and 900 the window opens at 100, 100 and is 515 wide and 900
    // high.
    if (ShortSetting(kTopShort) == 0) ShortSetting(kTopShort) = 100;
    if (ShortSetting(kWidthShort) < kMinWidth) ShortSetting(kWidthShort) = kMinWidth;
    if (ShortSetting(kHeightShort) < kMinHeight) ShortSetting(kHeightShort) = kMinHeight;
    // Settles the folder before ShowStartFolder reads CurrDirectory. If the saved folder no longer
    // exists, CurrDirectory stays as it was, and when that is nil the Computer view comes up.
    if (!Prefs::LastBrowserFolderStr.empty()) {
      platform::FolderItem saved = platform::GetFolderItemFromSaveInfo(Prefs::LastBrowserFolderStr);
      if (!saved.IsNil() && saved.Exists()) CurrDirectory = saved;
    }
    // Setting the edges one by one can raise Moved and Resized, which save the current bounds.
    // After SetLeft alone, the old top would then overwrite the saved top before SetTop has read
    // it. The flag makes SetWindowPrefs return early until the four values are applied.
    BrowserIgnore = true;
    SetLeft(ShortSetting(kLeftShort));
    SetTop(ShortSetting(kTopShort));
    SetWidth(ShortSetting(kWidthShort));
    SetHeight(ShortSetting(kHeightShort));
    BrowserIgnore = false;
    // These two are cleared together because both are looked up by row ID: an entry kept from
    // earlier rows would answer for a new row with the same number.
    DirDict.clear();
    listed_.clear();
    App()->BrowserRef = static_cast<int32_t>(Handle());
    // HandleNotification drops answers from the folder chooser while this is false.
    WinIsOpen = true;
    SetColumnVisAndWidths();
    InfoLock = true;
    dirty = true;
    isFront = true;
    SetVolumeMenu(false);
    ShowStartFolder();
    SetViewKeys();
    SetViewMenuCheck();
  });
}

// Picks the first view: the Computer view when there is no folder or it has vanished, otherwise
// the folder in CurrDirectory. It releases BrowserIgnore first, because a display is refused while
// updates are held.
void BrowserWin::ShowStartFolder() {
  Guarded("BrowserWin.ShowStartFolder", [&] {
    BrowserIgnore = false;
    if (CurrDirectory.IsNil() || !CurrDirectory.Exists()) {
      ShowComputer();
    } else {
      // The timer leaves the listing to a later turn of the event loop, so Show below is reached
      // without waiting for the disk.
      ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory);
    }
    Show();
  });
}

void BrowserWin::SetWindowPrefs() {
  Guarded("BrowserWin.SetWindowPrefs", [&] {
    // Bounds that are still being applied in Open must not be written back over the saved ones.
    if (BrowserIgnore) return;
    ShortSetting(kLeftShort) = Left();
    ShortSetting(kTopShort) = Top();
    ShortSetting(kWidthShort) = Width();
    ShortSetting(kHeightShort) = Height();
  });
}

void BrowserWin::Moved() { Reported("BrowserWin.Moved", [&] { SetWindowPrefs(); }); }
void BrowserWin::Event_Resized() { Reported("BrowserWin.Resized", [&] { SetWindowPrefs(); }); }
void BrowserWin::Event_Activate() {
  Guarded("BrowserWin.Activate", [&] { isFront = true; });
}
void BrowserWin::Event_Deactivate() {
  Reported("BrowserWin.Deactivate", [&] { isFront = false; });
}

bool BrowserWin::Event_Close() {
  Reported("BrowserWin.Close", [&] {
    // In the Computer view CurrDirectory is nil, so the folder saved earlier is kept and the next
    // opening returns to it.
    if (!CurrDirectory.IsNil() && CurrDirectory.Exists()) Prefs::LastBrowserFolderStr = CurrDirectory.GetSaveInfo();
    App()->BrowserRef = 0;
    // The bounds are saved even in the middle of a listing: closing ends it.
    BrowserIgnore = false;
    SetWindowPrefs();
  });
  // Cuts the window off from its workers: what they deliver after this is dropped. The destructor
  // repeats both steps, which also covers a window destroyed without this event.
  link_->windowOpen = false;
  link_->current.fetch_add(1);
  // Stops the change notices now, so that a change on disk does not ask a closing window for
  // another listing.
  if (fcn) fcn->Unsubscribe();
  CloseDrawer();
  return false;
}

void BrowserWin::PrefsDiscloser_Open() { PrefsDiscloser->SetHelpTag("Shows view options."); }



// The function has the same name as the class and hides it, so the type has to be written with the
// word class here and wherever both are visible.
class BrowserWin* BrowserWin() { return OpenOrMakeWindow<class BrowserWin>(); }

namespace Globals {
bool HasBrowserWin() { return FindWindow<class BrowserWin>(false) != nullptr; }
}  // namespace Globals
