// The folder display: a listing on a worker, its rows taken in batches, and the steps
// that follow once the last batch is in.
#include <algorithm>
#include <charconv>
#include <unordered_set>
#include <utility>

#include "browser/BrowserWin.h"
#include "platform/PushButton.h"
#include "core/AppServices.h"
#include "core/Globals_SizeTexts.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "platform/BenchTrace.h"
#include "platform/FolderWatcher.h"
#include "platform/Picture.h"
#include "platform/StaticText.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "widgets/KeyList.h"

using platform::FolderItem;
using platform::Picture;
using platform::Ref;

namespace {

// An entry made from the facts a listing gave, without looking at the item again.
class ListedEntry : public DirectoryEntry {
 public:
  ListedEntry(int32_t rowID, const FolderItem& folder, const ListedFacts& f) {
    ID = rowID;
    item = FolderItem(folder.Path() == "/" ? "/" + f.name : folder.Path() + "/" + f.name);
    TrueItem = item;
    where = folder;
    Alias = f.alias;
    isApp = f.isApp;
    Directory = f.directory;
    Visible = f.visible;
    Bundle = f.bundle;
    Type = std::string(1, f.type);
  }
};

// Runs `end` when the scope is left by an exception, so a failing step never leaves the
// display's flags set.
template <class F>
class OnFailure {
 public:
  explicit OnFailure(F end) : end_(std::move(end)), count_(std::uncaught_exceptions()) {}
  ~OnFailure() {
    if (std::uncaught_exceptions() > count_) end_();
  }

 private:
  F end_;
  int count_;
};

// A pause of the event loop too short to be felt: a quarter of a frame.
constexpr int64_t kShortPauseMicroseconds = 4000;

}  // namespace

void BrowserWin::ShowDirectory(const FolderItem& folder, const FolderItem& toSelect) {
  Guarded("BrowserWin.ShowDirectory(FolderItem,FolderItem)", [&] {
    if (folder.IsNil() || !folder.Exists()) return;
    if (App()->working) return;
    // A folder that cannot be listed would show as an empty one: whichever way the user
    // came to it, the browser says why and stays on the folder it shows.
    const FolderItem wanted = folder.Alias() ? folder.Resolved() : folder;
    if (!wanted.IsNil() && wanted.Directory() && SaidUnlistable(wanted)) return;
    // A display asked for earlier, still waiting, would come after this one and undo it.
    ShowDirTimer = nullptr;
    volumeWatchers_.clear();
    // A display under way gives way to this one: what it still delivers is dropped.
    const bool wasDisplaying = displaying_;
    if (!wasDisplaying) savedBrowserIgnore_ = BrowserIgnore;
    ++generation_;
    link_->current.store(generation_);
    displaying_ = true;
    openAfterDisplay_ = false;
    filling_ = false;
    changedWhileListing_ = false;
    OnFailure guard([this] { EndDisplay(); });
    BrowserIgnore = true;
    if (FChain.IsNil()) {
      FChain = platform::New<CFolder>(folder);
      if (folder.Alias()) FChain->SetChainFromFolderItem(folder);
      else FChain->SetNextFolder(folder, 0);
    }
    const int32_t screenful = lb->Height() / std::max(lb->DefaultRowHeight(), 1) + 1;
    // A folder reached through an alias is listed as the folder it leads to.
    FolderItem target = folder;
    if (folder.Alias()) {
      target = folder.Resolved();
      if (target.IsNil() || !target.Directory()) {
        EndDisplay();
        return;
      }
    }
    // A refresh of the folder shown keeps the user's selection and the row at the top as
    // they are when it starts, not as they were when it was asked for. One that replaces
    // a refresh under way keeps what that one kept, unless the user has selected since.
    const bool sameFolder = !listedFolder_.IsNil() && target.Path() == listedFolder_.Path();
    if (!sameFolder || !wasDisplaying) pressedWhileListing_ = nullptr;
    relisting_ = sameFolder;
    // A selection kept for a reload of the folder shown belongs to that folder: another
    // one opened instead selects as it would have.
    if (!sameFolder) keepSelection_ = false;
    if (toSelect.IsNil() && sameFolder &&
        (!wasDisplaying || !keepSelection_ || lb->SelCount() > 0)) {
      keep_ = RememberSelection();
      keepSelection_ = true;
    }
    changedNames_.clear();
    changedWhole_ = false;
    updatingRows_ = false;
    pendingLate_.clear();
    nextID_ = 1000;
    passedFolder_ = folder;
    toSelect_ = toSelect;
    CurrDirectory = target;
    listedFolder_ = target;
    // The listing's worker starts watching the folder before it reads it, so that a
    // change made while it runs is not missed; a folder watched already stays watched
    // (what it noticed so far the listing shows).
    const bool watched = fcn && fcn->Directory() == target.Path();
    if (watched) fcn->TakeChanges();
    else if (fcn) fcn->Unsubscribe();
    DirDict.clear();
    listed_.clear();
    icons_.clear();
    rowMapValid_ = false;
    settings_ = ListingSettings::FromPrefs();
    const uint64_t generation = generation_;
    loader_ = platform::New<DirectoryLoader>(target, settings_, screenful, fcn && !watched, link_, generation,
                                             [this, generation](LoaderBatch& b) { OnBatch(generation, b); });
    loader_->Run();
    // The old rows go while the worker reads the first screenful; its rows can only
    // arrive once this has returned.
    lb->DeleteAllRows();
    // The buttons acted on the rows of the folder before: off until this one's are selected.
    if (!sameFolder) DisableAllBtns();
  });
}

