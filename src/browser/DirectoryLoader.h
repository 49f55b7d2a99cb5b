#pragma once
// The folder listing behind the browser: reads one folder on a worker and hands its rows
// to the window in batches (one screenful first, then the rest), and afterwards fills the
// cells that cost a look inside each item (sub-folder item counts, own icons, types that
// need the content), the rows on screen first.
//
// FolderListing makes the row records and can be driven from any thread; the two
// threads below run it for the window. The window never waits for them: each batch
// arrives through OnMain, and a batch of a display that a newer one has replaced is
// dropped there.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/FileList.h"
#include "platform/FolderItem.h"
#include "platform/FolderWatcher.h"
#include "platform/IconSource.h"
#include "platform/ListBox.h"
#include "platform/Thread.h"

// What a listing shows: the view filter, the optional columns and the kind of icons.
struct ListingSettings {
  bool showInvisible = false;
  bool showUnix = false;
  bool columnInvisible = true;  // "I"
  bool columnType = true;       // "Type/Creator"
  bool columnSize = true;       // "Size"
  bool columnModified = true;   // "Modified"
  bool ownIcons = false;        // each item's own icon instead of the three generic ones
  // From the browser's settings.
  static ListingSettings FromPrefs();
};

// The facts of a listed row; its DirectoryEntry is made from them when asked for.
struct ListedFacts {
  std::string name;  // bytes
  char type = 'D';   // "L" alias, "A" application, "F" plain folder, "D" anything else
  bool alias = false;
  bool isApp = false;
  bool directory = false;  // a plain folder (not a bundle, not an application)
  bool isFolder = false;   // a folder of any kind
  bool bundle = false;
  bool visible = true;
};

struct ListedRow {
  int32_t ID = 0;
  platform::ListBox::RowCells cells;  // the list's ten columns, packed as the list keeps them
  ListedFacts facts;
};

// A cell filled after the rows.
struct LateCell {
  enum Kind : uint8_t { Count, Type, Icon };
  int32_t ID = 0;
  Kind kind = Count;
  std::string name;  // the row's item, inside the listed folder
  std::string text;  // the cell's text, once made
  platform::IconKey icon;
};

class FolderListing {
 public:
  FolderListing(const platform::FolderItem& folder, const ListingSettings& settings);

  bool IsOpen() const { return list_.IsOpen(); }
  // Appends the next listed rows to `out` until it holds `rows` more or the folder ends;
  // false once the folder has ended. Entries that the filter passes over do not count.
  bool Next(std::vector<ListedRow>& out, size_t rows);
  // Lists every entry not yet listed, looking at the entries on `threads` threads at once,
  // and hands the rows to `hand` in listing order, `batchRows` at a time; `hand` answers
  // false to stop.
  void ListRest(int threads, size_t batchRows, const std::function<bool(std::vector<ListedRow>&)>& hand);
  // The entries `names` as they are now, for a change notice: a row (IDs from `firstID`
  // on) for each that is there and passes the filter, its name in `gone` otherwise. Their
  // late cells are taken with TakeLateCells.
  void Relist(const std::vector<std::string>& names, int32_t firstID, std::vector<ListedRow>& rows,
              std::vector<std::string>& gone);
  // The entries examined so far; after the end, the number of entries in the listing.
  int32_t LastIndex() const { return index_; }
  // The cells left for later, in listing order; taken once.
  std::vector<LateCell> TakeLateCells() { return std::move(main_.late); }

  // The short date and the old system's seconds of a modification time, the local
  // time's rules looked up once per quarter hour (time zones differ by whole quarters).
  struct DateTexts {
    std::string shortDate;
    int64_t totalSecondsAtStart = 0;
  };

