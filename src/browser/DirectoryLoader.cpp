#include "browser/DirectoryLoader.h"

#include <sys/stat.h>

#include "core/Globals_SizeTexts.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/Prefs.h"
#include "filesys/DirectoryEntry.h"
#include "platform/Date.h"
#include "platform/Text.h"

using platform::FileEntry;
using platform::FolderItem;

namespace {

// Settings of the browser (boolean and short settings).
constexpr int32_t kShowInvisibleBool = 5;
constexpr int32_t kShowUnixBool = 6;
constexpr int32_t kColumnInvisibleBool = 8;
constexpr int32_t kColumnTypeBool = 9;
constexpr int32_t kColumnSizeBool = 10;
constexpr int32_t kColumnModifiedBool = 11;
constexpr int32_t kFileIconsShort = 19;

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
constexpr size_t kBatchRows = 2000;  // rows per hand-over after the first screenful
constexpr size_t kLateBatch = 300;   // late cells per hand-over

}  // namespace

ListingSettings ListingSettings::FromPrefs() {
  ListingSettings s;
  s.showInvisible = BoolSetting(kShowInvisibleBool, false);
  s.showUnix = BoolSetting(kShowUnixBool, false);
  s.columnInvisible = BoolSetting(kColumnInvisibleBool, true);
  s.columnType = BoolSetting(kColumnTypeBool, true);
  s.columnSize = BoolSetting(kColumnSizeBool, true);
  s.columnModified = BoolSetting(kColumnModifiedBool, true);
  const int32_t icons = kFileIconsShort <= Prefs::ShortPrefs.Ubound() ? Prefs::ShortPrefs(kFileIconsShort) : 0;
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

const FolderListing::DateTexts& FolderListing::DatesOf(int64_t unixSeconds) {
  const int64_t start = QuarterStart(unixSeconds);
  auto it = dates_.find(start);
  if (it == dates_.end()) {
    const platform::Date d = platform::Date::FromUnixSeconds(static_cast<double>(start));
    DateTexts t;
    t.shortDate = d.ShortDate();
    t.totalSecondsAtStart = static_cast<int64_t>(d.TotalSeconds());
    it = dates_.emplace(start, std::move(t)).first;
  }
  return it->second;
}

ListedFacts FolderListing::FactsOf(const FileEntry& e) const {
  ListedFacts f;
  f.name = e.Name;
  const bool hiddenName = (!e.Name.empty() && e.Name[0] == '.') || hidden_.count(e.Name) > 0;
  f.visible = !hiddenName;
  if (!e.FactsOk) return f;  // vanished or unreadable: a plain document with what we know
  const bool plainFile = S_ISREG(e.Mode) && (e.Mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0 &&
                         !EndsWithNoCase(e.Name, ".desktop") && !EndsWithNoCase(e.Name, ".AppImage");
  if (plainFile || (!S_ISREG(e.Mode) && !S_ISDIR(e.Mode) && !S_ISLNK(e.Mode))) return f;
  // Folders, links and programs: the entry's own rules decide, from the item itself.
  try {
    const FolderItem item(prefix_ + e.Name);
    DirectoryEntry entry(0, item, item, folder_);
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

std::string FolderListing::KindText(const ListedFacts& f, const FileEntry& e, int32_t id) {
  if (!e.FactsOk) return "N/A";
  if (f.alias) return "Alias";
  if (f.directory) return "Folder";
  const bool plain = f.type == 'D' && !f.isFolder && !f.bundle;
  if (!plain) {
    try {
      const FolderItem item(prefix_ + e.Name);
      return Globals::FileTypeDescr(DirectoryEntry(id, item, item, folder_));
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
    auto it = kindByExtension_.find(ext);
    if (it == kindByExtension_.end()) it = kindByExtension_.emplace(ext, platform::FileList::MimeTypeByName(e.Name)).first;
    mime = it->second;
  } else {
    mime = platform::FileList::MimeTypeByName(e.Name);
  }
  if (!mime.empty()) return mime;
  LateCell late;
  late.ID = id;
  late.kind = LateCell::Type;
  late.name = e.Name;
  late_.push_back(std::move(late));
  return {};
}

ListedRow FolderListing::MakeRow(int32_t id, const FileEntry& e) {
  ListedRow row;
  row.ID = id;
  row.facts = FactsOf(e);
  const ListedFacts& f = row.facts;
  row.cells.resize(10);
  auto& c = row.cells;
  c[1] = ShownName(prefix_, e.Name);
  c[6] = std::string(1, f.type);
  if (settings_.columnInvisible && !f.visible) c[2] = "\u2022";
  if (settings_.columnType) c[3] = KindText(f, e, id);
  if (settings_.columnSize) {
    if (!e.FactsOk) {
      c[4] = "N/A";
    } else if (f.isFolder) {
      if (f.type == 'F') {
        LateCell late;
        late.ID = id;
        late.kind = LateCell::Count;
        late.name = e.Name;
        late_.push_back(std::move(late));
      } else if (f.bundle) {
        c[4] = "N/A";
      }
    } else {
      c[4] = Globals::FormatSize(static_cast<double>(e.Size));
      c[8] = std::to_string(e.Size);
    }
  }
  if (e.FactsOk) {
    const DateTexts& d = DatesOf(e.MTime);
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
    late_.push_back(std::move(late));
  }
  return row;
}

bool FolderListing::Next(std::vector<ListedRow>& out, size_t rows) {
  size_t listed = 0;
  while (listed < rows) {
    if (pendingAt_ >= pending_.size()) {
      pending_.clear();
      pendingAt_ = 0;
      if (list_.Read(pending_, kReadAhead) == 0) return false;
    }
    const FileEntry& e = pending_[pendingAt_++];
    const int32_t id = 1000 + index_;
    ++index_;
    // The view filter.
    if (!settings_.showUnix && unixPlace_ && !Globals::ShowItem(FolderItem(prefix_ + e.Name), true, false)) continue;
    if (!settings_.showInvisible && ((!e.Name.empty() && e.Name[0] == '.') || hidden_.count(e.Name))) continue;
    out.push_back(MakeRow(id, e));
    ++listed;
  }
  return !list_.AtEnd() || pendingAt_ < pending_.size();
}

// ---- the threads ---------------------------------------------------------------------

DirectoryLoader::DirectoryLoader(const FolderItem& folder, const ListingSettings& settings, int32_t linesToFill,
                                 std::shared_ptr<DisplayLink> link, uint64_t generation, Deliver deliver)
    : folder_(folder),
      settings_(settings),
      linesToFill_(linesToFill),
      link_(std::move(link)),
      generation_(generation),
      deliver_(std::move(deliver)) {}

void DirectoryLoader::Event_Run() {
  FolderListing listing(folder_, settings_);
  size_t want = static_cast<size_t>(std::max(linesToFill_, 1));
  bool more = listing.IsOpen();
  while (true) {
    LoaderBatch batch;
    if (more) {
      try {
        more = listing.Next(batch.rows, want);
      } catch (const std::exception&) {
        // The folder went away under us: what was read stays listed.
        more = false;
        batch.failed = true;
      }
    } else if (!listing.IsOpen()) {
      batch.failed = true;
    }
    if (link_->current.load() != generation_) return;  // a newer display took over
    batch.last = !more;
    batch.lastIndex = listing.LastIndex();
    if (batch.last) batch.late = listing.TakeLateCells();
    OnMain([&] {
      if (link_->Current(generation_)) deliver_(batch);
    });
    if (batch.last) return;
    want = kBatchRows;
  }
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
  std::vector<LateCell> batch;
  for (size_t i = 0; i < cells_.size(); ++i) {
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
    batch.push_back(std::move(c));
    if (batch.size() >= kLateBatch || i + 1 == cells_.size()) {
      const bool last = i + 1 == cells_.size();
      OnMain([&] {
        if (link_->Current(generation_)) deliver_(batch, last);
      });
      batch.clear();
    }
  }
}