int32_t BrowserWin::RowCount() const { return lb ? lb->ListCount() : 0; }

Ref<Picture> BrowserWin::GenericIcon(const ListedFacts& f) const {
  AppServices* app = App();
  if (f.isApp) return app->appIcon;
  if (f.directory) return app->FolderIcon;
  return app->docIcon;
}

void BrowserWin::InsertRows(std::vector<ListedRow>& rows) {
  std::vector<platform::ListBox::RowCells> cells;
  std::vector<Ref<Picture>> pictures;
  cells.reserve(rows.size());
  pictures.reserve(rows.size());
  for (ListedRow& r : rows) {
    pictures.push_back(GenericIcon(r.facts));
    const size_t at = static_cast<size_t>(r.ID - 1000);
    if (listed_.size() <= at) listed_.resize(at + 1);
    listed_[at] = std::move(r.facts);
    nextID_ = std::max(nextID_, r.ID + 1);
    cells.push_back(std::move(r.cells));
  }
  lb->AddRowsWithPictures(std::move(cells), pictures);
  rowMapValid_ = false;
}

void BrowserWin::OnBatch(uint64_t generation, LoaderBatch& batch) {
  Reported("DirectoryLoader.Run", [&] {
    if (generation != generation_ || !displaying_) return;
    OnFailure guard([this] { EndDisplay(); });
    if (lb->ListCount() == 0) platform::Trace("first rows");
    if (batch.watch.Valid() && fcn) fcn->Adopt(std::move(batch.watch));
    InsertRows(batch.rows);
    if (batch.last) {
      platform::Trace("all rows");
      // The late cells start once the rows are sorted and the selection is made, the rows
      // then on screen first.
      pendingLate_ = std::move(batch.late);
      FinishDisplay();
    }
  });
}

void BrowserWin::EndDisplay() {
  displaying_ = false;
  BrowserIgnore = savedBrowserIgnore_;
  if (changedWhileListing_) {
    changedWhileListing_ = false;
    fcn_DirectoryChanged();
  }
}

BrowserWin::Keep BrowserWin::RememberSelection() {
  Keep k;
  if (!lb || CurrDirectory.IsNil()) return k;
  for (int32_t row : lb->SelectedRows())
    if (const ListedFacts* f = FactsOfRow(row)) k.selected.push_back(f->name);
  const int32_t top = lb->ScrollPosition();
  if (top >= 0 && top < lb->ListCount()) {
    if (const ListedFacts* f = FactsOfRow(top)) k.top = f->name;
  }
  return k;
}

