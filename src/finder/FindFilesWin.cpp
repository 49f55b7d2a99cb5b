/*
 * Runs the window that searches a folder by name and dates and lists what it finds. Open restores
 * the criteria and the start folder from the settings, and closing stores them again. FindFiles
 * turns the controls into SearchParams and starts a SearchTask; hits arrive in batches through
 * AddItems, and ShowResults or SearchFinished makes the window idle again. Searching holds back a
 * second search, while SearchDone releases the locate buttons. Every way of choosing a start
 * folder ends in ShowStartPath, which shows the folder and adds it to the recent ones.
 */
#include "finder/FindFilesWin.h"

#include <utility>

#include "browser/BrowserWin.h"
#include "core/AppServices.h"
#include "core/BMenu.h"
#include "core/FolderItemExtns.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ShortcutsMenu.h"
#include "core/SingleWindow.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Bundles.h"
#include "filesys/Globals_Windows.h"
#include "finder/CalendarWindow.h"
#include "finder/HCMenu.h"
#include "platform/AliasRecord.h"
#include "platform/Base64.h"
#include "platform/FolderDrop.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/OpenPanelResults.h"

using platform::FolderItem;

// Runs the window's criteria check every 100 ms for the window's whole life.
class FindFilesWin::EnableTimer : public platform::Timer {
 public:
  // The plain reference is enough because the window owns the timer and switches it off in
  // Disconnect.
  explicit EnableTimer(FindFilesWin& owner) : owner_(owner) {
    Period = 100;
    Mode = ModeMultiple;
  }

 protected:
  void Event_Action() override { owner_.EnableTimer_Action(); }

 private:
  FindFilesWin& owner_;
};

namespace {

// The settings arrays, read and written within their bounds only.
int32_t ShortPref(int32_t i) { return i <= Prefs::ShortPrefs.Ubound() ? Prefs::ShortPrefs(i) : 0; }
// A write past the end is dropped, and a read there gives 0, false or an empty text.
void SetShortPref(int32_t i, int32_t v) {
  if (i <= Prefs::ShortPrefs.Ubound()) Prefs::ShortPrefs(i) = v;
}
bool BoolPref(int32_t i) { return i <= Prefs::BoolPrefs.Ubound() && Prefs::BoolPrefs(i); }
void SetBoolPref(int32_t i, bool v) {
  if (i <= Prefs::BoolPrefs.Ubound()) Prefs::BoolPrefs(i) = v;
}
std::string StringPref(int32_t i) { return i <= Prefs::StringPrefs.Ubound() ? Prefs::StringPrefs(i) : std::string(); }
void SetStringPref(int32_t i, const std::string& v) {
  if (i <= Prefs::StringPrefs.Ubound()) Prefs::StringPrefs(i) = v;
}

// These three tables run parallel to cb, ef and the pop-ups: 0 is the name, 1 the modification
// date, 2 the creation date. A new order in one needs the same order in the others.
constexpr int32_t kRowPrefs[3] = {PrefIndex::kFinderNameRowShort, PrefIndex::kFinderModDateRowShort,
                                  PrefIndex::kFinderCreateDateRowShort};
constexpr int32_t kCriterionPrefs[3] = {PrefIndex::kFinderNameBool, PrefIndex::kFinderModDateBool,
                                        PrefIndex::kFinderCreateDateBool};
constexpr int32_t kTextPrefs[3] = {PrefIndex::kFinderNameString, PrefIndex::kFinderModDateString,
                                   PrefIndex::kFinderCreateDateString};

// The locate setting, put right when it holds anything but a button's index.
int32_t LocateChoice() {
  int32_t v = ShortPref(PrefIndex::kFinderLocateShort);
  if (v < PrefIndex::kFinderLocateBrowser || v > PrefIndex::kFinderLocateFileManager) {
    v = PrefIndex::kFinderLocateBrowser;
    // The corrected value is stored as well, so later readers of the setting get a button's index
    // too.
    SetShortPref(PrefIndex::kFinderLocateShort, v);
  }
  return v;
}

// A path as one menu row: tabs and line ends would start a shortcut or break the row.
std::string MenuRowText(std::string text) {
  // The result is for display only: RecentBB_MouseDown finds the chosen folder by its row, so the
  // replaced characters never have to be turned back.
  text = platform::ReplaceAllB(text, "\t", "\\t");
  text = platform::ReplaceAllB(text, "\n", "\\n");
  return platform::ReplaceAllB(text, "\r", "\\r");
}

std::string DateText(const std::optional<platform::Date>& d) {
  if (!d) return FindFilesWin::kNotAvailable;
  return d->ShortDate() + " at " + d->ShortTime();
}

}  // namespace

