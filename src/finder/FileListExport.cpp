#include "finder/FileListExport.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/FolderItemExtns.h"
#include "core/Globals_SizeTexts.h"
#include "core/Globals_Volumes.h"
#include "filesys/DirectoryEntry.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Date.h"
#include "platform/Text.h"

namespace FileListExport {
namespace {

// Length of the valid UTF-8 sequence at `s[i]`, or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t min;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) n = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// A control character (C0, DEL, or C1 written in UTF-8) that a terminal would obey
// rather than show: the `n` bytes at `s[i]`, a valid UTF-8 sequence.
bool IsControl(std::string_view s, size_t i, size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c < 0x20 || c == 0x7F;
  return n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
}

void AppendEscaped(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    switch (c) {
      case '\\': out += "\\\\"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      default: break;
    }
    const size_t n = Utf8Length(s, i);
    if (n == 0 || IsControl(s, i, n)) {
      // Each byte of it, so that the line reads back to the same bytes.
      for (const size_t end = i + std::max<size_t>(n, 1); i < end; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    } else {
      out.append(s.data() + i, n);
      i += n;
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view NameOf(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string_view(relative) : std::string_view(relative).substr(slash + 1);
}

void AppendContainer(std::string& out, const std::string& base, const std::string& relative) {
  std::string path = base;
  const size_t slash = relative.rfind('/');
  if (slash != std::string::npos) {
    // Each folder between the exported one and the item, from the real names.
    size_t from = 0;
    while (from <= slash) {
      size_t to = relative.find('/', from);
      path += platform::ReplaceAllB(std::string_view(relative).substr(from, to - from), ":", "/");
      path += ':';
      from = to + 1;
    }
  }
  AppendEscaped(out, path);
}

// Short date texts by quarter hour of the moment: every time zone's offset is a whole
// number of quarter hours, so all moments of one quarter hour fall on one local day.
class DateTexts {
 public:
  const std::string& Of(double seconds) {
    const auto key = static_cast<int64_t>(std::floor(seconds / 900.0));
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    return cache_.emplace(key, platform::Date::FromUnixSeconds(static_cast<double>(key) * 900.0).ShortDate())
        .first->second;
  }

 private:
  std::unordered_map<int64_t, std::string> cache_;
};

constexpr size_t kLongestPath = 4096;  // with its ending NUL, as Linux counts

void AppendLine(std::string& out, const platform::FolderItem& folder, const std::string& base,
                const ExportItem& item, const ExportColumns& columns, size_t index, DateTexts& dates) {
  const bool isFolder = item.Kind == platform::WalkKind::Folder;
  if (columns.Path) {
    AppendContainer(out, base, item.Relative);
    out += '\t';
  }
  AppendEscaped(out, NameOf(item.Relative));
  if (isFolder) out += ':';
  out += '\t';
  if (columns.TypeCreator) {
    const std::string path = folder.Path() == "/" ? "/" + item.Relative : folder.Path() + "/" + item.Relative;
    if (path.size() >= kLongestPath && !item.Package && item.Kind != platform::WalkKind::File) {
      // Past the longest path the system takes the item cannot be looked at by its path;
      // the walk saw what it is.
      AppendEscaped(out, item.Kind == platform::WalkKind::Link ? "Alias" : isFolder ? "Folder" : "N/A");
    } else {
      const platform::FolderItem f(path);
      DirectoryEntry entry(static_cast<int32_t>(index) + 1000, f, f, folder, item.Visible);
      AppendEscaped(out, Globals::FileTypeDescr(entry));
    }
    out += '\t';
  }
  if (columns.Size) {
    if (item.Kind == platform::WalkKind::Link) out += std::to_string(item.Size) + " bytes";
    // A folder that cannot be read has no count: "?", as the browser shows it.
    else if (isFolder && !item.Package) out += item.EntryCount < 0 ? "?" : std::to_string(item.EntryCount) + " items";
    else out += Globals::FormatSize(isFolder ? 0.0 : static_cast<double>(item.Size));
    out += '\t';
  }
  if (columns.Modified && item.HasModTime) out += dates.Of(item.ModTime);
  out += '\n';
}

// The names a folder's ".hidden" file lists, read once per folder.
class HiddenLists {
 public:
  bool Hides(const platform::WalkItem& e) {
    if (!e.FolderHasHiddenList) return false;
    if (serial_ != e.FolderSerial) {
      serial_ = e.FolderSerial;
      names_.clear();
      for (std::string& n : platform::HiddenNames(platform::FolderItem(std::string(e.FolderPath))))
        names_.insert(std::move(n));
    }
    return names_.count(std::string(e.Name)) > 0;
  }

 private:
  uint64_t serial_ = 0;
  std::unordered_set<std::string> names_;
};

}  // namespace

std::string EscapeName(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(out, bytes);
  return out;
}

bool UnescapeName(std::string_view text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\r') return false;
    if (c != '\\') {
      const size_t n = Utf8Length(text, i);
      if (n == 0) return false;
      bytes.append(text.data() + i, n);
      i += n;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    switch (text[i + 1]) {
      case '\\': bytes += '\\'; i += 2; continue;
      case 't': bytes += '\t'; i += 2; continue;
      case 'n': bytes += '\n'; i += 2; continue;
      case 'r': bytes += '\r'; i += 2; continue;
      case 'x': {
        if (i + 3 >= text.size()) return false;
        const int hi = HexValue(text[i + 2]), lo = HexValue(text[i + 3]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 4;
        continue;
      }
      default: return false;
    }
  }
  // A \xHH must stand for a byte that could not be written as it is.
  return EscapeName(bytes) == text;
}

std::string ContainerBase(const platform::FolderItem& folder) {
  std::string base = FolderItemExtns::HFSPath(folder);
  if (base.empty() || base.back() != ':') base += ':';
  return base;
}

std::string Line(const platform::FolderItem& folder, const std::string& base, const ExportItem& item,
                 const ExportColumns& columns, size_t index) {
  std::string out;
  DateTexts dates;
  AppendLine(out, folder, base, item, columns, index, dates);
  return out;
}

Outcome Gather(const platform::FolderItem& folder, bool nested, const ExportColumns& columns,
               const std::function<ExportViewSettings()>& view, const std::atomic<bool>& cancel,
               std::vector<ExportItem>& items, const std::function<void(size_t)>& progress) {
  platform::WalkOptions options;
  if (columns.Size) options.Facts |= platform::kWalkSize;
  if (columns.Modified) options.Facts |= platform::kWalkModTime;
  options.Stop = &cancel;
  HiddenLists hidden;
  size_t seen = 0;
  const platform::WalkResult result = platform::WalkTree(folder.Path(), options, [&](const platform::WalkItem& e) {
    if (progress && (++seen & 1023) == 0) progress(items.size());
    const ExportViewSettings v = view ? view() : ExportViewSettings{};
    const bool visible = e.Name[0] != '.' && !hidden.Hides(e);
    bool shown;
    if (!v.ShowUnix && (e.InVolumeRoot || e.FolderPath == "/private")) {
      // The few entries the system-folder rule can hide: the browser's own test.
      shown = Globals::ShowItem(platform::FolderItem(e.FullPath()), v.ShowInvisible, false);
    } else {
      shown = v.ShowInvisible || visible;
    }
    if (!shown) return platform::WalkStep::Next;
    ExportItem item;
    item.Relative = e.RelativeFolder.empty() ? std::string(e.Name)
                                             : std::string(e.RelativeFolder) + "/" + std::string(e.Name);
    item.Kind = e.Kind;
    item.Visible = visible;
    item.Package = e.Package;
    item.Size = e.Facts.Size;
    item.EntryCount = e.EntryCount;
    item.HasModTime = e.Facts.HasModTime;
    item.ModTime = e.Facts.ModTime;
    const bool enter = nested && e.Kind == platform::WalkKind::Folder && !e.Package;
    items.push_back(std::move(item));
    return enter ? platform::WalkStep::Enter : platform::WalkStep::Next;
  });
  if (progress) progress(items.size());
  if (result == platform::WalkResult::StartUnreadable) return Outcome::Unreadable;
  return result == platform::WalkResult::Stopped || cancel.load() ? Outcome::Cancelled : Outcome::Done;
}

Outcome Write(const platform::FolderItem& folder, const std::vector<ExportItem>& items,
              const ExportColumns& columns, const platform::FolderItem& target, const std::atomic<bool>& cancel,
              const std::function<void(size_t)>& progress) {
  platform::AtomicFileWriter out(target);
  const std::string base = columns.Path ? ContainerBase(folder) : std::string();
  DateTexts dates;
  std::string chunk;
  chunk.reserve(128 * 1024);
  for (size_t i = 0; i < items.size(); ++i) {
    if ((i & 255) == 0) {
      if (cancel.load()) return Outcome::Cancelled;  // the writer goes and the old file stays
      if (progress && i) progress(i);
    }
    AppendLine(chunk, folder, base, items[i], columns, i, dates);
    if (chunk.size() >= 120 * 1024) {
      out.Write(chunk);
      chunk.clear();
    }
  }
  out.Write(chunk);
  if (cancel.load()) return Outcome::Cancelled;
  out.Commit();
  if (progress) progress(items.size());
  return Outcome::Done;
}

}  // namespace FileListExport