void BrowserWin::FinishDisplay() {
  OnFailure guard([this] { EndDisplay(); });
  const int64_t start = platform::System::Microseconds();
  const FolderItem folder = listedFolder_;
  currPath = folder.DisplayPath();
  SetFolderMenu();
  SetCurrentVol(folder, false);
  itemLabel[0]->SetText(Globals::FormatItems(lb->ListCount()) + " items");
  Globals::LastView = folder;
  shownFolder_ = folder;
  shownDevice_ = folder.DeviceID();
  lb->SetHeadingIndex(SortColumn);
  platform::Trace("sorted");
  rowMapValid_ = false;
  // The rest after the sort: at once when it was short; otherwise on the event loop's
  // next turn, so that the steps after it are a pause of their own. A long list sorts on a
  // worker, and the rows to select and the row at the top are looked for once it has put
  // them in order.
  const uint64_t generation = generation_;
  if (!lb->Sorting() && platform::System::Microseconds() - start < kShortPauseMicroseconds) {
    FinishDisplaySecondHalf(generation);
    return;
  }
  FinishOnNextTurn(generation);
}

void BrowserWin::FinishOnNextTurn(uint64_t generation) {
  auto next = platform::New<platform::Timer>();
  std::weak_ptr<DisplayLink> alive = link_;
  next->Action = [this, generation, alive] {
    auto link = alive.lock();
    if (!link || !link->Current(generation) || !displaying_) return;
    if (lb->Sorting()) finishAfterSort_ = generation;
    else FinishDisplaySecondHalf(generation);
  };
  next->Period = 0;
  next->Mode = platform::Timer::ModeSingle;
  finishTimer_ = next;
}

void BrowserWin::lb_Sorted() {
  rowMapValid_ = false;
  if (finishAfterSort_ == 0) return;
  const uint64_t waiting = finishAfterSort_;
  finishAfterSort_ = 0;
  if (waiting == generation_ && displaying_) FinishOnNextTurn(waiting);
}

void BrowserWin::FinishDisplaySecondHalf(uint64_t /*generation*/) {
  OnFailure guard([this] { EndDisplay(); });
  lb->SetFocus();
  // The row to select is found by the item's name, byte for byte, after sorting; with a
  // reload, the rows that were selected and the row at the top come back the same way.
  std::vector<std::string> wanted;
  std::string top;
  if (keepSelection_) {
    wanted = keep_.selected;
    top = keep_.top;
  } else if (!toSelect_.IsNil()) {
    wanted.push_back(toSelect_.Name());
  }
  keepSelection_ = false;
  bool any = false;
  // Rows the user selected while the listing ran stay selected, whatever was asked for.
  if (lb->SelCount() > 0) {
    wanted.clear();
    top.clear();
    any = true;
  }
  if (!wanted.empty() || !top.empty()) {
    // The names among the listing's facts give the rows' IDs, and the IDs their rows: two
    // plain passes instead of a look at each row's facts.
    std::unordered_set<std::string> named(wanted.begin(), wanted.end());
    if (!top.empty()) named.insert(top);
    const std::vector<std::string> ids = RowIDsNamed(named);
    std::string topID;
    for (const std::string& id : ids)
      if (const ListedFacts* f = FactsOfID(std::stoi(id)); f && f->name == top) topID = id;
    int32_t topRow = -1;
    std::vector<int32_t> rows;
    for (int32_t row : lb->FindRows(7, ids)) {
      const ListedFacts* f = FactsOfRow(row);
      if (!f) continue;
      if (std::find(wanted.begin(), wanted.end(), f->name) != wanted.end()) rows.push_back(row);
      if (lb->CellView(row, 7) == topID) topRow = row;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i == 0) lb->SetListIndex(rows[i]);
      else lb->SetSelected(rows[i], true);
      any = true;
    }
    if (topRow >= 0) lb->SetScrollPosition(topRow);
    else if (!rows.empty()) lb->ScrollRowIntoView(rows.front());
  }
  if (!any && lb->ListCount() > 0 && wanted.empty()) lb->SetListIndex(0);
  SetVolumeMenu(true);
  EndDisplay();
  SetBtns();
  SetTrashBtnName(passedFolder_);
  std::vector<LateCell> late = std::move(pendingLate_);
  pendingLate_.clear();
  StartLateCells(std::move(late));
  TraceIfComplete("listed");
  if (std::exchange(openAfterDisplay_, false) && OpenBtn->Enabled()) OpenBtn_Action();
  if (platform::PushButton* pressed = std::exchange(pressedWhileListing_, nullptr); pressed && pressed->Enabled())
    pressed->Push();
}