FindFilesWin::FindFilesWin() : ModalTypeWindow(Frame::Document) {
  SetTitle("Find Files");
  // The control positions in MakeControls are meant for this size: the Find button starts at 547
  // and is 80 wide, which leaves 20 to the right edge at 647. Open shrinks the window afterwards.
  SetBounds(160, 120, 647, 335);
  SetMinWidth(kCompactWidth);
  SetMinHeight(kMinHeight);
  SetMaxWidth(kExpandedWidth);
  SetMaxHeight(kMaxHeight);
  SetResizeable(true);
  MakeControls();
  MenuHandler.Add("FileClose", [this] { return _FileClose_Action(); });
  // The timer comes after MakeControls because its action reads the check boxes, fields and
  // buttons.
  enableTimer_ = std::make_unique<EnableTimer>(*this);
}

// After a normal close this is the second call of Disconnect, which then finds no search left to
// stop.
FindFilesWin::~FindFilesWin() { Disconnect(); }

void FindFilesWin::MakeControls() {
  auto small = [](platform::Control* c) { c->SetTextFont("SmallSystem"); };
  // Each label made here also takes file drops, so a folder can be dropped on the headings as well
  // as on the path text.
  auto label = [&](int32_t i, const char* text, int32_t l, int32_t t, int32_t w, int32_t h) {
    st[i] = Add<platform::StaticText>(text, l, t, w, h);
    st[i]->Name = "st";
    st[i]->Index = i;
    platform::AcceptFileDrops(
        *st[i],
        [](const std::string& first) {
          // Only the first path is judged, since st_DropObject uses no other. An alias is accepted
          // when it resolves to a folder.
          const FolderItem f(first);
          return !f.IsNil() && (f.Directory() || (f.Alias() && !f.Resolved().IsNil() && f.Resolved().Directory()));
        },
        [this](const std::vector<std::string>& paths) { st_DropObject(paths); });
  };
  label(0, "Find files in:", 20, 14, 123, 20);
  pb[0] = Add<platform::PushButton>("Find", 547, 295, 80, 20);
  pb[0]->SetDefault(true);
  // Find starts out disabled; EnableTimer_Action enables it once there is a start folder and a
  // usable criterion.
  pb[0]->SetEnabled(false);
  pb[0]->LockRight = pb[0]->LockBottom = true;

  const char* criteria[3] = {"Name", "Modification date", "Creation date"};
  const int32_t cbTops[3] = {134, 165, 197}, cbWidths[3] = {52, 115, 97};
  const int32_t pmTops[3] = {132, 165, 197};
  const int32_t efTops[3] = {132, 165, 198}, efWidths[3] = {197, 165, 165}, efHeights[3] = {21, 21, 19};
  // These are pointers to the member pointers, so that the loop can fill the three named members.
  std::array<platform::PopupMenu**, 3> pms = {&fNamePM, &ModDatePM, &CreateDatePM};
  for (int32_t i = 0; i < 3; ++i) {
    cb[i] = Add<platform::CheckBox>(criteria[i], 20, cbTops[i], cbWidths[i], 20);
    small(cb[i]);
    cb[i]->Name = "cb";
    cb[i]->Index = i;
    cb[i]->Action = [this, i] { cb_Action(i); };
    *pms[i] = Add<platform::PopupMenu>(147, pmTops[i], 136, 20);
    small(*pms[i]);
    // The match codes are the row numbers.
    if (i == 0) (*pms[i])->AddRows({"Is", "Contains", "Begins with", "Ends with"});
    else (*pms[i])->AddRows({"Equals", "Is before", "Is after"});
    (*pms[i])->SetListIndex(0);
    (*pms[i])->SetEnabled(false);
    ef[i] = Add<platform::EditField>(295, efTops[i], efWidths[i], efHeights[i]);
    small(ef[i]);
    ef[i]->Name = "ef";
    ef[i]->Index = i;
    ef[i]->SetEnabled(false);
  }
  fNamePM->Name = "fNamePM";
  ModDatePM->Name = "ModDatePM";
  CreateDatePM->Name = "CreateDatePM";

  arrows = Add<platform::ProgressWheel>(20, 299, 16, 16);
  arrows->LockBottom = true;
  label(1, "Whose:", 20, 101, 123, 20);
  pb[2] = Add<platform::PushButton>("Stop", 48, 295, 69, 20);
  pb[2]->LockBottom = true;
  // The loop names its indexes because pb[1] is not made here. The index decides in pb_Action
  // between starting and stopping.
  for (int32_t i : {0, 2}) {
    pb[i]->Name = "pb";
    pb[i]->Index = i;
    pb[i]->Action = [this, i] { pb_Action(i); };
  }
  PathRect = Add<platform::RectangleControl>(180, 229, 312, 52);
  label(2, "", 185, 234, 302, 42);
  st[2]->SetBreakAnywhere(true);  // a path breaks where a line is full
  small(st[2]);
  st[2]->SetHelpTag("Shows the path to files selected in the found files list.");
  ExcludeFoldersCB = Add<platform::CheckBox>("Exclude folders", 20, 234, 105, 20);
  small(ExcludeFoldersCB);
  ExcludeFoldersCB->Action = [this] { ExcludeFoldersCB_Action(); };

  lb = Add<platform::ListBox>();
  lb->SetBounds(504, 46, 123, 235);
  // Locked on all four sides, the list takes up whatever the window gains in width or height.
  lb->LockLeft = lb->LockTop = lb->LockRight = lb->LockBottom = true;
  lb->SetColumnCount(1);
  lb->SetHasHeading(false);
  lb->SetSelectionType(platform::ListBox::Selection::Single);
  small(lb);
  lb->Change = [this] { Reported("FindFilesWin:lb:Change", [&] { lb_Change(); }); };
  lb->DoubleClick = [this] { lb_DoubleClick(); };

  Rectangle1 = Add<platform::RectangleControl>(20, 46, 407, 44);
  label(3, "", 25, 51, 397, 34);
  st[3]->SetMultiLine(true);
  small(st[3]);
  BrowseBtn = Add<platform::PushButton>("Browse", 362, 97, 60, 18);
  small(BrowseBtn);
  BrowseBtn->Action = [this] { BrowseBtn_Action(); };
  const char* locate[2] = {"Show in Browser", "Show in File Manager"};
  for (int32_t k = 0; k < 2; ++k) {
    // The buttons start at 180 and 307; each is 115 wide, which leaves 12 between them.
    LocateBtn[k] = Add<platform::PushButton>(locate[k], 180 + 127 * k, 293, 115, 18);
    small(LocateBtn[k]);
    LocateBtn[k]->Name = "LocateBtn";
    LocateBtn[k]->Index = k;
    LocateBtn[k]->LockBottom = true;
    // They stay hidden until ShowResults, and FindFiles hides them again for each new search.
    LocateBtn[k]->SetVisible(false);
    LocateBtn[k]->SetEnabled(false);
    LocateBtn[k]->Action = [this, k] { LocateBtn_Action(k); };
  }
  label(4, "Files found:", 504, 14, 123, 20);
  IncludeBndlsCB = Add<platform::CheckBox>("Include bundle contents", 20, 261, 148, 20);
  small(IncludeBndlsCB);
  IncludeBndlsCB->SetEnabled(false);
  for (int32_t i = 0; i < 2; ++i) {
    // The icons belong to the two date criteria only, so icon i goes with cb[i + 1] and ef[i + 1].
    // cb_Action and CalIcon_MouseUp do the same shift.
    CalIcon[i] = Add<CalendarIcon>(472, i == 0 ? 166 : 197, 20, 20);
    CalIcon[i]->Name = "CalIcon";
    CalIcon[i]->Index = i;
    CalIcon[i]->ScaleToFit = true;
    CalIcon[i]->SetEnabled(false);
    // The press is taken so that its release reaches MouseUp.
    CalIcon[i]->MouseDown = [](int32_t, int32_t) { return true; };
    CalIcon[i]->MouseUp = [this, i](int32_t, int32_t) { CalIcon_MouseUp(i); };
  }
  SpecialsBB = Add<platform::BevelButton>("Shortcuts", 435, 71, 60, 19);
  RecentBB = Add<platform::BevelButton>("Recent", 435, 46, 60, 19);
  // Browse's font: the desktop's font at the layout's 10 points is too large for them.
  for (platform::BevelButton* b : {SpecialsBB, RecentBB}) b->SetTextFont("SmallSystem");
  SpecialsBB->Action = [this] { SpecialsBB_MouseDown(); };
  RecentBB->Action = [this] { RecentBB_MouseDown(); };
}

