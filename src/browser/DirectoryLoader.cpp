#include "browser/DirectoryLoader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/Globals_SizeTexts.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "filesys/DirectoryEntry.h"
#include "platform/BenchTrace.h"
#include "platform/Date.h"
#include "platform/FileMode.h"
#include "platform/ParkedThreads.h"
#include "platform/System.h"
#include "platform/Text.h"

using platform::FileEntry;
using platform::FolderItem;

namespace {

using namespace PrefIndex;

bool BoolSetting(int32_t index, bool fallback) {
  return index <= Prefs::BoolPrefs.Ubound() ? static_cast<bool>(Prefs::BoolPrefs(index)) : fallback;
}

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && platform::TextEquals(std::string_view(s).substr(s.size() - tail.size()), tail);
}

// The name as shown: invalid UTF-8 made readable, trailing control characters dropped.
std::string ShownName(const std::string& prefix, const std::string& name) {
  std::string shown = platform::IsValidUTF8(name) ? name : FolderItem(prefix + name).DisplayName();
  while (!shown.empty() && static_cast<unsigned char>(shown.back()) < 32) shown.pop_back();
  return shown;
}

constexpr size_t kReadAhead = 256;  // entries read from the kernel at a time
// Rows per hand-over after the first screenful: as many as the window holds already, so
// that a short folder comes in few steps, but within bounds, since the GUI thread takes
// each hand-over in one go and must not be held for more than a frame.
constexpr size_t kBatchRows = 2000;
constexpr size_t kMaxBatchRows = 8192;
constexpr size_t kLateBatch = 300;   // late cells per hand-over

// Makes a chunk of each input on `threads` threads at once (the calling one among
// them), each thread with a State of its own, and hands the chunks to `hand` on the
// calling thread in the inputs' order, each as soon as it and the ones before it are
// made; `hand` answers false to stop. The inputs come from `feed`, called on a thread of
// its own until it answers false, so that the first chunks are made while the later
// inputs are still being read, and a slow `hand` holds up neither. No chunk is made more
// than `ahead` chunks before the one handed over next, so that what waits for its turn
// stays small however slowly `hand` takes it. The helpers are stopped and waited for
// however this is left (a hand-over can raise when the application ends).
template <class Input, class Chunk, class State, class Feed, class Make, class Hand>
void InOrderChunks(int threads, size_t ahead, Feed feed, Make make, Hand hand) {
  struct Slot {
    Input input;
    Chunk chunk;
    bool done = false;
  };
  std::deque<Slot> slots;  // under `mutex`; an element stays where it is while others come
  std::mutex mutex;
  std::condition_variable ready;  // a chunk was made, inputs came or the last of them
  std::condition_variable work;   // inputs came, a chunk was handed over, or the end
  size_t next = 0;                // the next input to start; under `mutex`
  size_t handing = 0;             // the next chunk to hand over; under `mutex`
  bool fed = false;               // every input is in; under `mutex`
  bool stop = false;              // under `mutex`
  ahead = std::max<size_t>(ahead, 1);
  // The slot of the next input this thread may start, or nullptr when there is none now
  // (and, with `wait`, none will come).
  auto claim = [&](std::unique_lock<std::mutex>& lock, bool wait) -> Slot* {
    auto startable = [&] { return next < slots.size() && next < handing + ahead; };
    if (wait) work.wait(lock, [&] { return stop || startable() || (fed && next >= slots.size()); });
    if (stop || !startable()) return nullptr;
    return &slots[next++];
  };
  auto one = [&](Slot& slot, State& state) {
    Chunk chunk;
    make(slot.input, state, chunk);
    std::lock_guard lock(mutex);
    slot.chunk = std::move(chunk);
    slot.input = {};
    slot.done = true;
    ready.notify_all();
  };
  // The helpers run on parked threads, which start at once on a busy machine.
  int helping = 0;  // under `mutex`
  std::condition_variable helped;
  struct Pool {
    std::mutex& mutex;
    bool& stop;
    std::condition_variable& work;
    int& helping;
    std::condition_variable& helped;
    ~Pool() {
      std::unique_lock lock(mutex);
      stop = true;
      work.notify_all();
      helped.wait(lock, [&] { return helping == 0; });
    }
  } pool{mutex, stop, work, helping, helped};
  auto start = [&](std::function<void()> body) {
    {
      std::lock_guard lock(mutex);
      ++helping;
    }
    auto helper = [&, body = std::move(body)] {
      body();
      std::lock_guard lock(mutex);
      if (--helping == 0) helped.notify_all();
    };
    try {
      platform::RunParked(helper);
      return true;
    } catch (const std::exception&) {
      std::lock_guard lock(mutex);
      --helping;
      return false;
    }
  };
  auto readAll = [&] {
    for (bool more = true; more;) {
      std::vector<Input> inputs;
      more = feed(inputs);
      std::lock_guard lock(mutex);
      for (Input& in : inputs) slots.push_back(Slot{std::move(in), {}, false});
      fed = !more;
      work.notify_all();
      ready.notify_all();
      if (stop) return;
    }
  };
  // Without a thread for the reading, this one reads everything first.
  if (!start(readAll)) readAll();
  for (int t = 0; t < threads - 1; ++t)
    if (!start([&] {
          State state;
          for (;;) {
            Slot* slot;
            {
              std::unique_lock lock(mutex);
              slot = claim(lock, true);
            }
            if (!slot) return;
            one(*slot, state);
          }
        }))
      break;  // no thread to be had: the ones there are do the work
  // Every chunk in order; while the next is not done, this thread makes one of its own.
  State mine;
  for (size_t c = 0;;) {
    Chunk chunk;
    {
      std::unique_lock lock(mutex);
      if (c >= slots.size() && fed) return;
      if (c < slots.size() && !slots[c].done) {
        if (Slot* own = claim(lock, false)) {
          lock.unlock();
          one(*own, mine);
          continue;
        }
      }
      if (c >= slots.size() || !slots[c].done) {
        ready.wait(lock);
        continue;
      }
      chunk = std::move(slots[c].chunk);
      slots[c].chunk = {};
      handing = ++c;
      work.notify_all();
    }
    if (!hand(chunk)) return;
  }
}

int ListingThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4); }

}  // namespace

ListingSettings ListingSettings::FromPrefs() {
  ListingSettings s;
  s.showInvisible = BoolSetting(kShowInvisibleBool, false);
  s.showUnix = BoolSetting(kShowUnixBool, false);
  s.columnInvisible = BoolSetting(kColumnInvisibleBool, true);
  s.columnType = BoolSetting(kColumnTypeCreatorBool, true);
  s.columnSize = BoolSetting(kColumnSizeBool, true);
  s.columnModified = BoolSetting(kColumnModifiedBool, true);
  const int32_t icons = kBrowserIconsShort <= Prefs::ShortPrefs.Ubound() ? Prefs::ShortPrefs(kBrowserIconsShort) : 0;
  // With invisible or system items shown every row gets a generic icon.
  s.ownIcons = icons != 0 && !s.showInvisible && !s.showUnix;
  return s;
}

FolderListing::FolderListing(const FolderItem& folder, const ListingSettings& settings)
    : folder_(folder),
      prefix_(folder.Path() == "/" ? "/" : folder.Path() + "/"),
      settings_(settings),
      list_(folder.Path(), platform::FileList::kType | platform::FileList::kSize | platform::FileList::kTime |
                               platform::FileList::kTarget) {
  for (std::string& n : platform::HiddenNames(folder)) hidden_.insert(std::move(n));
  // The system's own folders are hidden only at a volume's top and inside "private".
  unixPlace_ = folder.Path() == "/" || folder.IsVolumeRoot() || folder.Name() == "private";
}

namespace {
constexpr int64_t kQuarter = 900;
int64_t QuarterStart(int64_t t) { return (t >= 0 ? t / kQuarter : -((-t + kQuarter - 1) / kQuarter)) * kQuarter; }
}  // namespace