void BrowserWin::TraceIfComplete(const char* what) {
  if (!displaying_ && !filling_) lb->TraceWhenPainted(std::string(what) + " " + listedFolder_.Path());
}

// ---- late cells ---------------------------------------------------------------------

int32_t BrowserWin::RowOfID(int32_t id) {
  if (!rowMapValid_) {
    // Indexed by the listing's own IDs, which count from 1000: one pass over the rows
    // into a plain array, for a million rows as for a few.
    rowOfID_.assign(static_cast<size_t>(std::max(nextID_ - 1000, 0)), -1);
    for (int32_t row = 0; row < lb->ListCount(); ++row) {
      const int32_t rowID = IDOfRow(row) - 1000;
      if (rowID >= 0 && static_cast<size_t>(rowID) < rowOfID_.size()) rowOfID_[static_cast<size_t>(rowID)] = row;
    }
    rowMapValid_ = true;
  }
  const int32_t at = id - 1000;
  return at >= 0 && static_cast<size_t>(at) < rowOfID_.size() ? rowOfID_[static_cast<size_t>(at)] : -1;
}

void BrowserWin::StartLateCells(std::vector<LateCell> cells) {
  if (cells.empty()) return;
  // The rows on screen first, then the rest from the top.
  const int32_t top = std::max(lb->ScrollPosition(), 0);
  const int32_t visible = std::max(lb->VisibleRowCount(), 1);
  auto rank = [&](const LateCell& c) {
    const int32_t row = RowOfID(c.ID);
    if (row < 0) return INT32_MAX;
    return row >= top && row < top + visible ? row - top : visible + row;
  };
  // A counting sort by rank, which keeps the cells of one row in their order: a list of a
  // million rows has a few million cells.
  const size_t ranks = static_cast<size_t>(visible) + static_cast<size_t>(lb->ListCount()) + 1;
  std::vector<uint32_t> rankOf(cells.size());
  std::vector<uint32_t> start(ranks + 1, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const int32_t r = rank(cells[i]);
    rankOf[i] = r == INT32_MAX ? static_cast<uint32_t>(ranks - 1) : static_cast<uint32_t>(std::min<size_t>(r, ranks - 1));
    ++start[rankOf[i] + 1];
  }
  for (size_t r = 1; r <= ranks; ++r) start[r] += start[r - 1];
  std::vector<LateCell> ordered(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) ordered[start[rankOf[i]]++] = std::move(cells[i]);
  filling_ = true;
  const uint64_t generation = generation_;
  filler_ = platform::New<LateCellFiller>(listedFolder_, std::move(ordered), link_, generation,
                                          [this, generation](std::vector<LateCell>& batch, bool last) {
                                            if (generation != generation_) return;
                                            OnLateCells(batch);
                                            if (last) {
                                              filling_ = false;
                                              TraceIfComplete("listed");
                                            }
                                          });
  filler_->Run();
}

