#pragma once
// The launcher window: applications and sets on the left, the documents, web links,
// settings panels or set items of the selected entry on the right, a column of eight
// command buttons, a splitter between the lists and a help tag for full paths.
//
// There is one launcher window; the accessor Launcher() gives it, making it when none is
// open. The lists draw from a per-entry status cache (existence, resolved path, program,
// icon) that a worker refreshes, so an entry on a hung network mount never stalls the
// window; running markers come from a walk of the process list, also on a worker.
//
// Operations on entries (adding, launching, removing, renaming, relinking, the clipboard,
// undo and sets) are methods of this class too; they live in src/launcher/actions.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Receiver.h"
#include "launcher/actions/RunningPrograms.h"
#include "launcher/model/FileDict.h"
#include "launcher/model/FolderArray.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/ListBoxDrop.h"
#include "platform/PushButton.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "widgets/KeyList.h"
#include "widgets/WinCheckWin.h"

class ObjectDragger;
class Helper;
class LauncherStatus;
class LauncherUndo;
class URLLauncher;
namespace platform {
class Canvas;
class Graphics;
}  // namespace platform

class Launcher : public WinCheckWin, public Receiver {
 public:
  // List codes: which list asks or has the focus.
  static constexpr int32_t kProgramsList = -1;
  static constexpr int32_t kDocsList = 1;
  // Cell tag (row, 0) marks.
  static constexpr int32_t kSetMark = 3;
  static constexpr int32_t kMissingMark = -1;

  Launcher();
  ~Launcher() override;

  // The open launcher window, or nullptr.
  static Launcher* OpenLauncher();

  // --- Fields -------------------------------------------------------------------------
  // Which list has the focus: kProgramsList, kDocsList, 0 neither.
  int32_t ListHilite = 0;
  platform::FolderItem LastLaunchFolder;
  platform::Ref<LauncherUndo> Undoer;
  bool HasDocHilite = false;
  platform::Array<int32_t> Triangle{std::vector<int32_t>(7, 0)};
  int32_t CurrentAppID = 0;
  // The running programs as last walked: their executables' resolved paths.
  std::vector<std::string> ProcSigs;
  // True while the window lays itself out on opening (a counted hold: see IgnoreHold).
  bool LauncherIgnore() const { return launcherIgnoreHolds_ > 0; }
  bool WindowInited() const { return windowInited_; }

  // --- Controls -----------------------------------------------------------------------
  platform::Canvas* grouper = nullptr;
  platform::PushButton* AddAppBtn = nullptr;
  platform::PushButton* AddDocBtn = nullptr;
  platform::PushButton* LaunchBtn = nullptr;
  platform::PushButton* RemoveBtn = nullptr;
  platform::PushButton* RenameBtn = nullptr;
  platform::PushButton* OtherAppBtn = nullptr;
  platform::PushButton* AddURLBtn = nullptr;
  platform::PushButton* NewSetBtn = nullptr;
  KeyList* programsList = nullptr;
  KeyList* docsList = nullptr;
  ObjectDragger* listDragger = nullptr;
  platform::Ref<URLLauncher> DelayLauncher;
  platform::Ref<platform::Timer> ProgramsListHiliter;
  platform::StaticText* header[2] = {nullptr, nullptr};
  Helper* HelpViewer = nullptr;

  // --- Command buttons ----------------------------------------------------------------
  void AddAppBtn_Action();
  void AddDocBtn_Action();
  void LaunchBtn_Action();
  void RemoveBtn_Action();
  void RenameBtn_Action();
  void OtherAppBtn_Action();
  void AddURLBtn_Action();
  void AddURLBtn_MouseEnter();
  void AddURLBtn_MouseExit();
  void AddURLBtn_MouseMove(int32_t x, int32_t y);
  void NewSetBtn_Action();
  void NewSetBtn_MouseEnter();
  void NewSetBtn_MouseExit();

  // --- Applications list --------------------------------------------------------------
  void programsList_LostFocus();
  void programsList_Open();
  void programsList_Change();
  bool programsList_MouseDown(int32_t x, int32_t y);
  bool programsList_CellTextPaint(platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y);
  void programsList_DoubleClick();
  void programsList_DropObject(const platform::ListBoxDrop& drop, int32_t action);
  void programsList_GotFocus();
  bool programsList_KeyDown(const std::string& key);
  void programsList_MouseUp(int32_t x, int32_t y);