const FolderListing::DateTexts& FolderListing::DatesOf(Maker& m, int64_t unixSeconds) const {
  const int64_t start = QuarterStart(unixSeconds);
  auto it = m.dates.find(start);
  if (it == m.dates.end()) {
    const platform::Date d = platform::Date::FromUnixSeconds(static_cast<double>(start));
    DateTexts t;
    t.shortDate = d.ShortDate();
    t.totalSecondsAtStart = static_cast<int64_t>(d.TotalSeconds());
    it = m.dates.emplace(start, std::move(t)).first;
  }
  return it->second;
}

ListedFacts FolderListing::FactsOf(const FileEntry& e) const {
  ListedFacts f;
  f.name = e.Name;
  const bool hiddenName = (!e.Name.empty() && e.Name[0] == '.') || hidden_.count(e.Name) > 0;
  f.visible = !hiddenName;
  if (!e.FactsOk) return f;  // vanished or unreadable: a plain document with what we know
  const bool plainFile = platform::ModeIsFile(e.Mode) && !platform::ModeIsExecutable(e.Mode) &&
                         !EndsWithNoCase(e.Name, ".desktop") && !EndsWithNoCase(e.Name, ".AppImage");
  if (plainFile || (!platform::ModeIsFile(e.Mode) && !platform::ModeIsFolder(e.Mode) && !platform::ModeIsLink(e.Mode)))
    return f;
  // A folder that is neither an ".app" nor holds an AppRun (an AppDir) is a plain folder.
  if (platform::ModeIsFolder(e.Mode) && !EndsWithNoCase(e.Name, ".app") && !list_.HasEntry(e.Name + "/AppRun")) {
    f.type = 'F';
    f.directory = true;
    f.isFolder = true;
    return f;
  }
  // Folders, links and programs: the entry's own rules decide, from the item itself.
  try {
    const FolderItem item(prefix_ + e.Name);
    DirectoryEntry entry(0, item, item, folder_, f.visible);
    f.type = entry.GetType().empty() ? 'D' : entry.GetType()[0];
    f.alias = entry.Alias;
    f.isApp = entry.isApp;
    f.directory = entry.Directory;
    f.bundle = entry.IsBundle();
    f.isFolder = item.Directory();
  } catch (const std::exception&) {
    // It went away while we looked: list it with what we know.
  }
  return f;
}

std::string FolderListing::KindText(Maker& m, const ListedFacts& f, const FileEntry& e, int32_t id) const {
  if (!e.FactsOk) return "N/A";
  if (f.alias) return "Alias";
  if (f.directory) return "Folder";
  const bool plain = f.type == 'D' && !f.isFolder && !f.bundle;
  if (!plain) {
    try {
      const FolderItem item(prefix_ + e.Name);
      return Globals::FileTypeDescr(DirectoryEntry(id, item, item, folder_, f.visible));
    } catch (const std::exception&) {
      return "N/A";
    }
  }
  // A plain file: its MIME type, by its name where that decides (once per extension),
  // else from its content later.
  const size_t dot = e.Name.find('.', 1);
  std::string mime;
  if (dot != std::string::npos) {
    const std::string ext = e.Name.substr(dot);
    auto it = m.kindByExtension.find(ext);
    if (it == m.kindByExtension.end())
      it = m.kindByExtension.emplace(ext, platform::FileList::MimeTypeByName(e.Name)).first;
    mime = it->second;
  } else {
    mime = platform::FileList::MimeTypeByName(e.Name);
  }
  if (!mime.empty()) return mime;
  LateCell late;
  late.ID = id;
  late.kind = LateCell::Type;
  late.name = e.Name;
  m.late.push_back(std::move(late));
  return {};
}