void BrowserWin::OnLateCells(std::vector<LateCell>& cells) {
  Reported("BrowserWin.FillCells", [&] {
    std::vector<std::pair<int32_t, Ref<Picture>>> pictures;
    for (LateCell& c : cells) {
      const int32_t row = RowOfID(c.ID);
      if (row < 0) continue;
      switch (c.kind) {
        case LateCell::Count: lb->SetCell(row, 4, c.text); break;
        case LateCell::Type: lb->SetCell(row, 3, c.text); break;
        case LateCell::Icon: {
          Ref<Picture> picture;
          for (const auto& [key, p] : icons_)
            if (key == c.icon) picture = p;
          if (!picture) {
            picture = platform::IconSource::Render(c.icon, 16);
            icons_.emplace_back(c.icon, picture);
          }
          if (picture) pictures.emplace_back(row, picture);
          break;
        }
      }
    }
    lb->SetRowPictures(pictures);
  });
}

// ---- change notices -----------------------------------------------------------------

void BrowserWin::TakeWatcherChanges() {
  if (!fcn) return;
  platform::FolderWatcher::Changes c = fcn->TakeChanges();
  if (c.whole) changedWhole_ = true;
  for (std::string& n : c.names)
    if (std::find(changedNames_.begin(), changedNames_.end(), n) == changedNames_.end())
      changedNames_.push_back(std::move(n));
  if (changedWhole_) changedNames_.clear();
}

void BrowserWin::StartChangedRows() {
  std::vector<std::string> names = std::move(changedNames_);
  changedNames_.clear();
  updatingRows_ = true;
  const uint64_t generation = generation_;
  const int32_t firstID = nextID_;
  nextID_ += static_cast<int32_t>(names.size());  // IDs kept for the rows it makes
  updater_ = platform::New<ChangedRowsLoader>(listedFolder_, settings_, std::move(names), firstID, link_, generation,
                                              [this, generation](ChangedRows& c) { OnChangedRows(generation, c); });
  updater_->Run();
}

void BrowserWin::OnChangedRows(uint64_t generation, ChangedRows& changed) {
  Reported("BrowserWin.ChangedRows", [&] {
    if (generation != generation_ || displaying_) return;
    updatingRows_ = false;
    ApplyChangedRows(changed);
    // Notices that came in meanwhile.
    if (!changedNames_.empty() || changedWhole_) fcn_DirectoryChanged();
  });
}

void BrowserWin::ApplyChangedRows(ChangedRows& changed) {
  std::unordered_set<std::string> named(changed.gone.begin(), changed.gone.end());
  for (const ListedRow& r : changed.rows) named.insert(r.facts.name);
  // The rows shown for those entries go; the rows as the entries are now come in at
  // their sorted places. The selected ones stay selected, the row at the top stays there.
  // Their rows are found by their IDs, the facts of the listing being one array.
  const std::vector<int32_t> old = lb->FindRows(7, RowIDsNamed(named));
  std::unordered_set<std::string> selected;
  for (int32_t row : old)
    if (lb->Selected(row))
      if (const ListedFacts* f = FactsOfRow(row)) selected.insert(f->name);
  int32_t top = lb->ScrollPosition();
  const int32_t topBefore = top;
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    const int32_t id = IDOfRow(*it);
    lb->RemoveRow(*it);
    if (*it < top) --top;
    if (id >= 1000 && static_cast<size_t>(id - 1000) < listed_.size()) listed_[static_cast<size_t>(id - 1000)] = {};
    DirDict.erase(id);
  }
  for (ListedRow& r : changed.rows) {
    const std::vector<std::string> cells = r.cells.Texts();
    const int32_t at = lb->SortedPosition(cells);
    const Ref<Picture> picture = GenericIcon(r.facts);
    const bool wasSelected = selected.count(r.facts.name) > 0;
    const size_t slot = static_cast<size_t>(r.ID - 1000);
    if (listed_.size() <= slot) listed_.resize(slot + 1);
    listed_[slot] = std::move(r.facts);
    lb->InsertRow(at, cells);
    lb->SetRowPicture(at, picture);
    if (top > 0 && at <= top) ++top;
    if (wasSelected) lb->SetSelected(at, true);
  }
  if (top != topBefore) lb->SetScrollPosition(top);
  rowMapValid_ = false;
  itemLabel[0]->SetText(Globals::FormatItems(lb->ListCount()) + " items");
  SetBtns();
  StartLateCells(std::move(changed.late));
  TraceIfComplete("updated");
}