// ---- Opening and closing ---------------------------------------------------------------

void FindFilesWin::Open() {
  // Each step is reported on its own, so a failing one leaves the others restored.
  Reported("FindFilesWin.Open", [&] { RestorePlace(); });
  Reported("FindFilesWin.Open", [&] { Shrink(); });
  Reported("FindFilesWin.Open", [&] { RestoreCriteria(); });
  Reported("FindFilesWin.Open", [&] { RestoreStartFolder(); });
  // This needs the folder from the step before; without one the path text stays empty.
  Reported("FindFilesWin.Open", [&] { ShowStartPath(); });
  Reported("FindFilesWin.Open", [&] {
    // The texts are set after the check boxes, because cb_Action empties the field of a box that
    // is turned off.
    for (int32_t i = 0; i < 3; ++i) ef[i]->SetText(StringPref(kTextPrefs[i]));
  });
}

void FindFilesWin::RestorePlace() {
  const int32_t left = ShortPref(PrefIndex::kFinderLeftShort), top = ShortPref(PrefIndex::kFinderTopShort);
  // A zero in either value, which is also what ShortPref gives for a missing setting, keeps the
  // position set in the constructor.
  if (left != 0 && top != 0) {
    SetLeft(left);
    SetTop(top);
  }
  if (ShortPref(PrefIndex::kFinderHeightShort) < kMinHeight) SetShortPref(PrefIndex::kFinderHeightShort, kMinHeight);
  SetHeight(ShortPref(PrefIndex::kFinderHeightShort));
}