ListedRow FolderListing::MakeRow(Maker& m, int32_t id, const FileEntry& e) const {
  ListedRow row;
  row.ID = id;
  row.facts = FactsOf(e);
  const ListedFacts& f = row.facts;
  auto& c = m.cells;
  c.resize(10);
  for (std::string& cell : c) cell.clear();
  c[1] = ShownName(prefix_, e.Name);
  c[6] = std::string(1, f.type);
  if (settings_.columnInvisible && !f.visible) c[2] = "\u2022";
  if (settings_.columnType) c[3] = KindText(m, f, e, id);
  if (settings_.columnSize) {
    if (!e.FactsOk) {
      c[4] = "N/A";
    } else if (f.isFolder) {
      if (f.type == 'F') {
        LateCell late;
        late.ID = id;
        late.kind = LateCell::Count;
        late.name = e.Name;
        m.late.push_back(std::move(late));
      } else if (f.bundle) {
        c[4] = "N/A";
      }
    } else {
      // Up to 1024 bytes the text is the plain count.
      c[4] = e.Size <= 1024 && e.Size >= 0 ? std::to_string(e.Size) + " bytes"
                                           : Globals::FormatSize(static_cast<double>(e.Size));
      c[8] = std::to_string(e.Size);
    }
  }
  if (e.FactsOk) {
    const DateTexts& d = DatesOf(m, e.MTime);
    if (settings_.columnModified) c[5] = d.shortDate;
    c[9] = std::to_string(d.totalSecondsAtStart + (e.MTime - QuarterStart(e.MTime)));
  } else {
    c[9] = "0";
  }
  c[7] = std::to_string(id);
  if (settings_.ownIcons) {
    LateCell late;
    late.ID = id;
    late.kind = LateCell::Icon;
    late.name = e.Name;
    m.late.push_back(std::move(late));
  }
  row.cells = platform::ListBox::RowCells(c);
  return row;
}

bool FolderListing::Listed(const FileEntry& e) const {
  // The view filter: the system's own folders, then invisible items.
  if (!settings_.showUnix && unixPlace_ && !Globals::ShowItem(FolderItem(prefix_ + e.Name), true, false)) return false;
  if (!settings_.showInvisible && ((!e.Name.empty() && e.Name[0] == '.') || hidden_.count(e.Name))) return false;
  return true;
}

bool FolderListing::Next(std::vector<ListedRow>& out, size_t rows) {
  size_t listed = 0;
  while (listed < rows) {
    if (pendingAt_ >= pending_.size()) {
      pending_.clear();
      pendingAt_ = 0;
      // No more looked at ahead than the rows asked for need, so that a screenful comes quickly.
      if (list_.Read(pending_, std::clamp<size_t>(rows - listed, 16, kReadAhead)) == 0) return false;
    }
    const FileEntry& e = pending_[pendingAt_++];
    const int32_t id = 1000 + index_;
    ++index_;
    if (!Listed(e)) continue;
    out.push_back(MakeRow(main_, id, e));
    ++listed;
  }
  return !list_.AtEnd() || pendingAt_ < pending_.size();
}

void FolderListing::Relist(const std::vector<std::string>& names, int32_t firstID, std::vector<ListedRow>& rows,
                           std::vector<std::string>& gone) {
  int32_t id = firstID;
  for (const std::string& name : names) {
    if (!list_.HasEntry(name)) {
      gone.push_back(name);
      continue;
    }
    const FileEntry e = list_.LookAt(name);
    if (Listed(e)) rows.push_back(MakeRow(main_, id++, e));
    else gone.push_back(name);
  }
}

