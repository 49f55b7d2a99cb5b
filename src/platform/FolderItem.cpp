/*
 * Answers questions about one absolute path and creates, renames, moves or deletes the entry
 * there. The constructor tidies the path; an empty one leaves a nil item, which Need turns into an
 * exception. Queries look at the disk afresh and mostly describe a symbolic link itself, while
 * Child and Item go on through Resolved to its target. Access by number uses a sorted listing
 * guarded by listingMutex_: Count reads the folder anew, and TrueItem and Item then work from that
 * snapshot. Operations that change the disk return a bool and leave the errno value and its text
 * in the item.
 */
#include "platform/FolderItem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/Exceptions.h"
#include "platform/detail/Path.h"
#include "platform/detail/PathFacts.h"

namespace platform {
namespace {

using Info = detail::PathFacts;
using detail::Lstat;
using detail::RenameNoReplace;

std::string WorkingFolder() {
  std::string buf(256, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means the buffer was too small, so it doubles and tries again. Any other failure,
    // such as a working folder that has been deleted, falls back to the root.
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

// Absolute, without empty or "." components and without a trailing slash.
std::string Tidy(const std::string& raw) {
  std::string in = raw.empty() || raw[0] != '/' ? WorkingFolder() + "/" + raw : raw;
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    size_t j = in.find('/', i);
    if (j == std::string::npos) j = in.size();
    std::string part = in.substr(i, j - i);
    // "/a//./b/" comes out as "/a/b". A ".." stays in, because striking it out together with the
    // component before it would give the wrong place when that component is a symbolic link.
    if (!part.empty() && part != ".") out += "/" + part;
    i = j + 1;
  }
  return out.empty() ? "/" : out;
}

using detail::EndsWithNoCase;
using detail::JoinPath;
using detail::ParentPath;
using detail::kSmallTextFileCap;
using detail::ReadWholeFile;

// Keeps a name to a single path component, so that TrueChild and Rename cannot leave the folder
// they work in.
bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// The length of the valid UTF-8 sequence at s[i], or 0 when the byte starts none.
size_t Utf8SequenceAt(const std::string& s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // Continuation bytes (0x80 to 0xBF) and the always overlong leads 0xC0 and 0xC1 get length 0.
  // The size check on the next line must come before the loop reads the following bytes.
  size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  unsigned char d = byte(i + 1);
  if (c == 0xE0 && d < 0xA0) return 0;  // overlong
  if (c == 0xED && d >= 0xA0) return 0;  // surrogate
  if (c == 0xF0 && d < 0x90) return 0;  // overlong
  if (c == 0xF4 && d >= 0x90) return 0;  // beyond U+10FFFF
  return len;
}

// Valid UTF-8 as it is; each byte that starts no valid sequence becomes U+FFFD.
std::string ForDisplay(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    size_t len = Utf8SequenceAt(bytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so decoding picks up again at the next possible start. The bytes
      // E2 82 followed by "b" give two U+FFFD and then "b". Different names can therefore look
      // alike, and the result is no path to open.
      ++i;
    } else {
      out.append(bytes, i, len);
      i += len;
    }
  }
  return out;
}

std::string ReadLink(const std::string& path) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long target without an error and adds no terminator. A completely filled
    // buffer may thus hold a cut target, and the call is repeated with twice the room.
    if (static_cast<size_t>(n) < buf.size()) return buf.substr(0, static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

// A path that still holds ".." after following links: let the kernel say where it is.
std::string Canonical(const std::string& path) {
  // This also matches a name such as "/..x", which costs no more than a needless realpath. When
  // realpath fails, the path is returned as it came.
  if (path.find("/..") == std::string::npos) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

// A folder that cannot be opened gives the same empty list as an empty one; ListError tells the
// two apart.
std::vector<std::string> ListNames(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (struct dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting by bytes gives the index of TrueItem a repeatable meaning.
  std::sort(names.begin(), names.end());
  return names;
}

// The "[Desktop Entry]" group's Type says whether a desktop entry starts a program.
bool IsApplicationEntry(const std::string& path) {
  std::istringstream in(ReadWholeFile(path, kSmallTextFileCap).value_or(""));
  std::string line;
  bool inMainGroup = false;
  for (int n = 0; n < 2000 && std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // A second group header ends the search, so a Type key in a later group does not count.
      if (inMainGroup) return false;
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup || line.rfind("Type", 0) != 0) continue;
    size_t eq = line.find('=');
    // Only spaces may stand between "Type" and "=", which rules out longer keys that begin the
    // same way. In "Type = Application" both searches give 5, and the value is then found at 7.
    if (eq == std::string::npos || line.find_first_not_of(' ', 4) != eq) continue;
    size_t v = line.find_first_not_of(' ', eq + 1);
    return v != std::string::npos && line.compare(v, std::string::npos, "Application") == 0;
  }
  return false;
}

// An AppDir: a folder with an AppRun program and a desktop entry at its top.
bool IsAppDir(const std::string& path) {
  if (::faccessat(AT_FDCWD, JoinPath(path, "AppRun").c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  // The name must be longer than the suffix, so a file called just ".desktop" does not count.
  for (const std::string& name : ListNames(path))
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) return true;
  return false;
}

bool IsApplicationFile(const std::string& path, const std::string& name, uint32_t mode) {
  // The extension is decided before the mode: a desktop entry of another Type is no application
  // even with its execute bits set.
  if (EndsWithNoCase(name, ".desktop")) return IsApplicationEntry(path);
  if (EndsWithNoCase(name, ".AppImage")) return true;
  return (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool ReadOnlyMount(const std::string& path) {
  struct statvfs vfs {};
  return ::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

bool Accessible(const std::string& path, int how) {
  // AT_EACCESS checks with the effective user and group, as opening the file would, instead of the
  // real ones.
  return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}


}  // namespace

FolderItem::FolderItem(std::string path) {
  // A path with a NUL byte also leaves the item nil, since system calls would see only the part
  // before it. A relative path is bound to the working folder of this moment.
  if (!path.empty() && path.find('\0') == std::string::npos) path_ = Tidy(path);
}

// The listing is not copied; the new item reads its own when first asked.
FolderItem::FolderItem(const FolderItem& other)
    : path_(other.path_), lastError_(other.lastError_), lastErrorText_(other.lastErrorText_) {}

FolderItem& FolderItem::operator=(const FolderItem& other) {
  if (this != &other) {
    path_ = other.path_;
    lastError_ = other.lastError_;
    lastErrorText_ = other.lastErrorText_;
    // The cached listing belongs to the old path and must go with it.
    std::lock_guard lock(listingMutex_);
    listing_.reset();
  }
  return *this;
}

FolderItem::FolderItem(FolderItem&& other) noexcept
    : path_(std::move(other.path_)),
      lastError_(other.lastError_),
      lastErrorText_(std::move(other.lastErrorText_)) {}

FolderItem& FolderItem::operator=(FolderItem&& other) noexcept {
  path_ = std::move(other.path_);
  lastError_ = other.lastError_;
  lastErrorText_ = std::move(other.lastErrorText_);
  std::lock_guard lock(listingMutex_);
  listing_.reset();
  return *this;
}

FolderItem::~FolderItem() = default;

void FolderItem::Need() const {
  if (IsNil()) throw NilObjectException("nil FolderItem");
}

// Always returns false, so that a caller can record the error and leave in one statement. `err` is
// a copy of errno taken before strerror runs.
bool FolderItem::Fail(int err) const {
  lastError_ = err;
  lastErrorText_ = std::strerror(err);
  return false;
}

bool FolderItem::Succeed() const {
  lastError_ = 0;
  lastErrorText_.clear();
  return true;
}

const std::string& FolderItem::Path() const {
  Need();
  return path_;
}

std::string FolderItem::URLPath() const {
  Need();
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  // Works byte by byte, so names that are not UTF-8 survive too. A space (0x20) becomes "%20": the
  // high four bits pick "2", the low four "0".
  for (unsigned char c : path_) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

std::string FolderItem::Name() const {
  Need();
  return path_ == "/" ? "/" : path_.substr(path_.rfind('/') + 1);
}

std::string FolderItem::DisplayName() const { return ForDisplay(Name()); }

std::string FolderItem::DisplayPath() const { return ForDisplay(Path()); }

FolderItem FolderItem::Parent() const {
  Need();
  if (path_ == "/") return {};
  return FolderItem(ParentPath(path_));
}

FolderItem FolderItem::TrueChild(const std::string& name) const {
  Need();
  if (!ValidName(name)) return {};
  return FolderItem(JoinPath(path_, name));
}

FolderItem FolderItem::Child(const std::string& name) const {
  FolderItem item = TrueChild(name);
  // A missing child is no alias and comes back as an item with its path, ready for CreateAsFolder.
  // A link that leads nowhere gives a nil item instead.
  if (item.IsNil() || !item.Alias()) return item;
  return item.Resolved();
}

std::vector<std::string> FolderItem::ChildNames() const {
  Need();
  return ListNames(path_);
}

// Handing out a shared pointer lets the caller finish with its snapshot even if Count replaces the
// listing meanwhile.
std::shared_ptr<const std::vector<std::string>> FolderItem::CurrentListing() const {
  std::lock_guard lock(listingMutex_);
  if (!listing_) listing_ = std::make_shared<const std::vector<std::string>>(ListNames(path_));
  return listing_;
}

int32_t FolderItem::Count() const {
  Need();
  // The folder is read before the lock is taken, so a slow disk does not hold up others waiting
  // for the listing.
  auto names = std::make_shared<const std::vector<std::string>>(ListNames(path_));
  std::lock_guard lock(listingMutex_);
  listing_ = names;
  return static_cast<int32_t>(names->size());
}

FolderItem FolderItem::TrueItem(int32_t index) const {
  Need();
  auto names = CurrentListing();
  // Indexes start at 1: with three names, 1 to 3 are valid, while 0 and 4 give a nil item.
  if (index < 1 || static_cast<size_t>(index) > names->size()) return {};
  return TrueChild((*names)[static_cast<size_t>(index) - 1]);
}

FolderItem FolderItem::Item(int32_t index) const {
  FolderItem item = TrueItem(index);
  if (item.IsNil() || !item.Alias()) return item;
  return item.Resolved();
}

bool FolderItem::Exists() const {
  Need();
  // A symbolic link counts as existing even when its target is gone; ReachError reports that case.
  return Lstat(path_).ok;
}

bool FolderItem::Directory() const {
  Need();
  Info info = Lstat(path_);
  return info.ok && S_ISDIR(info.mode);
}

bool FolderItem::Alias() const {
  Need();
  Info info = Lstat(path_);
  return info.ok && S_ISLNK(info.mode);
}

FolderItem FolderItem::Resolved() const {
  Need();
  std::string path = path_;
  // The kernel gives up after 40 links as well.
  for (int hop = 0; hop < 40; ++hop) {
    Info info = Lstat(path);
    if (!info.ok) return {};
    if (!S_ISLNK(info.mode)) return FolderItem(Canonical(path));
    std::string target = ReadLink(path);
    if (target.empty()) return {};
    // A relative target starts from the folder of the link, not the working folder. A link /a/l to
    // "../b" gives "/a/../b", which Canonical settles once the chain ends.
    path = Tidy(target[0] == '/' ? target : JoinPath(ParentPath(path), target));
  }
  return {};
}

int32_t FolderItem::ReachError() const {
  Need();
  struct stat st {};
  // stat follows links, so a dangling link gives ENOENT here and a circle of links ELOOP.
  return ::stat(path_.c_str(), &st) == 0 ? 0 : errno;
}

int32_t FolderItem::ListError() const {
  Need();
  // O_DIRECTORY makes anything but a folder fail with ENOTDIR.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  // Read rights alone give the names but not the items behind them.
  return ::faccessat(AT_FDCWD, path_.c_str(), X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::vector<std::string> HiddenNames(const FolderItem& folder) {
  return HiddenNamesIn(ReadWholeFile(JoinPath(folder.Path(), ".hidden"), kSmallTextFileCap).value_or(""));
}

std::vector<std::string> HiddenNamesIn(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

bool FolderItem::Visible() const {
  std::string name = Name();
  if (name[0] == '.') return false;
  // Must come before Parent(), which is nil for the root and would make HiddenNames throw.
  if (path_ == "/") return true;
  std::vector<std::string> hidden = HiddenNames(Parent());
  return std::find(hidden.begin(), hidden.end(), name) == hidden.end();
}

bool FolderItem::Locked() const {
  Need();
  // A missing item is neither locked nor writeable, so this is not simply the opposite of
  // IsWriteable.
  if (!Lstat(path_).ok) return false;
  return ReadOnlyMount(path_) || !Accessible(path_, W_OK);
}

bool FolderItem::IsWriteable() const {
  Need();
  return Lstat(path_).ok && !ReadOnlyMount(path_) && Accessible(path_, W_OK);
}

bool FolderItem::IsReadable() const {
  Need();
  return Accessible(path_, R_OK);
}

int64_t FolderItem::Length() const {
  Need();
  Info info = Lstat(path_);
  // Folders report 0. For a symbolic link the size is that of the link, not of the file it leads
  // to.
  if (!info.ok || S_ISDIR(info.mode)) return 0;
  return static_cast<int64_t>(info.size);
}

double FolderItem::ModificationSeconds() const {
  Need();
  Info info = Lstat(path_);
  // 1500000000 ns gives 1.5. A missing item gives 0.0, which looks like the start of 1970;
  // ModificationDate returns no value instead.
  return info.ok ? static_cast<double>(info.mtimeNs) / 1e9 : 0.0;
}

std::optional<double> FolderItem::CreationSeconds() const {
  Need();
  Info info = Lstat(path_);
  // Not every file system records a creation time, so an existing item may have none.
  if (!info.ok || !info.btimeNs) return std::nullopt;
  return static_cast<double>(*info.btimeNs) / 1e9;
}

std::optional<Date> FolderItem::ModificationDate() const {
  Need();
  Info info = Lstat(path_);
  if (!info.ok) return std::nullopt;
  return Date::FromUnixSeconds(static_cast<double>(info.mtimeNs) / 1e9);
}

std::optional<Date> FolderItem::CreationDate() const {
  std::optional<double> seconds = CreationSeconds();
  if (!seconds) return std::nullopt;
  return Date::FromUnixSeconds(*seconds);
}

uint64_t FolderItem::DeviceID() const {
  Need();
  return Lstat(path_).dev;
}

uint64_t FolderItem::InodeNumber() const {
  Need();
  return Lstat(path_).ino;
}

int64_t FolderItem::MacDirID() const {
  Need();
  // The inode number of the folder that holds the item; the root stands in for its own parent.
  return static_cast<int64_t>(Lstat(path_ == "/" ? path_ : ParentPath(path_)).ino);
}

bool FolderItem::IsVolumeRoot() const {
  Need();
  if (path_ == "/") return true;
  Info info = Lstat(path_);
  if (!info.ok || !S_ISDIR(info.mode)) return false;
  // A known mount flag decides. Comparing device numbers is the fallback, and it cannot see a bind
  // mount within one file system, where both numbers are equal.
  if (info.mountRoot) return *info.mountRoot;
  Info parent = Lstat(ParentPath(path_));
  return parent.ok && parent.dev != info.dev;
}

std::string FolderItem::MacType() const {
  Need();
  Info info = Lstat(path_);
  if (!info.ok) return {};
  // Links are settled first, so a link to a program or folder is "slnk" whatever it leads to.
  if (S_ISLNK(info.mode)) return "slnk";
  if (S_ISDIR(info.mode)) {
    if (IsVolumeRoot()) return "disk";
    return IsAppDir(path_) ? "APPL" : "fold";
  }
  if (S_ISREG(info.mode) && IsApplicationFile(path_, Name(), info.mode)) return "APPL";
  return {};
}

bool FolderItem::CreateAsFolder() {
  Need();
  // The umask takes its bits off 0777. Missing parent folders are not created, and an existing
  // entry gives EEXIST.
  return ::mkdir(path_.c_str(), 0777) == 0 ? Succeed() : Fail(errno);
}

bool FolderItem::Delete() {
  Need();
  Info info = Lstat(path_);
  if (!info.ok) return Fail(errno);
  // rmdir removes only an empty folder, so contents are never deleted along with it. unlink on a
  // symbolic link removes the link and leaves its target.
  int rc = S_ISDIR(info.mode) ? ::rmdir(path_.c_str()) : ::unlink(path_.c_str());
  return rc == 0 ? Succeed() : Fail(errno);
}

bool FolderItem::Rename(const std::string& newName) {
  Need();
  if (path_ == "/" || !ValidName(newName)) return Fail(EINVAL);
  std::string target = JoinPath(ParentPath(path_), newName);
  // The unchanged name is settled here, because a rename that never replaces would find the item
  // itself in the way.
  if (target == path_) return Succeed();
  if (int err = RenameNoReplace(path_, target)) return Fail(err);
  // The path changes only after the rename has succeeded; after a failure the item still names the
  // old entry.
  path_ = target;
  return Succeed();
}

bool FolderItem::MoveFileTo(const FolderItem& destination) {
  Need();
  destination.Need();
  if (path_ == "/") return Fail(EINVAL);
  struct stat dest {};
  // stat follows links, so a link to a folder counts as one. Moving /a/x into the folder /b gives
  // /b/x; if /b is no existing folder, /b itself becomes the new path.
  bool intoFolder = ::stat(destination.path_.c_str(), &dest) == 0 && S_ISDIR(dest.st_mode);
  std::string target = intoFolder ? JoinPath(destination.path_, Name()) : destination.path_;
  if (int err = RenameNoReplace(path_, target)) return Fail(err);
  path_ = target;
  return Succeed();
}

}  // namespace platform