void FindFilesWin::RestoreCriteria() {
  for (int32_t i = 0; i < 3; ++i) cb[i]->SetValue(BoolPref(kCriterionPrefs[i]));
  ExcludeFoldersCB->SetValue(BoolPref(PrefIndex::kFinderNoFoldersBool));
  // Include bundle contents is offered exactly when folders are not excluded, also when
  // the stored value did not change the box.
  ExcludeFoldersCB_Action();
  // The stored value is applied only while the box is offered; otherwise it stays as MakeControls
  // left it.
  if (!BoolPref(PrefIndex::kFinderNoFoldersBool)) IncludeBndlsCB->SetValue(BoolPref(PrefIndex::kFinderBundlesBool));
  platform::PopupMenu* pms[3] = {fNamePM, ModDatePM, CreateDatePM};
  for (int32_t i = 0; i < 3; ++i) {
    // The pop-up of a criterion that is off stays at the first row, chosen in MakeControls.
    if (!cb[i]->Value()) continue;
    // A stored row the pop-up does not have gives its first row.
    const int32_t row = ShortPref(kRowPrefs[i]);
    pms[i]->SetListIndex(row >= 0 && row < pms[i]->ListCount() ? row : 0);
  }
}

void FindFilesWin::RestoreStartFolder() {
  const std::string saveInfo = platform::DecodeBase64(StringPref(PrefIndex::kFinderStartFolderString));
  if (saveInfo.empty()) return;
  const FolderItem f = platform::GetFolderItemFromSaveInfo(saveInfo);
  // A folder that cannot be found or no longer exists leaves StartFolder nil, and Find stays
  // disabled until another is chosen.
  if (!f.IsNil() && f.Exists()) StartFolder = f;
}

bool FindFilesWin::Event_Close() {
  // The settings are read from the controls before the search is let go of. Errors are reported
  // inside, so a failure to store them does not keep Disconnect from running.
  Reported("FindFilesWin:Close", [&] { StoreSettings(); });
  Disconnect();
  return false;
}

void FindFilesWin::StoreSettings() {
  for (int32_t i = 0; i < 3; ++i) SetBoolPref(kCriterionPrefs[i], cb[i]->Value());
  SetBoolPref(PrefIndex::kFinderNoFoldersBool, ExcludeFoldersCB->Value());
  SetBoolPref(PrefIndex::kFinderBundlesBool, IncludeBndlsCB->Value());
  SetShortPref(PrefIndex::kFinderNameRowShort, fNamePM->ListIndex());
  SetShortPref(PrefIndex::kFinderModDateRowShort, ModDatePM->ListIndex());
  SetShortPref(PrefIndex::kFinderCreateDateRowShort, CreateDatePM->ListIndex());
  SetShortPref(PrefIndex::kFinderLeftShort, Left());
  SetShortPref(PrefIndex::kFinderTopShort, Top());
  SetShortPref(PrefIndex::kFinderHeightShort, Height());
  SetStringPref(PrefIndex::kFinderStartFolderString,
                StartFolder.IsNil() ? std::string() : platform::EncodeBase64(StartFolder.GetSaveInfo(), 76));
  for (int32_t i = 0; i < 3; ++i) SetStringPref(kTextPrefs[i], ef[i]->Text());
}