  // --- Documents list -----------------------------------------------------------------
  void docsList_Open();
  void docsList_LostFocus();
  bool docsList_MouseDown(int32_t x, int32_t y);
  void docsList_DoubleClick();
  bool docsList_CellTextPaint(platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y);
  void docsList_Change();
  void docsList_DropObject(const platform::ListBoxDrop& drop, int32_t action);
  void docsList_GotFocus();
  bool docsList_KeyDown(const std::string& key);
  void docsList_MouseUp(int32_t x, int32_t y);
  void docsList_HandleCopy();
  // A drag out of the documents list: the selected document's file.
  bool docsList_DragRow(std::vector<std::string>& files);

  // --- Splitter and timer -------------------------------------------------------------
  void listDragger_MouseUp();
  void listDragger_MouseDrag(int32_t x, int32_t y);
  void ProgramsListHiliter_Action();

  // --- Menus and keys -----------------------------------------------------------------
  void AddMenuHandlers();
  void Event_EnableMenuItems() override;
  bool _FileClose_Action();
  bool _EditUndo_Action();
  bool _EditPaste_Action();
  bool _EditCut_Action();
  bool _AppleTallowfenPreferences_Action();
  bool _EditCopy_Action();
  bool HandleCommandKey(const std::string& key);
  bool Event_KeyDown(const std::string& key) override;

  // --- Lists --------------------------------------------------------------------------
  // The lists' first fill, which the window's opening asks for. While App.Ignore is held
  // (the application opening its default windows) the lists take nothing; the fill waits
  // and FillIfWaiting, called by whoever held it once the hold has ended, does it.
  void FirstFill();
  void FillIfWaiting();
  void ShowApplications(const std::string& key = {}, bool noSelect = false);
  void ShowAppItem(const platform::Ref<FileDict>& entry);
  void ShowSetItem(const platform::Ref<FolderArray>& set);
  void SortListBox(platform::ListBox& list);
  // The row showing the application entry (or, with `set`, the set) `id`; -1 for none.
  // A set and an entry are told apart by kind, not by ID alone.
  int32_t FindAppInProgramList(int32_t id, bool set = false);
  void DrawTriangle();
  void ShowDocuments(int32_t id);
  void ShowDocItem(const platform::Ref<FileDict>& doc, bool pane);
  void ShowSetFilesInDocList(int32_t id);
  int32_t GetDocID(int32_t appID, int32_t row);
  platform::Ref<FileDict> GetCurrentDoc();
  void ClearDocsList();
  void AdjustListHeaders();

  // --- Focus and buttons --------------------------------------------------------------
  void SetBtns();
  void DisableAllButtons();
  void HiliteDocList(bool wantDocs);
  virtual void HiliteProgramsList();
  void SetListHilite();
  void SetURLButtonCaption(platform::PushButton& button, bool leaving);
  // What the Launch button is to read for the focused list and its selection.
  std::string LaunchCaption();
  // Gives the focus back to the list it last left, when no list has it (a button has).
  void FocusBackFromButton();

  // --- Help tags ----------------------------------------------------------------------
  void ShowPath(platform::ListBox& list);
  bool ShowPathOnContextualClick(platform::ListBox& list, const char* tag);
  void ListDoubleClicked(int32_t list, const char* tag);

  // --- Running applications -----------------------------------------------------------
  // Walks the running processes (on a worker) and redraws the running markers; nothing
  // while an open panel is up or App.Ignore is held.
  virtual void UpdateProcessLists();
  // Tells the process watch which processes the entries can be known by.
  void WatchFor();
  RunningPrograms::Interest WatchInterest() const;
  bool IsRunning(const platform::Ref<FileDict>& entry);
  // Number of process walks started so far (one per fill at most).
  int32_t ProcessWalks() const { return processWalks_; }
  // Whether a walk or a status refresh is under way on a worker.
  bool WorkerBusy() const;
  // Asks the worker to look at every entry's file again.
  void RefreshEntryStatus();
  // Asks the worker to look again at the selected entry's file and its documents' files.
  void RefreshSelectedStatus();
  // Whether the file of `entry` is gone now, as it is about to be acted on; a file found
  // gone is drawn missing from then on. False for entries without a file.
  bool FileGoneNow(const platform::Ref<FileDict>& entry);
  // The cached state of an entry's file: whether it is missing, its resolved path.
  bool EntryMissing(const platform::Ref<FileDict>& entry) const;
  std::string EntryPath(const platform::Ref<FileDict>& entry) const;

