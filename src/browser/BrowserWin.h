#pragma once
// The file browser: one folder at a time (or the Computer view, one row per volume) in a
// ten-column list, with a path pop-up, a volume pop-up, command buttons and a disclosure
// triangle for the view options. At most one is open; BrowserWin() gives it.
//
// A folder display runs as a small state machine: ShowDirectory starts a listing on a
// worker and returns; the rows arrive in batches (one screenful first), and the steps
// that follow a listing (path pop-up, current volume, item count, sort, selection,
// change watch, volume pop-up, buttons) run when its last batch has arrived. Each display
// has a generation number; a newer display drops what an older one still delivers.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "browser/DirectoryLoader.h"
#include "core/Receiver.h"
#include "filesys/CFolder.h"
#include "filesys/CVolume.h"
#include "filesys/DirectoryEntry.h"
#include "filesys/FolderItemList.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/Timer.h"
#include "platform/VolumeInfo.h"
#include "widgets/WinCheckWin.h"

namespace platform {
class MenuItem;
class BevelButton;
class DisclosureTriangle;
class FolderWatcher;
class PopupMenu;
class PushButton;
class StaticText;
}  // namespace platform
class EjecterButton;
class KeyList;
class LoadDirectoryTimer;
class Notification;

class BrowserWin : public WinCheckWin, public Receiver {
 public:
  BrowserWin();
  ~BrowserWin() override;

  // ---- fields ----
  std::string currPath;  // the shown folder's path, for showing
  platform::FolderItem CurrDirectory;
  // While set, the browser's own control events, folder-change notices, the button update
  // and the saving of the bounds do nothing.
  bool BrowserIgnore = false;
  int32_t CurrentVolNum = 0;
  platform::FolderItem CurrentVol;
  bool WinIsOpen = false;
  int32_t volCount = 0;
  platform::Ref<CFolder> FChain;
  bool dirty = false;
  bool InfoLock = false;

  // ---- controls ----
  KeyList* lb = nullptr;
  platform::PushButton* CopyBtn = nullptr;
  platform::PushButton* MoveBtn = nullptr;
  platform::PushButton* DeleteBtn = nullptr;
  platform::PushButton* OpenBtn = nullptr;
  platform::PopupMenu* folderMenu = nullptr;
  platform::PopupMenu* VolMenu = nullptr;
  platform::StaticText* StaticText2 = nullptr;
  platform::StaticText* StaticText3 = nullptr;
  platform::StaticText* itemLabel[2] = {nullptr, nullptr};
  platform::DisclosureTriangle* PrefsDiscloser = nullptr;
  EjecterButton* EjectBtn = nullptr;
  platform::BevelButton* ToolBtn = nullptr;
  platform::BevelButton* SpecialFoldersBtn = nullptr;
  std::unique_ptr<platform::FolderWatcher> fcn;

  // ---- the operations other windows and the application call ----
  void ShowStartFolder();
  void ShowComputer();
  // Shows `folder` unless updates are held, it is missing, or its parent is hidden by the
  // view filter (then the Computer view).
  void ShowDirectory(const platform::FolderItem& folder);
  // Lists `folder` and selects `toSelect` (compared by name, byte for byte) when it is
  // listed; returns once the listing has started. A folder that cannot be listed is not
  // shown: the user is told why, and the browser stays on the folder it shows.
  void ShowDirectory(const platform::FolderItem& folder, const platform::FolderItem& toSelect);
  void SetColumnVisAndWidths();
  void AddDirDictItem(const platform::Ref<DirectoryEntry>& entry, int32_t rowID);
  void SetVolumeMenu(bool flag);
  virtual void HandleVolumeChange();
  void HandleNotification(const platform::Ref<Notification>& n) override;
  // True from opening and each activation until the next deactivation.
  bool isFront = false;
  void Update();
  // Shows `folder` 200 ms from now, if it still exists then. Only the latest request is
  // kept, so a burst of them ends in one display.
  void ShowDelayedFolder(const platform::FolderItem& folder);

  // ---- navigation ----
  void OpenFolder(const platform::Ref<DirectoryEntry>& entry);
  void GoUpOneLevel();
  void SetFolderMenu();
  platform::FolderItem GetFolderByIndex(int32_t row);
  void ViewFolder(const std::string& name);
  platform::FolderItem GetBootVolume();
  void ShowSpecialFolder(const std::string& code);
  void HandleCommandShift(const std::string& key);
  bool HandleCommandControl(const std::string& key);