// A search still running is told to stop and let go of: its further reports are dropped.
void FindFilesWin::Disconnect() {
  // The timer goes first, so that no further criteria check is started for a window on its way
  // out.
  if (enableTimer_) enableTimer_->Mode = platform::Timer::ModeOff;
  if (search) {
    search->Stop();
    search->Disown();
    search = nullptr;
  }
  // These are cleared even without a task at hand, since StopSearch lets go of the task and leaves
  // both as they were.
  activeSearch_ = 0;
  Searching = false;
}

bool FindFilesWin::_FileClose_Action() {
  Close();
  return false;
}

void FindFilesWin::Event_EnableMenuItems() {
  // Window switching and closing stay available, also while a search runs.
  for (const auto& item : {FileClose(), FileOpen(), FileOpenLauncher(), FileFindFiles()})
    if (!item.IsNil()) item->Enable();
}

// ---- Criteria and the Find button ------------------------------------------------------

void FindFilesWin::cb_Action(int32_t index) {
  Reported("FindFilesWin:cb:Action", [&] {
    const bool on = cb[index]->Value();
    ef[index]->SetEnabled(on);
    platform::PopupMenu* pms[3] = {fNamePM, ModDatePM, CreateDatePM};
    pms[index]->SetEnabled(on);
    // The name has no calendar button; criterion 1 has icon 0 and criterion 2 has icon 1.
    if (index >= 1) CalIcon[index - 1]->SetEnabled(on);
    // Emptying the field means that turning the criterion on again does not enable Find until
    // something is entered.
    if (!on) ef[index]->SetText("");
  });
}

// Only the availability changes: a checked box keeps its check mark while it is disabled.
void FindFilesWin::ExcludeFoldersCB_Action() { IncludeBndlsCB->SetEnabled(!ExcludeFoldersCB->Value()); }

// Polling covers every cause at once: typing, check boxes, a new start folder, and the start or
// end of a search.
void FindFilesWin::EnableTimer_Action() {
  if (Closed()) return;
  bool criterion = false;
  // One checked criterion with a text is enough. A checked name with an empty field does not
  // count, but a filled date beside it still enables Find.
  for (int32_t i = 0; i < 3; ++i) criterion = criterion || (cb[i]->Value() && !ef[i]->Text().empty());
  pb[0]->SetEnabled(!Searching && !StartFolder.IsNil() && criterion);
  // The bold button is the one a double-click in the list will use.
  const int32_t bold = LocateChoice();
  for (int32_t k = 0; k < 2; ++k) LocateBtn[k]->SetBold(k == bold);
}

void FindFilesWin::pb_Action(int32_t index) {
  if (index == 0) FindFiles();
  else if (index == 2) StopSearch();
}

// ---- The search -------------------------------------------------------------------------

void FindFilesWin::FindFiles() {
  Reported("FindFilesWin:FindFiles", [&] {
    SetHeight(kMinHeight);
    if (StartFolder.IsNil()) {
      TLFAlertAskConfirmMethods::myAlert(kNoFolderMessage, true);
      return;
    }
    if (Searching) return;  // Find is disabled meanwhile; a press that got through does nothing
    // Set before anything else changes, this blocks a second start. Each way out below that starts
    // no search must go through SearchFinished, or Find would stay disabled.
    Searching = true;
    PathRect->SetVisible(false);
    st[2]->SetVisible(false);
    // While this is false the locate buttons stay disabled and a double-click does nothing, even
    // when hits are already listed.
    SearchDone = false;
    for (auto* b : LocateBtn) b->SetVisible(false);
    lb->DeleteAllRows();
    arrows->SetVisible(true);
    pb[2]->SetVisible(true);
    pb[2]->Refresh();

    SearchParams p;
    // FileSearch takes a negative code as a test that is off; 0 would not do, as it is the first
    // row of each pop-up.
    p.fNameMatch = p.CDateMatch = p.MDateMatch = -1;
    // With the box off the text stays empty as well, and an empty text lets every name through.
    if (cb[0]->Value()) {
      p.fileName = ef[0]->Text();
      p.fNameMatch = fNamePM->ListIndex();
    }
    struct DateCriterion {
      int32_t index;
      platform::PopupMenu* pm;
      const char* message;
      int32_t* match;
      std::optional<platform::Date>* date;
    };
    // The entries point into p, so the loop can fill either pair of fields. The modification date
    // is checked first, and if both texts are unreadable only its message appears.
    const DateCriterion dates[2] = {{1, ModDatePM, kBadModDateMessage, &p.MDateMatch, &p.ModDate},
                                    {2, CreateDatePM, kBadCreateDateMessage, &p.CDateMatch, &p.CreateDate}};
    for (const DateCriterion& d : dates) {
      if (!cb[d.index]->Value()) continue;
      platform::Date read;
      if (!platform::ParseDate(ef[d.index]->Text(), read)) {
        TLFAlertAskConfirmMethods::myAlert(d.message, true);
        // This takes back the busy state set above. The list was emptied, so there is no hit for
        // the locate buttons to act on.
        SearchFinished();
        return;
      }
      *d.match = d.pm->ListIndex();
      *d.date = read;
    }
    p.ExcludeFolders = ExcludeFoldersCB->Value();
    p.IncludeBundleContents = IncludeBndlsCB->Value();
    p.Volume = StartFolder;
    // HitText uses this copy to decide which dates to show, so changing the controls after a
    // search does not alter the text for its hits.
    parm = p;
    try {
      search = platform::New<SearchTask>(this, p);
      // The number is noted before Run, so it is in place by the time the first report can arrive.
      activeSearch_ = search->Generation();
      search->Run();
    } catch (...) {
      // A search that did not start leaves the window idle again.
      search = nullptr;
      SearchFinished();
      // Passed on so that Reported, around the whole method, still gets to report the failure.
      throw;
    }
  });
}

