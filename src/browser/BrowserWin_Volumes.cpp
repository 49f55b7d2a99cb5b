// Sorting, the volume pop-up, the Computer view, free space and volume changes.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>

#include "browser/BrowserWin.h"
#include "browser/LoadDirectoryTimer.h"
#include "core/AppServices.h"
#include "core/Globals_SizeTexts.h"
#include "core/Globals_State.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "filesys/EjecterButton.h"
#include "platform/Date.h"
#include "platform/FileList.h"
#include "platform/FolderWatcher.h"
#include "platform/IconSource.h"
#include "platform/ListBoxSortOrder.h"
#include "platform/MenuBar.h"
#include "platform/PopupMenu.h"
#include "platform/StaticText.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "widgets/KeyList.h"

using platform::FolderItem;

namespace {

bool BoolSetting(int32_t index) {
  return index <= Prefs::BoolPrefs.Ubound() && static_cast<bool>(Prefs::BoolPrefs(index));
}

// Holds IgnoreUpdate set for a scope and gives it back its value after, also on failure.
class IgnoreUpdateScope {
 public:
  IgnoreUpdateScope() : saved_(Globals::IgnoreUpdate) { Globals::IgnoreUpdate = true; }
  ~IgnoreUpdateScope() { Globals::IgnoreUpdate = saved_; }

 private:
  bool saved_;
};

// Holds BrowserIgnore set for a scope and gives it back its value after, also on failure.
class BrowserIgnoreScope {
 public:
  explicit BrowserIgnoreScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~BrowserIgnoreScope() { flag_ = saved_; }

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

// What a worker found out about a volume: free space, top-level count, modification time.
struct VolumeFacts {
  int64_t freeBytes = -1;
  int64_t count = -1;
  int64_t mtime = 0;
  bool done = false;
  std::chrono::steady_clock::time_point at;
};

// Answers about volumes, asked on workers so that a hung network mount never stops the
// window: "?" is shown until the answer is in.
struct FreeSpaceCache {
  std::mutex mutex;
  std::map<std::string, VolumeFacts> facts;
  std::set<std::string> asking;
};

namespace {

class VolumeFactsReader : public platform::Thread {
 public:
  VolumeFactsReader(std::string mountPoint, std::shared_ptr<FreeSpaceCache> cache, std::function<void()> arrived)
      : mountPoint_(std::move(mountPoint)), cache_(std::move(cache)), arrived_(std::move(arrived)) {}

 protected:
  void Event_Run() override {
    VolumeFacts f;
    int64_t total = 0;
    if (!platform::VolumeInfo::Sizes(mountPoint_, f.freeBytes, total)) f.freeBytes = -1;
    f.count = platform::FileList::CountEntries(mountPoint_);
    f.mtime = static_cast<int64_t>(FolderItem(mountPoint_).ModificationSeconds());
    f.done = true;
    f.at = std::chrono::steady_clock::now();
    {
      std::lock_guard lock(cache_->mutex);
      cache_->facts[mountPoint_] = f;
      cache_->asking.erase(mountPoint_);
    }
    OnMain([this] { arrived_(); });
  }