// ---- entries ------------------------------------------------------------------------

const ListedFacts* BrowserWin::FactsOfID(int32_t id) const {
  if (id < 1000 || static_cast<size_t>(id - 1000) >= listed_.size()) return nullptr;
  const ListedFacts& f = listed_[static_cast<size_t>(id - 1000)];
  return f.name.empty() ? nullptr : &f;
}

int32_t BrowserWin::IDOfRow(int32_t row) const {
  const std::string_view text = lb->CellView(row, 7);
  int32_t id = 0;
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

const ListedFacts* BrowserWin::FactsOfRow(int32_t row) const { return FactsOfID(IDOfRow(row)); }

std::vector<std::string> BrowserWin::RowIDsNamed(const std::unordered_set<std::string>& names) const {
  std::vector<std::string> ids;
  for (size_t i = 0; i < listed_.size() && ids.size() < names.size(); ++i)
    if (!listed_[i].name.empty() && names.count(listed_[i].name)) ids.push_back(std::to_string(1000 + i));
  return ids;
}

void BrowserWin::AddDirDictItem(const Ref<DirectoryEntry>& entry, int32_t rowID) {
  Guarded("BrowserWin.AddDirDictItem", [&] { DirDict[rowID] = entry; });
}

Ref<DirectoryEntry> BrowserWin::GetDirectoryItem(int32_t rowID) {
  auto it = DirDict.find(rowID);
  if (it != DirDict.end()) return it->second;
  const ListedFacts* f = FactsOfID(rowID);
  if (!f) return nullptr;
  Ref<DirectoryEntry> entry = platform::New<ListedEntry>(rowID, listedFolder_, *f);
  DirDict[rowID] = entry;
  return entry;
}

Ref<DirectoryEntry> BrowserWin::CheckAlias(const FolderItem& item, int32_t rowID) {
  return Guarded("BrowserWin.CheckAlias", [&]() -> Ref<DirectoryEntry> {
    if (item.IsNil()) return nullptr;
    const FolderItem parent = item.Parent();
    if (parent.IsNil()) return nullptr;
    const FolderItem child = parent.Child(item.Name());
    if (child.IsNil() || !child.Exists()) return nullptr;
    return platform::New<DirectoryEntry>(rowID, child, child, parent);
  });
}

bool BrowserWin::IsAlias(const FolderItem& item) {
  return Guarded("BrowserWin.IsAlias", [&] {
    if (item.IsNil() || CurrDirectory.IsNil()) return false;
    if (!item.Directory()) return item.Alias();
    const int32_t count = CurrDirectory.Count();
    for (int32_t i = 1; i <= count; ++i) {
      const FolderItem listed = CurrDirectory.TrueItem(i);
      if (listed.IsNil()) continue;
      const FolderItem resolved = listed.Alias() ? listed.Resolved() : listed;
      if (!resolved.IsNil() && resolved.Path() == item.Path()) return listed.Alias();
    }
    return false;
  });
}

FolderItem BrowserWin::AliasTrueItem(const FolderItem& item, const FolderItem& parent) {
  return Guarded("BrowserWin.AliasTrueItem", [&]() -> FolderItem {
    const FolderItem own = item.Parent();
    if (own.IsNil()) return item;
    // Names are the file system's: compared byte for byte.
    const FolderItem entry = own.TrueChild(item.Name());
    if (!entry.IsNil() && entry.Exists()) return entry;
    return parent.IsNil() ? item : parent.TrueChild(item.Name());
  });
}