// Searching stays true here, which keeps Find disabled until SearchFinished runs. A second press
// of Stop finds no task and does nothing.
void FindFilesWin::StopSearch() {
  // The wheel and Stop stay until the search's last report, which follows soon.
  if (search) {
    search->Stop();
    search = nullptr;
  }
}

void FindFilesWin::AddItems(const std::vector<SearchHit>& hits) {
  Guarded("FindFilesWin:AddItem", [&] {
    if (Closed() || hits.empty()) return;
    // The first batch widens the window, so hits can be seen while the search still runs.
    if (!expanded_) Grow();
    // Taken before the rows are added, this is the row of the batch's first hit: with 40 rows
    // listed, three new hits get their tags in rows 40, 41 and 42.
    const int32_t first = lb->ListCount();
    std::vector<std::vector<std::string>> rows;
    rows.reserve(hits.size());
    for (const SearchHit& h : hits) rows.push_back({h.DisplayName});
    lb->AddRows(std::move(rows));
    // The tag holds the item itself. The row shows only a display name, which does not tell where
    // the item is.
    for (size_t i = 0; i < hits.size(); ++i) lb->SetCellTag(first + static_cast<int32_t>(i), 0, hits[i].Item);
  });
}

void FindFilesWin::ShowResults() {
  Guarded("FindFilesWin:ShowResults", [&] {
    if (Closed()) return;
    SearchFinished();
    // The window also grows when nothing was found, so that the empty list can be seen.
    Grow();
    PathRect->SetVisible(true);
    st[2]->SetVisible(true);
    for (auto* b : LocateBtn) b->SetVisible(true);
  });
}

// Both a search that ended and one that never started come through here. SearchDone has to be set
// before EnableLocateBtns, which reads it.
void FindFilesWin::SearchFinished() {
  Guarded("FindFilesWin:SearchFinished", [&] {
    if (Closed()) return;
    arrows->SetVisible(false);
    pb[2]->SetVisible(false);
    SearchDone = true;
    Searching = false;
    // The first hits show before the search ends, and one may have been selected already.
    EnableLocateBtns();
    // The task is already gone when StopSearch ended the search or when starting it failed.
    if (search) {
      search->Stop();
      search = nullptr;
    }
  });
}

void FindFilesWin::ShowMessage(const std::string& text) {
  if (Closed()) return;
  TLFAlertAskConfirmMethods::myAlert(text, true);
}

// Minimum and maximum width end up equal, so the expanded window changes in height only, up to
// kMaxHeight.
void FindFilesWin::Grow() {
  expanded_ = true;
  SetWidth(kExpandedWidth);
  SetMaxHeight(kMaxHeight);
  SetMaxWidth(kExpandedWidth);
  SetMinWidth(kExpandedWidth);
  lb->SetVisible(true);
  lb->SetFocus();
  st[4]->SetVisible(true);
  lb->Refresh();
}