void FolderListing::ListRest(int threads, size_t batchRows,
                             const std::function<bool(std::vector<ListedRow>&)>& hand) {
  // What the last Next read ahead is listed first, as it was.
  std::vector<ListedRow> batch;
  while (pendingAt_ < pending_.size()) {
    const FileEntry& e = pending_[pendingAt_++];
    const int32_t id = 1000 + index_++;
    if (Listed(e)) batch.push_back(MakeRow(main_, id, e));
  }
  // The names in chunks, looked at by a few threads while the later names are still
  // read, each chunk handed over as soon as it and the chunks before it are done.
  constexpr size_t kChunk = 512;
  struct Names {
    int32_t first = 0;  // the index of the first in the listing
    std::vector<std::string> names;
  };
  struct Chunk {
    std::vector<ListedRow> rows;
    std::vector<LateCell> late;
  };
  bool going = true;
  int32_t read = index_;  // the reader's own count, the listing's once it is done
  // Some 64,000 rows may be made ahead of the one handed over, a few MiB, so that the
  // makers go on while a hand-over waits for the window.
  constexpr size_t kAhead = 128;
  InOrderChunks<Names, Chunk, Maker>(
      threads, kAhead,
      [&](std::vector<Names>& more) {
        // About what one read from the kernel gives.
        for (int i = 0; i < 4; ++i) {
          Names n;
          n.first = read;
          n.names.reserve(kChunk);
          read += static_cast<int32_t>(list_.ReadNames(n.names, kChunk));
          if (n.names.empty()) return false;
          more.push_back(std::move(n));
        }
        return true;
      },
      [&](const Names& in, Maker& m, Chunk& out) {
        out.rows.reserve(in.names.size());
        for (size_t i = 0; i < in.names.size(); ++i) {
          try {
            const FileEntry e = list_.LookAt(in.names[i]);
            if (Listed(e)) out.rows.push_back(MakeRow(m, 1000 + in.first + static_cast<int32_t>(i), e));
          } catch (const std::exception&) {
            // An entry that cannot be made is left out; the listing goes on.
          }
        }
        out.late = std::move(m.late);
        m.late.clear();
      },
      [&](Chunk& chunk) {
        for (LateCell& l : chunk.late) main_.late.push_back(std::move(l));
        for (ListedRow& r : chunk.rows) {
          batch.push_back(std::move(r));
          if (batch.size() >= batchRows) {
            going = hand(batch);
            batch.clear();
            if (!going) return false;
          }
        }
        return true;
      });
  index_ = read;
  if (going && !batch.empty()) hand(batch);
}

// ---- the threads ---------------------------------------------------------------------

DirectoryLoader::DirectoryLoader(const FolderItem& folder, const ListingSettings& settings, int32_t linesToFill,
                                 bool watch, std::shared_ptr<DisplayLink> link, uint64_t generation,
                                 Deliver deliver)
    : folder_(folder),
      settings_(settings),
      linesToFill_(linesToFill),
      watch_(watch),
      link_(std::move(link)),
      generation_(generation),
      deliver_(std::move(deliver)) {}

void DirectoryLoader::Event_Run() {
  platform::Trace("listing");
  // Watched before it is read, so that no change made while it is read goes unseen.
  LoaderBatch first;
  if (watch_) first.watch = platform::FolderWatcher::Prepare(folder_.Path());
  FolderListing listing(folder_, settings_);
  auto handOver = [&](LoaderBatch& batch) {
    if (link_->current.load() != generation_) return false;  // a newer display took over
    OnMain([&] {
      if (link_->Current(generation_)) deliver_(batch);
    });
    return link_->current.load() == generation_;
  };
  // One screenful first, read in order, so that the window shows rows at once.
  bool more = false;
  try {
    more = listing.IsOpen() && listing.Next(first.rows, static_cast<size_t>(std::max(linesToFill_, 1)));
  } catch (const std::exception&) {
    first.failed = true;  // what was read stays listed
  }
  if (!listing.IsOpen()) first.failed = true;
  first.last = !more;
  if (first.last) first.late = listing.TakeLateCells();
  if (!handOver(first) || first.last) return;
  // The rest on a few threads at once; the rows still arrive in listing order.
  const int threads = ListingThreads();
  bool going = true;
  size_t shown = first.rows.size();
  LoaderBatch next;
  try {
    listing.ListRest(threads, kBatchRows, [&](std::vector<ListedRow>& rows) {
      const size_t batch = std::clamp(shown, kBatchRows, kMaxBatchRows);
      if (next.rows.empty()) next.rows.reserve(batch);
      for (ListedRow& r : rows) next.rows.push_back(std::move(r));
      if (next.rows.size() < batch) return true;
      shown += next.rows.size();
      going = handOver(next);
      next = {};
      return going;
    });
  } catch (const std::exception&) {
    going = link_->current.load() == generation_;
  }
  if (!going) return;
  LoaderBatch last = std::move(next);
  last.last = true;
  last.late = listing.TakeLateCells();
  handOver(last);
  // The rows of the display before and this listing's own records are freed by now, and
  // the watch of the folder before is given up.
  platform::ReleaseFreedMemory();
  platform::FolderWatcher::CloseGivenUp();
}