 private:
  std::string mountPoint_;
  std::shared_ptr<FreeSpaceCache> cache_;
  std::function<void()> arrived_;
};

// The facts of a volume as far as they are known; starts the asking when they are not,
// or when they are older than a few seconds or `afresh`.
VolumeFacts FactsOf(const std::shared_ptr<FreeSpaceCache>& cache, const std::string& mountPoint,
                    std::function<void()> arrived, bool afresh = false) {
  VolumeFacts known;
  {
    std::lock_guard lock(cache->mutex);
    auto it = cache->facts.find(mountPoint);
    if (it != cache->facts.end()) known = it->second;
    // An answer of a few seconds ago is shown while a fresh one is asked for, so that
    // the free space follows what the user does.
    const bool fresh =
        !afresh && known.done && std::chrono::steady_clock::now() - known.at < std::chrono::seconds(3);
    if (fresh || !cache->asking.insert(mountPoint).second) return known;
  }
  auto reader = platform::New<VolumeFactsReader>(mountPoint, cache, std::move(arrived));
  reader->Run();
  return known;
}

}  // namespace

// ---- sorting --------------------------------------------------------------------------

bool BrowserWin::lb_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t& result) {
  bool compared = false;
  Reported("BrowserWin.lb.CompareRows", [&] {
    if (column < 8) return;
    // Sizes are exact 64-bit byte counts; a text without a number reads as 0.
    const platform::CellNumber a = platform::ReadCellNumber(lb->Cell(row1, column));
    const platform::CellNumber b = platform::ReadCellNumber(lb->Cell(row2, column));
    result = platform::CompareCellNumbers(a, b);
    compared = true;
  });
  return compared;
}

bool BrowserWin::lb_HeaderPressed(int32_t column) {
  bool handled = false;
  Reported("BrowserWin.lb.HeaderPressed", [&] {
    rowMapValid_ = false;
    if (column == 0) {
      lb->SetHeadingIndex(-1);
      handled = true;
    } else if (column == 8 || column == 9) {
      lb->SetColumnSortDirection(column, -lb->ColumnSortDirection(column));
    } else if (column > 3) {
      lb->SetHeadingIndex(column + 4);
      handled = true;
    } else {
      SortColumn = column;
    }
  });
  return handled;
}

void BrowserWin::SortListByColumn(int32_t column) {
  Guarded("BrowserWin.SortListByColumn", [&] {
    rowMapValid_ = false;
    // The direction turned first, so that the heading's own sort is the one sort: the
    // order is the one the heading and a second sort in the turned direction gave.
    lb->SetColumnSortDirection(column, -lb->ColumnSortDirection(column));
    lb->SetHeadingIndex(column);
    SetSortMenuCheck(column);
  });
}

void BrowserWin::SetSortMenuCheck(int32_t column) {
  Guarded("BrowserWin.SetSortMenuCheck", [&] {
    auto* bar = platform::MenuBar::Current();
    if (!bar) return;
    const char* names[] = {"BrowserSortbyName", "BrowserSortbyInvisible", "BrowserSortbyTypeCreator",
                           "BrowserSortbySize", "BrowserSortbyModifiedDate"};
    for (const char* n : names)
      if (auto item = bar->Child(n)) item->Checked = false;
    if (column >= 1 && column <= 5)
      if (auto item = bar->Child(names[column - 1])) item->Checked = true;
  });
}

namespace {
template <class F>
bool SortCommand(const char* tag, F&& body) {
  Reported(tag, std::forward<F>(body));
  return false;
}
}  // namespace

bool BrowserWin::_BrowserSortbyName_Action() {
  return SortCommand("BrowserWin.BrowserSortbyName", [&] { SortListByColumn(1); });
}
bool BrowserWin::_BrowserSortbySize_Action() {
  return SortCommand("BrowserWin.BrowserSortbySize", [&] {
    if (BoolSetting(PrefIndex::kColumnSizeBool)) SortListByColumn(4);
  });
}
bool BrowserWin::_BrowserSortbyModifiedDate_Action() {
  return SortCommand("BrowserWin.BrowserSortbyModifiedDate", [&] {
    if (BoolSetting(PrefIndex::kColumnModifiedBool)) SortListByColumn(5);
  });
}
bool BrowserWin::_BrowserSortbyTypeCreator_Action() {
  return SortCommand("BrowserWin.BrowserSortbyTypeCreator", [&] {
    if (BoolSetting(PrefIndex::kColumnTypeCreatorBool)) SortListByColumn(3);
  });
}
bool BrowserWin::_BrowserSortbyInvisible_Action() {
  return SortCommand("BrowserWin.BrowserSortbyInvisible", [&] {
    if (BoolSetting(PrefIndex::kColumnInvisibleBool)) SortListByColumn(2);
  });
}

// ---- volumes ----------------------------------------------------------------------------

const std::vector<platform::Volume>& BrowserWin::Volumes() {
  if (!volumesValid_) {
    volumes_ = platform::VolumeInfo::List();
    volumesValid_ = true;
  }
  return volumes_;
}

void BrowserWin::SetVolumeMenu(bool /*flag*/) {
  Guarded("BrowserWin.SetVolumeMenu", [&] {
    if (Globals::IgnoreUpdate || CurrentVol.IsNil()) return;
    VolMenu->DeleteAllRows();
    VolArray.Clear();
    int32_t current = 0;
    int32_t unlisted = 0;
    for (const platform::Volume& v : Volumes()) {
      const FolderItem top(v.MountPoint);
      // A volume is listed whether or not its top folder holds anything: an empty one
      // must still be reachable, to be shown and unmounted.
      if (!top.Exists() || !top.Visible()) {
        ++unlisted;
        continue;
      }
      auto known = volumeEntries_.find(v.MountPoint);
      if (known == volumeEntries_.end()) known = volumeEntries_.emplace(v.MountPoint, CVolume(top)).first;
      VolArray.Append(known->second);
      VolMenu->AddRow(v.Name, top);
      if (Globals::IsSameVolume(top, CurrentVol)) current = VolArray.Ubound();
    }
    VolMenu->AddRow("Computer");
    CurrentVolNum = current;
    VolumeCountDelta = 1 + unlisted;
    SetVolMenuLabel();
    // The unmount button follows the volume shown, and only that one: when the shown
    // volume is not in the pop-up, it is bound to none.
    const int32_t row = VolMenu->ListIndex();
    if (row >= 0 && row < VolArray.Count()) {
      if (Globals::IsSameVolume(VolArray(row).item, CurrentVol)) SetEjectBtn(VolArray(row).item);
      else EjectBtn->Volume(FolderItem());
    }
  });
}

void BrowserWin::SetEjectBtn(const FolderItem& item) {
  Guarded("BrowserWin.SetEjectBtn", [&] {
    if (!item.IsNil()) EjectBtn->Volume(item);
  });
}

void BrowserWin::SetVolMenuLabel() {
  Guarded("BrowserWin.SetVolMenuLabel", [&] {
    IgnoreUpdateScope hold;
    if (CurrentVolNum >= 0 && CurrentVolNum < VolMenu->ListCount()) VolMenu->SetListIndex(CurrentVolNum);
    VolMenu->Refresh();
  });
}

void BrowserWin::PopupsToShownFolder() {
  Guarded("BrowserWin.PopupsToShownFolder", [&] {
    BrowserIgnoreScope hold(BrowserIgnore);
    if (CurrDirectory.IsNil()) {
      // The Computer view: the volume pop-up on its Computer row, the path pop-up has no other.
      CurrentVolNum = VolMenu->ListCount() - 1;
      SetVolMenuLabel();
      return;
    }
    SetFolderMenu();
    CurrentVol = Globals::GetItemVolume(CurrDirectory);
    SetVolumeMenu(false);
  });
}

void BrowserWin::VolMenu_Open() {}

void BrowserWin::VolMenu_Change() {
  Reported("BrowserWin.VolMenu.Change", [&] {
    if (Globals::IgnoreUpdate) return;
    const int32_t index = VolMenu->ListIndex();
    CurrentVolNum = index;
    if (!WinIsOpen || BrowserIgnore) return;
    // The Computer row is the last one, whatever a volume may be called.
    if (index == VolMenu->ListCount() - 1) ShowComputer();
    else ShowVolume(index);
  });
}

void BrowserWin::ShowVolume(int32_t n) {
  Guarded("BrowserWin.ShowVolume", [&] {
    if (n < 0 || n > VolArray.Ubound()) {
      ShowComputer();
      return;
    }
    FChain = nullptr;
    BrowserIgnore = true;
    const FolderItem v = VolArray(n).item;
    FChain = platform::New<CFolder>(v);
    FChain->SetChainFromFolderItem(v);
    BrowserIgnore = false;
    ShowDirectory(Globals::GetItemVolume(v));
    {
      BrowserIgnoreScope hold(BrowserIgnore);
      SetVolMenuLabel();
    }
  });
}

void BrowserWin::HandleTopViewClick(int32_t n) {
  Guarded("BrowserWin.HandleTopViewClick", [&] { ShowVolume(n); });
}

void BrowserWin::GoNextVol() {
  Guarded("BrowserWin.GoNextVol", [&] {
    const int32_t m = VolArray.Ubound();
    CurrentVolNum = CurrentVolNum >= m ? 0 : CurrentVolNum + 1;
    ShowVolume(m < 0 ? -1 : CurrentVolNum);
  });
}

void BrowserWin::GoPrevVol() {
  Guarded("BrowserWin.GoPrevVol", [&] {
    const int32_t m = VolArray.Ubound();
    CurrentVolNum = CurrentVolNum <= 0 ? m : CurrentVolNum - 1;
    ShowVolume(CurrentVolNum);
  });
}

void BrowserWin::SetCurrentVol(const FolderItem& item, bool show) {
  Guarded("BrowserWin.SetCurrentVol", [&] {
    CurrentVol = Globals::GetItemVolume(item);
    if (VolArray.Empty()) SetVolumeMenu(false);
    SetVolMenuLabel();
    if (show) ShowVolume(VolMenu->ListIndex());
    std::string t = GetFreeVolumeSpace(CurrentVol);
    if (!t.empty()) t += " available";
    itemLabel[1]->SetText(t);
  });
}

std::string BrowserWin::GetFreeVolumeSpace(const FolderItem& volume) {
  return Guarded("BrowserWin.GetFreeVolumeSpace", [&]() -> std::string {
    if (!free_) free_ = std::make_shared<FreeSpaceCache>();
    const std::string mount = volume.Path();
    std::weak_ptr<DisplayLink> alive = link_;
    const VolumeFacts f = FactsOf(free_, mount, [this, alive] {
      auto link = alive.lock();
      if (link && link->windowOpen) VolumeFactsArrived();
    });
    if (!f.done) return "?";
    return Globals::FormatBytes(f.freeBytes);
  });
}

void BrowserWin::SetVolCount() {
  Guarded("BrowserWin.SetVolCount", [&] {
    int32_t empty = 0;
    for (const platform::Volume& v : Volumes())
      if (platform::FileList::CountEntries(v.MountPoint) == 0) ++empty;
    VolumeCountDelta = empty;
  });
}

void BrowserWin::EjectBtn_Action() { Guarded("BrowserWin.EjectBtn.Action", [&] { EjectBtn->Eject(); }); }

void BrowserWin::ShowComputer() {
  Guarded("BrowserWin.ShowComputer", [&] {
    // What the folder shown before still has coming (its listing, its late cells, the rows
    // of its changed entries, a reload asked for by a change) is for a list that is gone.
    ++generation_;
    link_->current.store(generation_);
    if (displaying_) {
      displaying_ = false;
      BrowserIgnore = savedBrowserIgnore_;
    }
    ShowDirTimer = nullptr;
    openAfterDisplay_ = false;
    pressedWhileListing_ = nullptr;
    keepSelection_ = false;
    filling_ = false;
    updatingRows_ = false;
    changedWhileListing_ = false;
    changedNames_.clear();
    changedWhole_ = false;
    pendingLate_.clear();
    if (VolArray.Empty()) {
      CurrentVol = FolderItem("/");
      SetVolumeMenu(false);
    }
    if (!free_) free_ = std::make_shared<FreeSpaceCache>();
    DirDict.clear();
    listed_.clear();
    rowMapValid_ = false;
    {
      BrowserIgnoreScope holdIgnore(BrowserIgnore);
      lb->DeleteAllRows();
      std::weak_ptr<DisplayLink> alive = link_;
      for (int32_t i = 0; i < VolArray.Count(); ++i) {
        const FolderItem v = VolArray(i).item;
        const int32_t id = -1000 - i;
        DirDict[id] = platform::New<DirectoryEntry>(id, v, v, FolderItem());
        // The count and the date come from a worker; "?" until they are in.
        const VolumeFacts f = FactsOf(free_, v.Path(), [this, alive] {
          auto link = alive.lock();
          if (link && link->windowOpen) VolumeFactsArrived();
        });
        std::string name = v.DisplayName();
        for (const platform::Volume& vol : Volumes())
          if (vol.MountPoint == v.Path()) name = vol.Name;
        std::vector<std::string> cells(10);
        cells[1] = name;
        cells[2] = "--";
        cells[4] = "N/A";
        cells[7] = std::to_string(id);
        lb->AddRow(cells);
        const int32_t row = lb->LastIndex();
        FillComputerRow(row, f);
        platform::Ref<platform::Picture> icon = platform::IconSource::Render(platform::IconSource::IconFor(v.Path()), 16);
        if (icon) lb->SetRowPicture(row, icon);
        lb->SetCellTag(row, 0, v);
      }
      lb->Sort();
      IgnoreUpdateScope hold;
      VolMenu->SetListIndex(VolMenu->ListCount() - 1);
      folderMenu->DeleteAllRows();
      folderMenu->AddRow("Computer");
      folderMenu->SetListIndex(0);
      itemLabel[0]->SetText("");
      itemLabel[1]->SetText("");
      CurrDirectory = FolderItem();
      Globals::LastView = FolderItem();
    }
    BrowserIgnore = false;
    if (fcn) fcn->Unsubscribe();
    WatchComputerVolumes();
    if (lb->ListCount() > 0) lb->SetListIndex(0);
    const int32_t row = lb->ListIndex();
    if (row >= 0) {
      const FolderItem* v = std::any_cast<FolderItem>(&lb->CellTag(row, 0));
      SetEjectBtn(v ? *v : FolderItem());
    }
    SetTrashBtnName(FolderItem());
  });
}

void BrowserWin::FillComputerRow(int32_t row, const struct VolumeFacts& f) {
  lb->SetCell(row, 3, f.done ? (f.count < 0 ? "?" : std::to_string(f.count)) + " items" : "? items");
  if (!f.done) return;
  const platform::Date d = platform::Date::FromUnixSeconds(static_cast<double>(f.mtime));
  lb->SetCell(row, 5, d.ShortDate());
  lb->SetCell(row, 9, std::to_string(static_cast<int64_t>(d.TotalSeconds())));
}

// Whichever request asked a volume's facts, the answer serves every place that shows them.
void BrowserWin::VolumeFactsArrived() {
  if (CurrDirectory.IsNil()) {
    if (!displaying_) UpdateComputerRows();
    std::vector<std::string> again;
    again.swap(recountVolumes_);
    for (const std::string& mountPoint : again) ComputerVolumeChanged(mountPoint);
    return;
  }
  if (CurrentVol.IsNil()) return;
  std::string t;
  {
    std::lock_guard lock(free_->mutex);
    auto it = free_->facts.find(CurrentVol.Path());
    if (it == free_->facts.end() || !it->second.done) return;
    t = Globals::FormatBytes(it->second.freeBytes);
  }
  itemLabel[1]->SetText(t + " available");
}

void BrowserWin::WatchComputerVolumes() {
  volumeWatchers_.clear();
  for (int32_t i = 0; i < VolArray.Count(); ++i) {
    const std::string mountPoint = VolArray(i).item.Path();
    auto watcher = std::make_unique<platform::FolderWatcher>();
    watcher->DirectoryChanged = [this, mountPoint] { ComputerVolumeChanged(mountPoint); };
    // A volume whose top folder cannot be watched keeps the count it was shown with.
    if (watcher->Subscribe(mountPoint)) volumeWatchers_.push_back(std::move(watcher));
  }
}

void BrowserWin::ComputerVolumeChanged(const std::string& mountPoint) {
  Reported("BrowserWin.ComputerVolumeChanged", [&] {
    for (const auto& w : volumeWatchers_)
      if (w->Directory() == mountPoint) w->TakeChanges();
    if (!CurrDirectory.IsNil() || !free_) return;
    {
      // The reader under way may have counted before this change: it is asked again once
      // its answer is in.
      std::lock_guard lock(free_->mutex);
      if (free_->asking.count(mountPoint)) {
        if (std::find(recountVolumes_.begin(), recountVolumes_.end(), mountPoint) == recountVolumes_.end())
          recountVolumes_.push_back(mountPoint);
        return;
      }
    }
    std::weak_ptr<DisplayLink> alive = link_;
    FactsOf(
        free_, mountPoint,
        [this, alive] {
          auto link = alive.lock();
          if (link && link->windowOpen) VolumeFactsArrived();
        },
        true);
  });
}

void BrowserWin::UpdateComputerRows() {
  Reported("BrowserWin.ShowComputer", [&] {
    for (int32_t row = 0; row < lb->ListCount(); ++row) {
      const FolderItem* v = std::any_cast<FolderItem>(&lb->CellTag(row, 0));
      if (!v) continue;
      std::lock_guard lock(free_->mutex);
      auto it = free_->facts.find(v->Path());
      if (it != free_->facts.end()) FillComputerRow(row, it->second);
    }
  });
}

void BrowserWin::HandleVolumeChange() {
  Guarded("BrowserWin.HandleVolumeChange", [&] {
    if (App()->AppClosing) return;
    // The mount table changed: volumes and their facts are asked again.
    volumesValid_ = false;
    volumeEntries_.clear();
    if (free_) {
      std::lock_guard lock(free_->mutex);
      free_->facts.clear();
    }
    // The folder shown is the one being listed when a listing is under way: the folder
    // shown before it is not brought back in its place.
    const FolderItem last = displaying_ ? listedFolder_ : Globals::LastView;
    const int32_t selected = lb->ListIndex();
    // Gone away: removed with its volume, or left behind as the bare mount point.
    const bool leftItsVolume =
        !last.IsNil() && last.Path() == shownFolder_.Path() && last.DeviceID() != shownDevice_;
    if (last.IsNil() || !last.Exists() || leftItsVolume) {
      SetVolumeMenu(BrowserIgnore);
      ShowComputer();
      return;
    }
    FChain = platform::New<CFolder>(Globals::GetItemVolume(last));
    FChain->SetChainFromFolderItem(last);
    currPath = last.DisplayPath();
    CurrDirectory = last;
    ShowDirTimer = platform::New<LoadDirectoryTimer>(last);
    {
      BrowserIgnoreScope hold(BrowserIgnore);
      SetVolumeMenu(true);
    }
    if (selected >= 0 && selected < lb->ListCount()) lb->SetListIndex(selected);
    else if (lb->ListCount() > 0) lb->SetListIndex(0);
    SetBtns();
  });
}