// Both widths and the maximum height are set to the compact values, which leaves no room for
// resizing until Grow. The minimum width is lowered before the width itself, so that it cannot
// hold the window wide.
void FindFilesWin::Shrink() {
  expanded_ = false;
  lb->SetVisible(false);
  st[4]->SetVisible(false);
  SetMinWidth(kCompactWidth);
  SetWidth(kCompactWidth);
  SetMaxWidth(kCompactWidth);
  SetMaxHeight(kMinHeight);
  SetHeight(kMinHeight);
  arrows->SetVisible(false);
  pb[2]->SetVisible(false);
  PathRect->SetVisible(false);
  st[2]->SetVisible(false);
}

// ---- A hit --------------------------------------------------------------------------

std::string FindFilesWin::HitText(int32_t row) const {
  const FolderItem item = lb->CellTagAs<FolderItem>(row, 0);
  if (item.IsNil()) return {};
  std::string text = FolderItemExtns::FullPath(item);
  // Only the dates that were searched for are added: a search by modification date alone gives the
  // path and the Modified part. They are asked of the item now and not taken from the walk.
  if (parm) {
    if (parm->CDateMatch >= 0) text += "  Created: " + DateText(item.CreationDate());
    if (parm->MDateMatch >= 0) text += "  Modified: " + DateText(item.ModificationDate());
  }
  return text;
}

void FindFilesWin::EnableLocateBtns() {
  for (auto* b : LocateBtn) b->SetEnabled(SearchDone && lb->ListIndex() >= 0);
}

void FindFilesWin::lb_Change() {
  const int32_t r = lb->ListIndex();
  // This comes before the early returns, so the buttons also follow when the selection is cleared.
  EnableLocateBtns();
  if (r < 0) {
    st[2]->SetText("");
    return;
  }
  if (lb->CellTagAs<FolderItem>(r, 0).IsNil()) return;
  st[2]->SetText(HitText(r));
}

void FindFilesWin::lb_DoubleClick() {
  const int32_t k = LocateChoice();
  // While a search runs this does nothing, in step with the disabled buttons.
  if (lb->ListIndex() >= 0 && SearchDone) LocateBtn_Action(k);
}

void FindFilesWin::LocateBtn_Action(int32_t index) {
  Reported("FindFilesWin:LocateBtn:Action", [&] {
    const int32_t r = lb->ListIndex();
    if (r < 0) {
      platform::Beep();
      return;
    }
    const FolderItem item = lb->CellTagAs<FolderItem>(r, 0);
    // The item may have been moved or deleted since the search found it.
    if (item.IsNil() || !item.Exists()) {
      TLFAlertAskConfirmMethods::myAlert(kCannotShowMessage, true);
      return;
    }
    if (index == PrefIndex::kFinderLocateBrowser) {
      const FolderItem parent = item.Parent();
      if (!parent.IsNil()) {
        // A function has the same name as the class and hides it, so the type must be written with
        // the word class and the call with the leading colons.
        class BrowserWin* browser = ::BrowserWin();
        // Shown first: a browser made just now opens at its start folder when it is shown.
        // Then it lists the hit's folder with the hit selected.
        browser->Show();
        browser->ShowDirectory(parent, item);
      }
    } else {
      Globals::RevealFolder(item);
    }
    // The choice is remembered for the bold button and the next double-click. The early returns
    // above skip this, so a failed attempt changes nothing.
    SetShortPref(PrefIndex::kFinderLocateShort, index);
  });
}

// ---- The start folder -------------------------------------------------------------------

void FindFilesWin::ShowStartPath() {
  Guarded("FindFilesWin:ShowStartPath", [&] {
    if (StartFolder.IsNil()) return;
    st[3]->SetText(StartFolder.DisplayPath());
    // A folder listed already keeps its place; a new one goes first.
    Prefs::AddSearchTarget(StartFolder.GetSaveInfo());
  });
}

void FindFilesWin::st_DropObject(const std::vector<std::string>& paths) {
  // Only the first dropped item counts; a package is refused without a word.
  if (paths.empty()) return;
  const FolderItem f(paths.front());
  if (f.IsNil() || Utilities::IsBundle(f)) return;
  StartFolder = f;
  ShowStartPath();
}

// The chosen folder is not returned here: this window is passed along, and the answer comes in
// through HandleNotification.
void FindFilesWin::BrowseBtn_Action() {
  Reported("FindFilesWin.BrowseBtn.Action",
           [&] { Globals::SelectOpenFolder("Choose Folder", "", FolderItem(), this, true, false); });
}