  // ---- volumes ----
  void ShowVolume(int32_t n);
  void HandleTopViewClick(int32_t n);
  void GoNextVol();
  void GoPrevVol();
  void SetCurrentVol(const platform::FolderItem& item, bool show);
  void SetVolMenuLabel();
  std::string GetFreeVolumeSpace(const platform::FolderItem& volume);
  void SetVolCount();
  void SetEjectBtn(const platform::FolderItem& item);

  // ---- list, rows and buttons ----
  platform::Ref<DirectoryEntry> GetDirectoryItem(int32_t rowID);
  platform::Ref<DirectoryEntry> CheckAlias(const platform::FolderItem& item, int32_t rowID);
  bool IsAlias(const platform::FolderItem& item);
  platform::FolderItem AliasTrueItem(const platform::FolderItem& item, const platform::FolderItem& parent);
  void SelectAllInList();
  void SortListByColumn(int32_t column);
  void SetSortMenuCheck(int32_t column);
  void SetViewMenuCheck();
  void SetViewKeys();
  void SetBtns();
  void DisableAllBtns();
  void SetTrashBtnName(const platform::FolderItem& item);
  void SetWindowPrefs();

  // ---- control handlers ----
  void lb_Open();
  void lb_Change();
  bool lb_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t& result);
  bool lb_HeaderPressed(int32_t column);
  void lb_Sorted();
  bool lb_KeyDown(const std::string& key);
  bool lb_MouseDown(int32_t x, int32_t y);
  void lb_MouseDrag(int32_t x, int32_t y);
  void lb_DoubleClick();
  void OpenBtn_Action();
  void folderMenu_Change();
  void VolMenu_Change();
  void VolMenu_Open();
  void PrefsDiscloser_Open();
  void PrefsDiscloser_Action();
  void fcn_DirectoryChanged();
  void EjectBtn_Action();
  bool SpecialFoldersBtn_MouseDown(int32_t x, int32_t y);

  // ---- sort commands ----
  bool _BrowserSortbyName_Action();
  bool _BrowserSortbySize_Action();
  bool _BrowserSortbyModifiedDate_Action();
  bool _BrowserSortbyTypeCreator_Action();
  bool _BrowserSortbyInvisible_Action();
  bool _FileClose_Action();

  // ---- opening, buttons, file actions, menus, views, trash, reveal ----
  void HandleOpenBtn(const platform::Ref<DirectoryEntry>& entry);
  FolderItemList GetSelectedItems();
  bool GetDirectoryIDIsAlias(int32_t rowID);
  void CopyBtn_Action();
  void MoveBtn_Action();
  void DeleteBtn_Action();
  bool ToolBtn_MouseDown(int32_t x, int32_t y);
  void NewFolder();
  void RenameItem();
  void CopyItem();
  void MoveItem();
  void DoMakeAlias();
  void HandleCopyToFolder(const platform::FolderItem& folder);
  void AddToLauncher();
  void DeleteItem();
  void RevealItem();
  void ShowContents();
  void ExportList();
  void expand();
  void contract();
  // The view options docked to the window's bottom edge; nil until first shown.
  class BrowsePrefsDrawer* Drawer() const { return drawer_; }
  void DrawerGone(const class BrowsePrefsDrawer* drawer) {
    if (drawer_ == drawer) drawer_ = nullptr;
  }
  // The menu bar's item of this name, or nil.
  static platform::Ref<platform::MenuItem> MenuItemNamed(const std::string& name);
  // What the last reveal did: 0 none yet, 1 the file manager showed it, 2 the folder was
  // opened instead, 3 neither worked.
  int32_t LastRevealOutcome() const { return lastReveal_; }
  // The calling-method text of the last request to the folder chooser.
  const std::string& LastRequestTag() const { return lastRequestTag_; }
  bool _EditSelectAll_Action();
  bool _AppleTallowfenPreferences_Action();
  bool _BrowserAlias_Action();
  bool _BrowserContents_Action();
  bool _BrowserCopy_Action();
  bool _BrowserDelete_Action();
  bool _BrowserExport_Action();
  bool _BrowserMove_Action();
  bool _BrowserNew_Action();
  bool _BrowserRename_Action();
  bool _BrowserReveal_Action();
  bool _ViewNormal_Action();
  bool _ViewInvisible_Action();
  bool _ViewUnix_Action();
  bool _ViewAll_Action();

  // ---- the display's state, for whoever waits for a listing ----
  // A listing is under way (started and not yet complete).
  bool Listing() const { return displaying_; }
  // Displays started so far; the one on screen when Listing() is false.
  uint64_t DisplayGeneration() const { return generation_; }
  // Late cells (counts, own icons, types from the content) still being filled.
  bool FillingCells() const { return filling_; }
  // The number of rows in the list.
  int32_t RowCount() const;
  // A change in the folder shown has asked for it to be listed again, not yet begun.
  bool ReloadPending() const;
  // The rows of changed entries are being made on a worker.
  bool UpdatingRows() const { return updatingRows_; }

 protected:
  void Open() override;
  void Moved() override;
  bool Event_Close() override;
  void Event_Resized() override;
  void Event_Activate() override;
  void Event_Deactivate() override;
  void Event_EnableMenuItems() override;

 private:
  void CreateControls();
  void AddMenuHandlers();
  // Wiring of the command buttons and the file, view and trash commands.
  void CreateActionControls();
  void AddActionMenuHandlers();
  void HandleCopyItem(const platform::Array<platform::FolderItem>& files,
                      const platform::Array<platform::FolderItem>& items);
  void HandleMoveItem(const platform::Array<platform::FolderItem>& files,
                      const platform::Array<platform::FolderItem>& items, int32_t leftOut);
  void HandleDoMakeAlias(const platform::Array<platform::FolderItem>& files,
                         const platform::Array<platform::FolderItem>& items);
  // Opens an application or document through the desktop, asking first for a program
  // that is not among the user's applications.
  void LaunchItem(const platform::FolderItem& item);
  void HandleOpenBtnDepth(const platform::Ref<DirectoryEntry>& entry, int32_t depth);
  void RenameVolume(const platform::FolderItem& root, const std::string& name);
  void SelectView(int32_t mode);
  void CloseDrawer();
  // Each request to the chooser keeps what it collected, under a number of its own.
  struct PendingRequest {
    platform::Array<platform::FolderItem> items;
    int32_t leftOut = 0;
  };
  std::unordered_map<std::string, PendingRequest> pending_;
  std::string StartChooser(const std::string& method, const std::string& prompt,
                           const platform::Array<platform::FolderItem>& items);
  bool RefuseDestination(const platform::FolderItem& destination,
                         const platform::Array<platform::FolderItem>& items);
  std::string lastRequestTag_;
  int32_t requestSerial_ = 0;
  class BrowsePrefsDrawer* drawer_ = nullptr;
  int32_t lastReveal_ = 0;
  // Tells the user why `folder` cannot be listed, when it cannot; whether it cannot.
  bool SaidUnlistable(const platform::FolderItem& folder);
  // The path and volume pop-ups back on the folder shown (or the Computer view).
  void PopupsToShownFolder();
  // The steps after a listing, once its last batch is in.
  void OnBatch(uint64_t generation, LoaderBatch& batch);
  void FinishDisplay();
  void FinishDisplaySecondHalf(uint64_t generation);
  // The second half on the event loop's next turn, once the rows stand sorted.
  void FinishOnNextTurn(uint64_t generation);
  void EndDisplay();
  // A press of Open, Copy, Move or Trash while the folder shown is listed again is kept for
  // the end of that listing (whether it was kept).
  bool TakeAfterListing(platform::PushButton* button);
  void StartLateCells(std::vector<LateCell> cells);
  void OnLateCells(std::vector<LateCell>& cells);
  int32_t RowOfID(int32_t id);
  void InsertRows(std::vector<ListedRow>& rows);
  // Marks the benchmark trace once the display is whole on the screen.
  void TraceIfComplete(const char* what);
  // A change notice that names a few entries of a long list updates just their rows.
  void TakeWatcherChanges();
  void StartChangedRows();
  void OnChangedRows(uint64_t generation, ChangedRows& changed);
  void ApplyChangedRows(ChangedRows& changed);
  platform::Ref<platform::Picture> GenericIcon(const ListedFacts& f) const;
  // What to bring back after a reload: the selected items and the row at the top.
  struct Keep {
    std::vector<std::string> selected;  // names, bytes
    std::string top;
  };
  Keep RememberSelection();
  const std::vector<platform::Volume>& Volumes();
  void FillComputerRow(int32_t row, const struct VolumeFacts& facts);
  void UpdateComputerRows();
  void VolumeFactsArrived();
  // While the Computer view is shown, each volume's top folder is watched: a change there
  // asks the volume's facts again, so that its item count follows.
  void WatchComputerVolumes();
  void ComputerVolumeChanged(const std::string& mountPoint);
  std::vector<std::unique_ptr<platform::FolderWatcher>> volumeWatchers_;
  // Volumes changed while their facts were being read: asked again once that answer is in.
  std::vector<std::string> recountVolumes_;

  int32_t SortColumn = 0;
  int32_t MoveCopyErrCnt = 0;
  platform::Array<int32_t> ViewKeys;
  platform::Array<CVolume> VolArray;
  int32_t VolumeCountDelta = 0;
  platform::Array<platform::FolderItem> FilesToMove;
  platform::Ref<LoadDirectoryTimer> ShowDirTimer;

  // Row ID to entry: entries made when asked for, from the facts the listing gave.
  // Indexed by row ID - 1000 (IDs of a listing are dense); an empty name marks no row.
  // A deque, so that growing it never moves what a long listing holds already.
  std::deque<ListedFacts> listed_;
  const ListedFacts* FactsOfRow(int32_t row) const;
  int32_t IDOfRow(int32_t row) const;  // the hidden ID column's number
  const ListedFacts* FactsOfID(int32_t id) const;
  // The hidden ID column's texts of the entries of the listing with these names.
  std::vector<std::string> RowIDsNamed(const std::unordered_set<std::string>& names) const;
  std::unordered_map<int32_t, platform::Ref<DirectoryEntry>> DirDict;
  platform::FolderItem listedFolder_;
  // The folder last listed and the file system it lay on then: a volume unmounted leaves
  // its mount point behind as an empty folder of the volume below.
  platform::FolderItem shownFolder_;
  uint64_t shownDevice_ = 0;

  // The display's state.
  std::shared_ptr<DisplayLink> link_;
  uint64_t generation_ = 0;
  bool displaying_ = false;
  // A double-click on a row that came while its listing was being finished, taken once it is.
  bool openAfterDisplay_ = false;
  // The listing under way is of the folder shown, whose selection it gives back at its end.
  bool relisting_ = false;
  // A button of the file actions (or Open) pressed while the folder shown was listed again:
  // its rows are back before they are selected again and the buttons set for them, and the
  // press acts once they are.
  platform::PushButton* pressedWhileListing_ = nullptr;
  bool filling_ = false;
  platform::FolderItem toSelect_;
  platform::FolderItem passedFolder_;  // as asked for, before an alias was resolved
  Keep keep_;
  bool keepSelection_ = false;
  bool changedWhileListing_ = false;
  bool savedBrowserIgnore_ = false;
  platform::Ref<platform::Thread> loader_;
  platform::Ref<platform::Thread> filler_;
  platform::Ref<platform::Timer> finishTimer_;
  uint64_t finishAfterSort_ = 0;  // the display whose second half waits for its sort, 0 for none
  std::vector<LateCell> pendingLate_;
  // Entries named by change notices and not yet looked at; `changedWhole_` when only a
  // look at the whole folder can tell.
  std::vector<std::string> changedNames_;
  bool changedWhole_ = false;
  bool updatingRows_ = false;  // a ChangedRowsLoader is at work
  platform::Ref<platform::Thread> updater_;
  int32_t nextID_ = 1000;  // the ID the next row of this display gets
  ListingSettings settings_;
  std::vector<int32_t> rowOfID_;  // the row of each listing ID less 1000, -1 for none
  bool rowMapValid_ = false;
  // Icons already drawn for this display, by theme key.
  std::vector<std::pair<platform::IconKey, platform::Ref<platform::Picture>>> icons_;
  // Volumes, asked once per change of the mount table.
  std::vector<platform::Volume> volumes_;
  bool volumesValid_ = false;
  // Volume entries by mount point, made once per change of the mount table (making one
  // asks whether its drive can be ejected).
  std::unordered_map<std::string, CVolume> volumeEntries_;
  // Free-space answers that have come in, by mount point.
  std::shared_ptr<struct FreeSpaceCache> free_;
};

// The single browser window: the open one, or a new one.
class BrowserWin* BrowserWin();

namespace Globals {
// Whether such a window is open. It looks in the window list only, so it is safe
// where no window may be made.
bool HasBrowserWin();
}  // namespace Globals