ChangedRowsLoader::ChangedRowsLoader(const FolderItem& folder, const ListingSettings& settings,
                                     std::vector<std::string> names, int32_t firstID,
                                     std::shared_ptr<DisplayLink> link, uint64_t generation, Deliver deliver)
    : folder_(folder),
      settings_(settings),
      names_(std::move(names)),
      firstID_(firstID),
      link_(std::move(link)),
      generation_(generation),
      deliver_(std::move(deliver)) {}

void ChangedRowsLoader::Event_Run() {
  ChangedRows out;
  try {
    FolderListing listing(folder_, settings_);
    if (listing.IsOpen()) {
      listing.Relist(names_, firstID_, out.rows, out.gone);
      out.late = listing.TakeLateCells();
    }
  } catch (const std::exception&) {
    // What could be looked at is handed over; the rest stays as shown.
  }
  OnMain([&] {
    if (link_->Current(generation_)) deliver_(out);
  });
}

LateCellFiller::LateCellFiller(const FolderItem& folder, std::vector<LateCell> cells,
                               std::shared_ptr<DisplayLink> link, uint64_t generation, Deliver deliver)
    : folder_(folder),
      cells_(std::move(cells)),
      link_(std::move(link)),
      generation_(generation),
      deliver_(std::move(deliver)) {}

void LateCellFiller::Event_Run() {
  const std::string prefix = folder_.Path() == "/" ? "/" : folder_.Path() + "/";
  platform::FileList list(folder_.Path(), 0);
  // The cells in chunks of one hand-over each, made by a few threads at once (a count is
  // a wait for the disk more than work) and handed over in the order given.
  struct None {};
  const size_t chunks = (cells_.size() + kLateBatch - 1) / kLateBatch;
  size_t handed = 0;
  InOrderChunks<size_t, std::vector<LateCell>, None>(
      ListingThreads(), 4 * static_cast<size_t>(ListingThreads()),
      [&](std::vector<size_t>& more) {
        for (size_t c = 0; c < chunks; ++c) more.push_back(c);
        return false;
      },
      [&](size_t chunk, None&, std::vector<LateCell>& out) {
        const size_t end = std::min(cells_.size(), (chunk + 1) * kLateBatch);
        for (size_t i = chunk * kLateBatch; i < end; ++i) {
          if (link_->current.load() != generation_ || ShouldStop()) return;
          LateCell& c = cells_[i];
          switch (c.kind) {
            case LateCell::Count: {
              const int64_t n = list.CountIn(c.name);
              // An unreadable sub-folder keeps its row; only its count is unknown.
              c.text = n < 0 ? "?" : std::to_string(n) + " items";
              break;
            }
            case LateCell::Type: {
              const std::string mime = platform::FileList::MimeTypeOf(prefix + c.name);
              c.text = mime.empty() ? "N/A" : mime;
              break;
            }
            case LateCell::Icon:
              c.icon = platform::IconSource::IconFor(prefix + c.name);
              break;
          }
          out.push_back(std::move(c));
        }
      },
      [&](std::vector<LateCell>& batch) {
        if (link_->current.load() != generation_ || ShouldStop()) return false;
        const bool last = ++handed == chunks;
        OnMain([&] {
          if (link_->Current(generation_)) deliver_(batch, last);
        });
        return true;
      });
}