void FindFilesWin::HandleNotification(const platform::Ref<Notification>& n) {
  Guarded("FindFilesWin.HandleNotification", [&] {
    // Both flags are cleared before the notification is looked at, so they are also reset when it
    // carries no panel results.
    App()->Ignore = false;
    App()->FileOpenDialog = false;
    // The window starts one kind of panel only: any panel answer is the Browse choice.
    const platform::Ref<OpenPanelResults> results = OpenPanelResults::From(n);
    if (!results) return;
    HandleChooseFolder(results->files);
  });
}

void FindFilesWin::HandleChooseFolder(const platform::Array<FolderItem>& files) {
  Guarded("FindFilesWin.HandleChooseFolder", [&] {
    if (files.Count() == 0 || files(0).IsNil()) return;  // cancelled
    StartFolder = files(0);
    ShowStartPath();
  });
}

bool FindFilesWin::SpecialsBB_MouseDown() {
  Reported("FindFilesWin.SpecialsBB.MouseDown", [&] {
    platform::Ref<platform::MenuItem> m = Globals::BuildShortcutsMenu(true);
    platform::Ref<platform::MenuItem> chosen = m->PopUp();
    if (chosen.IsNil()) return;
    // Only the first word of the row counts: a row reading "Home Folder" would give "Home" and so
    // the letter H. A row whose first word is not in the table does nothing.
    const std::string w = platform::NthField(chosen->Text, " ", 1);
    static const std::pair<const char*, const char*> kWords[] = {
        {"Startup", "S"}, {"Home", "H"}, {"Applications", "A"}, {"Documents", "T"}, {"Desktop", "D"}};
    for (const auto& [word, letter] : kWords)
      if (platform::TextEquals(w, word)) {
        ShowSpecialFolder(letter);
        return;
      }
  });
  return false;
}

void FindFilesWin::ShowSpecialFolder(const std::string& letter) {
  Guarded("FindFilesWin.ShowSpecialFolder", [&] {
    const FolderItem f = Globals::GetSpecialFolder(letter);
    // A folder that is missing on this system gives a beep, and the start folder chosen earlier
    // stays.
    if (f.IsNil() || !f.Exists()) {
      platform::Beep();
      return;
    }
    StartFolder = f;
    ShowStartPath();
  });
}

// The result is true when the menu was left without a choice; a chosen row gives false.
bool FindFilesWin::RecentBB_MouseDown() {
  bool nothingChosen = false;
  Reported("FindFilesWin.RecentBB.MouseDown", [&] {
    HCMenu m;
    m.FontSize = 10;
    std::vector<int32_t> entries;  // the list entry of each row
    for (int32_t i = 0; i < Prefs::SearchTargets.Count(); ++i) {
      const FolderItem f = platform::GetFolderItemFromSaveInfo(Prefs::SearchTargets(i));
      if (f.IsNil() || !f.Exists()) continue;  // stays listed, shown once it is back
      m.Items.push_back(std::make_shared<ConItem>(MenuRowText(FolderItemExtns::FullPath(f))));
      // Skipped folders make rows and list entries differ: with three entries of which the second
      // is missing, entries holds 0 and 2, and row 1 leads to entry 2.
      entries.push_back(i);
    }
    HCMenu* chosen = m.Open(platform::System::MouseX(), platform::System::MouseY());
    if (!chosen || chosen->SelectedItem < 0 || chosen->SelectedItem >= static_cast<int32_t>(entries.size())) {
      nothingChosen = true;
      return;
    }
    const FolderItem f =
        platform::GetFolderItemFromSaveInfo(Prefs::SearchTargets(entries[static_cast<size_t>(chosen->SelectedItem)]));
    if (f.IsNil()) return;
    // ShowStartPath then hands the folder to the recent list again, where it keeps its place.
    StartFolder = f;
    ShowStartPath();
  });
  return nothingChosen;
}

// ---- The calendar buttons -------------------------------------------------------------

std::optional<platform::Date> FindFilesWin::AskCalendar() { return CalendarWindow::Instance()->Init(); }

void FindFilesWin::CalIcon_MouseUp(int32_t index) {
  Reported("FindFilesWin:CalIcon:MouseUp", [&] {
    const std::optional<platform::Date> d = AskCalendar();
    // Without a chosen date the field keeps its text. Only the day is written, and FindFiles later
    // reads it with ParseDate just as if it had been typed.
    if (d) ef[index + 1]->SetText(d->ShortDate());
  });
}

// From here on the name alone means this function, so the class has to be written with the word
// class, as in the return type.
class FindFilesWin* FindFilesWin() { return OpenOrMakeWindow<class FindFilesWin>(); }