  // --- Operations of the launcher's actions (src/launcher/actions) ---------------------
  virtual void AddApplication();
  virtual void OpenOtherApp();
  virtual void AddDocument(int32_t id);
  virtual void AddURL();
  virtual void AddCurrent();
  virtual void AddSet();
  virtual void EditSet();
  bool IsHTMLHandler(int32_t row);
  virtual void HandleLaunchBtn(int32_t list);
  virtual void HandleRenameBtn();
  virtual void HandleRemoveBtn();
  virtual void RemoveApplication();
  virtual void RemoveDocument();
  // Renaming the entry of a row: an application entry, a set, a document of `appID`.
  void RenameApp(int32_t row);
  void RenameSet(int32_t row);
  void RenameDoc(int32_t row, int32_t appID);
  virtual void FixListing(int32_t appRow, int32_t docRow);
  virtual void CopyDoc(int32_t row);
  virtual void CutDoc(int32_t row);
  virtual void PasteDoc(int32_t appID);
  virtual void HandleUndo();
  void HandleAddApplication(const std::vector<platform::FolderItem>& files);
  void HandleAddDocuments(int32_t appID, const std::vector<platform::FolderItem>& files);
  void HandleURLDropOnDocList(const std::string& text, int32_t appID);
  void LoadSystemPrefsList(const platform::Ref<FileDict>& entry);
  void HandleNotification(const platform::Ref<Notification>& n) override;

  // The entry behind a row of the applications list, nil for none.
  platform::Ref<FileIdentifier> RowEntry(int32_t row) const;
  // The application entry under `id`, nil for none (sets are not application entries).
  static platform::Ref<FileDict> AppEntry(int32_t id);
  static bool IsSettingsEntry(const platform::Ref<FileDict>& entry);

  // Tells whether Shift is held now; nil: the keyboard's state. Tests set it.
  static inline std::function<bool()> ShiftHook;

  // For tests: how many times the lists have been refilled, and the status hand-offs.
  int32_t AppFills() const { return appFills_; }
  int32_t StatusHandOffs() const;

 protected:
  void Open() override;
  bool Event_Close() override;
  void Event_Resizing() override;
  void Event_Resized() override;
  void Event_Activate() override;
  void Event_Deactivate() override;
  void Event_Shown() override;
  void Event_Hidden() override;

 private:
  friend class LauncherIgnoreHold;
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void ResizeLists();
  // Redraws the pictures of the listed rows from the cache and the walk, in place: the
  // rows, the selection and the focus stay as they are.
  void RefreshRowPictures();
  platform::Ref<platform::Picture> AppPicture(const platform::Ref<FileDict>& entry);
  platform::Ref<platform::Picture> DocPicture(const platform::Ref<FileDict>& doc, bool missing);

  int32_t launcherIgnoreHolds_ = 0;
  bool windowInited_ = false;
  bool fillWaiting_ = false;
  // The list that lost the focus last: kProgramsList, kDocsList, 0 none yet.
  int32_t listLeft_ = 0;
  int32_t processWalks_ = 0;
  int32_t appFills_ = 0;
  int32_t showDepth_ = 0;
  bool walkAskedThisFill_ = false;
  // The second command of New Set and Add URL, chosen with Option over the button.
  bool newSetChosen_ = false;
  bool addCurrentChosen_ = false;
  std::string finderExe_;
  std::set<std::string> running_;
  std::vector<RunningPrograms::ProcessTraits> processes_;
  std::shared_ptr<LauncherStatus> status_;