 private:
  // What one thread of the listing keeps for itself: its caches and its late cells.
  struct Maker {
    std::unordered_map<std::string, std::string> kindByExtension;
    std::unordered_map<int64_t, DateTexts> dates;
    std::vector<LateCell> late;
    std::vector<std::string> cells;  // a row's texts before they are packed, kept for their room
  };
  const DateTexts& DatesOf(Maker& m, int64_t unixSeconds) const;
  bool Listed(const platform::FileEntry& e) const;
  ListedRow MakeRow(Maker& m, int32_t id, const platform::FileEntry& e) const;
  ListedFacts FactsOf(const platform::FileEntry& e) const;
  std::string KindText(Maker& m, const ListedFacts& f, const platform::FileEntry& e, int32_t id) const;

  platform::FolderItem folder_;
  std::string prefix_;  // folder path with a trailing "/"
  ListingSettings settings_;
  platform::FileList list_;
  std::unordered_set<std::string> hidden_;
  bool unixPlace_ = false;  // the system's folders may be among the entries
  int32_t index_ = 0;
  std::vector<platform::FileEntry> pending_;
  size_t pendingAt_ = 0;
  Maker main_;
};

// One display's link to its window: batches of a display that is no longer the current
// one, or whose window has closed, are dropped on the GUI thread.
struct DisplayLink {
  std::atomic<uint64_t> current{0};
  bool windowOpen = true;  // GUI thread only
  bool Current(uint64_t generation) const { return windowOpen && current.load() == generation; }
};

// A batch of rows for the window.
struct LoaderBatch {
  std::vector<ListedRow> rows;
  bool last = false;
  bool failed = false;  // the folder could not be read to its end
  std::vector<LateCell> late;  // with the last batch: the cells left for later
  // With the first batch, when asked for: the folder's watch, made before it was read.
  platform::FolderWatcher::Pending watch;
};

class DirectoryLoader : public platform::Thread {
 public:
  using Deliver = std::function<void(LoaderBatch&)>;  // runs on the GUI thread
  // With `watch`, the folder's watch is made on the worker before the folder is read
  // and comes with the first batch.
  DirectoryLoader(const platform::FolderItem& folder, const ListingSettings& settings, int32_t linesToFill,
                  bool watch, std::shared_ptr<DisplayLink> link, uint64_t generation, Deliver deliver);

 protected:
  void Event_Run() override;

 private:
  platform::FolderItem folder_;
  ListingSettings settings_;
  int32_t linesToFill_;
  bool watch_;
  std::shared_ptr<DisplayLink> link_;
  uint64_t generation_;
  Deliver deliver_;
};

// Looks again at the entries a change notice named and hands back, in one batch, their
// rows as they are now and the names of those that are gone.
struct ChangedRows {
  std::vector<ListedRow> rows;
  std::vector<std::string> gone;
  std::vector<LateCell> late;
};

class ChangedRowsLoader : public platform::Thread {
 public:
  using Deliver = std::function<void(ChangedRows&)>;  // runs on the GUI thread
  ChangedRowsLoader(const platform::FolderItem& folder, const ListingSettings& settings,
                    std::vector<std::string> names, int32_t firstID, std::shared_ptr<DisplayLink> link,
                    uint64_t generation, Deliver deliver);

 protected:
  void Event_Run() override;

 private:
  platform::FolderItem folder_;
  ListingSettings settings_;
  std::vector<std::string> names_;
  int32_t firstID_;
  std::shared_ptr<DisplayLink> link_;
  uint64_t generation_;
  Deliver deliver_;
};

// Fills the late cells, in the order given (rows on screen first), handing them over in
// batches.
class LateCellFiller : public platform::Thread {
 public:
  // Runs on the GUI thread; `last` with the last batch.
  using Deliver = std::function<void(std::vector<LateCell>&, bool last)>;
  LateCellFiller(const platform::FolderItem& folder, std::vector<LateCell> cells, std::shared_ptr<DisplayLink> link,
                 uint64_t generation, Deliver deliver);

 protected:
  void Event_Run() override;

 private:
  platform::FolderItem folder_;
  std::vector<LateCell> cells_;
  std::shared_ptr<DisplayLink> link_;
  uint64_t generation_;
  Deliver deliver_;
};