 public:
  // ---- launching, running programs, adding and relinking ----
  // Launching (entries of every kind, sets, another application once).
  void LaunchSet(const platform::Ref<FolderArray>& set);
  void LaunchApplication(const platform::Ref<FileDict>& entry);
  void LaunchApplication(const platform::FolderItem& file, const platform::Ref<FileDict>& entry);
  void DocLaunch(const platform::FolderItem& document, const platform::FolderItem& application);
  void LaunchDocument(int32_t row, const platform::Ref<FileDict>& app);
  // Brings the running program of `file` forward through the window manager; false when
  // it does not run or shows no window.
  bool BringRunningForward(const platform::FolderItem& file);
  // No Linux browser tells another program its front page: always "".
  std::string GetBrowserFrontURL(const std::string& creator);
  // Adding applications, documents and settings panels.
  void GetDocuments(const platform::Ref<FileDict>& entry);
  void HandleAddApplicationOpenDialog(const std::vector<platform::FolderItem>& files);
  void HandleAddDocumentFiles(const std::vector<platform::FolderItem>& files, int32_t appID);
  void HandleOpenOtherApplicationDialog(const std::vector<platform::FolderItem>& files);
  void HandleAddDocument(int32_t appID, const platform::FolderItem& item);
  // True when the item became a document (or settings panel) of the entry.
  bool HandleDocumentChoice(const platform::FolderItem& item, const platform::Ref<FileDict>& entry, int32_t appID);
  bool HasDupApp(const platform::FolderItem& item);
  static bool HasDupDoc(const platform::FolderItem& item, const platform::Ref<FileDict>& entry);
  void SetLastLaunchFolder(const std::vector<platform::FolderItem>& files);
  platform::Ref<FileDict> AddPrefPaneItem(const platform::FolderItem& item, const platform::Ref<FileDict>& entry);
  // Relinking.
  platform::Array<std::string> GetFixedLinkDocTypes(const platform::Ref<FileDict>& entry, const std::string& name);
  void HandleFixLinkSelection(const std::vector<platform::FolderItem>& files, const std::string& request);
  void FixAppLink(const platform::FolderItem& item, int32_t appID);
  void FixDocLink(const platform::FolderItem& item, int32_t appID, int32_t docID);

  // The open panel the window waits for: its request and the entry (and document) it was
  // asked for, so the answer goes to that entry whatever is selected when it comes.
  struct PanelRequest {
    std::string Name;
    int32_t AppID = 0;
    int32_t DocID = 0;
  };
  PanelRequest PendingPanel;
  void RequestPanel(const std::string& prompt, const platform::Array<std::string>& types,
                    const platform::Array<std::string>& extensions, const PanelRequest& request,
                    const platform::FolderItem& start, bool invisibles, bool several);

  // ---- clipboard, undo, removing, renaming and sets ----
 public:
  // The clipboard record of one document entry: target, ID, name and kind joined by
  // five 0x06 bytes; "" for an entry that cannot be written so (its file cannot be
  // found, or its name or target holds the separator).
  static std::string DocDictToString(FileDict& doc);
  // The unattached entry a record describes; nil for a record that is not exactly four
  // fields with a decimal ID and a kind of "0" or "1", or whose file cannot be found.
  static platform::Ref<FileDict> StringToDocDict(const std::string& record);
  // Puts the record on the clipboard with a file URL list and plain text for other
  // programs.
  static void PutDocOnClipboard(FileDict& doc);
  // Adds the document on the clipboard to the application `appID`; the new document, or
  // nil after a beep when nothing was added.
  platform::Ref<FileDict> PasteDocInto(int32_t appID);
  // The set editor's results.
  void HandleAddSet(const platform::Ref<FolderArray>& set);
  void HandleEditSet(const platform::Ref<FolderArray>& set);
  // ---- end of clipboard, undo, removing, renaming and sets ----
};

// Holds the window's own ignore flag for its lifetime; holds nest.
class LauncherIgnoreHold {
 public:
  explicit LauncherIgnoreHold(Launcher& w) : w_(w) { ++w_.launcherIgnoreHolds_; }
  ~LauncherIgnoreHold() { --w_.launcherIgnoreHolds_; }
  LauncherIgnoreHold(const LauncherIgnoreHold&) = delete;
  LauncherIgnoreHold& operator=(const LauncherIgnoreHold&) = delete;

 private:
  Launcher& w_;
};

// The single launcher window: the open one, or a new one.
class Launcher* Launcher();

namespace Globals {
// Whether such a window is open and visible. It looks in the window list only, so it is safe
// where no window may be made.
bool HasLauncherWin();
}  // namespace Globals
