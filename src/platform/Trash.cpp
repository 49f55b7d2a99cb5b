/*
 * Moves entries into a trash, lists the trashes and empties them. A trash is a files folder with
 * the items and an info folder with a .trashinfo record for each, matched by name. Both move
 * methods pick the trash with TrashFor, reserve a free name by creating the record, then rename
 * the item into place; a failed rename takes the record away again. Empty and HasItems work on
 * what Folders finds, and Empty deletes an item before its record. Nothing is remembered between
 * calls: mounts and folders are read afresh.
 */
#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/MountTable.h"
#include "platform/detail/PathFacts.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string DataHome() {
  const char* x = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is ignored, and .local/share under HOME is used in its
  // place.
  if (x && *x == '/') return x;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share";
}

std::string HomeTrash() { return DataHome() + "/Trash"; }

bool EnsureDir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  struct stat st;
  // The error code above is dropped because this test decides. lstat does not follow links, so a
  // symlink to a folder is refused just like a plain file.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

dev_t DeviceOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_dev : static_cast<dev_t>(-1);
}

// Percent-encodes a path for the info file, keeping "/" and unreserved characters.
std::string Encode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned so that values from 128 up give valid indexes into hex. A
  // space, 0x20, has the halves 2 and 0 and becomes %20.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Now() {
  char buf[32];
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// The trash folder for a file on the file system mounted at `top`: $top/.Trash/$uid when
// the administrator made a shared .Trash (a real, sticky folder), else $top/.Trash-$uid.
std::string VolumeTrash(const std::string& top, bool create) {
  std::string uid = std::to_string(::getuid());
  std::string shared = top + "/.Trash";
  struct stat st;
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    std::string mine = shared + "/" + uid;
    // When create is false the name comes back without a look at the folder, so the caller must
    // check that it exists. When the folder cannot be made, the user's own one below is tried.
    if (!create || EnsureDir(mine)) return mine;
  }
  std::string own = top + "/.Trash-" + uid;
  if (create) {
    // A folder that exists already is accepted, but only if the next check finds it to be a real
    // folder of this user. An empty result means that no trash can be used.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  }
  return own;
}

// Every trash of this user that exists on the file system mounted at `top`: where one
// program made $top/.Trash/$uid and another $top/.Trash-$uid, both hold items.
std::vector<std::string> VolumeTrashes(const std::string& top) {
  std::vector<std::string> out;
  const std::string uid = std::to_string(::getuid());
  struct stat st;
  const std::string shared = top + "/.Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string mine = shared + "/" + uid;
    if (::lstat(mine.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) out.push_back(mine);
  }
  const std::string own = top + "/.Trash-" + uid;
  if (::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) out.push_back(own);
  return out;
}

std::string TrashFor(const std::string& path) {
  std::string home = HomeTrash();
  // The data folder is made first so that it has a device to compare with.
  EnsureDir(DataHome());
  if (DeviceOf(path) == DeviceOf(DataHome())) return home;
  MountEntry m = MountOf(path, ReadMountTable());
  if (m.MountPoint.empty()) return home;
  return VolumeTrash(m.MountPoint, true);
}

bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

// Removes every entry of a trash's files/ folder it can. The info record of an entry goes
// only with the entry, so that what stays can still be restored or seen by other tools.
bool RemoveContents(const std::string& top, std::string* error, std::vector<std::string>* notRemoved) {
  const std::string files = top + "/files";
  const std::string info = top + "/info";
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(files, ec))) return true;
  bool ok = true;
  auto note = [&](const std::string& what, const std::string& message) {
    // Only the first failure reaches error; later ones find ok already false.
    if (ok && error) *error = what + ": " + message;
    ok = false;
  };
  for (auto it = fs::directory_iterator(files, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code rec;
    fs::remove_all(it->path(), rec);
    // symlink_status looks at the entry itself, so a dangling link that is still there counts as
    // not removed.
    if (rec || fs::exists(fs::symlink_status(it->path(), rec))) {
      note(it->path().string(), rec ? rec.message() : std::strerror(EPERM));
      if (notRemoved) notRemoved->push_back(it->path().string());
      continue;
    }
    ::unlink((info + "/" + name + ".trashinfo").c_str());
  }
  if (ec) note(files, ec.message());
  // A record whose item is gone (another program removed the item alone) names
  // something that cannot be put back; other programs would go on listing it.
  std::error_code iec;
  for (auto it = fs::directory_iterator(info, iec); !iec && it != fs::directory_iterator(); it.increment(iec)) {
    const std::string name = it->path().filename().string();
    const std::string suffix = ".trashinfo";
    // Names no longer than the suffix are skipped first, which keeps the subtraction from
    // wrapping. For a.txt.trashinfo, 15 minus 10 leaves the five characters of a.txt, the item
    // looked for below.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::error_code sec;
    if (!fs::exists(fs::symlink_status(files + "/" + name.substr(0, name.size() - suffix.size()), sec)))
      ::unlink(it->path().c_str());
  }
  return ok;
}

}  // namespace

bool Trash::CanTrash(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  const std::string abs = fs::absolute(path).lexically_normal().string();
  struct stat home;
  if (::stat(DataHome().c_str(), &home) == 0 && st.st_dev == home.st_dev) return true;
  if (::stat(DataHome().c_str(), &home) != 0) {
    // No data folder yet: it would be made on the home folder's file system.
    const char* h = std::getenv("HOME");
    struct stat hs;
    if (h && ::stat(h, &hs) == 0 && hs.st_dev == st.st_dev) return true;
  }
  MountEntry m = MountOf(abs, ReadMountTable());
  // With no mount found TrashFor chooses the home trash, so the answer here is yes as well.
  if (m.MountPoint.empty()) return true;
  if (m.ReadOnly || m.IsSystem()) return false;
  const std::string existing = VolumeTrash(m.MountPoint, false);
  struct stat t;
  if (::lstat(existing.c_str(), &t) == 0) return S_ISDIR(t.st_mode) && t.st_uid == ::getuid() && ::access(existing.c_str(), W_OK) == 0;
  // It would be made: the volume's top folder must take a new folder.
  struct stat top;
  return ::stat(m.MountPoint.c_str(), &top) == 0 && S_ISDIR(top.st_mode) &&
         ::access(m.MountPoint.c_str(), W_OK) == 0 && !m.ReadOnly && !m.IsSystem();
}

std::string Trash::HomeFolder() { return HomeTrash() + "/files"; }

bool Trash::MoveToTrash(const std::string& path, std::string* error, std::string* trashedAs) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Fail(error, path, errno);
  std::string abs = fs::absolute(path).lexically_normal().string();
  std::string trash = TrashFor(abs);
  if (trash.empty() || !EnsureDir(trash + "/files") || !EnsureDir(trash + "/info")) {
    if (error) *error = "no trash can be used for " + abs;
    return false;
  }
  std::string name = fs::path(abs).filename().string();
  // The name is empty for the root folder and for a path that ends in a slash.
  if (name.empty()) name = "item";
  // Reserve a unique name by creating its info file exclusively.
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    std::string info = trash + "/info/" + candidate + ".trashinfo";
    // O_EXCL makes the call fail with EEXIST when the record exists, so two programs cannot
    // reserve the same name. For a.txt the names tried are a.txt, a.txt.2, a.txt.3 and so on up to
    // a.txt.9999.
    int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Fail(error, info, errno);
    }
    // Files on other volumes are recorded relative to the volume's top folder.
    std::string recorded = abs;
    if (trash != HomeTrash()) {
      // From /mnt/usb/.Trash-1000 one step up gives the top folder /mnt/usb. From
      // /mnt/usb/.Trash/1000 it gives .Trash, so a second step is taken. The file
      // /mnt/usb/docs/a.txt is then recorded as docs/a.txt.
      std::string top = fs::path(trash).parent_path().string();
      if (fs::path(top).filename().string() == ".Trash") top = fs::path(top).parent_path().string();
      recorded = fs::path(abs).lexically_relative(top).string();
    }
    std::string text = "[Trash Info]\nPath=" + Encode(recorded) + "\nDeletionDate=" + Now() + "\n";
    bool wrote = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync stands first in the condition so that it runs even after a short write. The record is
    // flushed before the item moves.
    wrote = ::fsync(fd) == 0 && wrote;
    ::close(fd);
    std::string dest = trash + "/files/" + candidate;
    // The outcome is 0 or an error number held in a variable, so the unlink below cannot overwrite
    // it as it could errno. A record that was not fully written stops the move and is reported as
    // EIO.
    const int moved = wrote ? detail::RenameNoReplace(abs, dest) : EIO;
    if (moved != 0) {
      int err = moved;
      ::unlink(info.c_str());
      return Fail(error, abs, err);
    }
    if (trashedAs) *trashedAs = dest;
    return true;
  }
  if (error) *error = "too many items of that name in the trash";
  return false;
}

std::vector<std::string> Trash::Folders() {
  std::vector<std::string> out;
  std::error_code ec;
  if (fs::is_directory(HomeFolder(), ec)) out.push_back(HomeFolder());
  for (const auto& m : ReadMountTable()) {
    if (m.IsSystem() || m.MountPoint == "/") continue;
    for (const std::string& t : VolumeTrashes(m.MountPoint))
      if (fs::is_directory(t + "/files", ec)) out.push_back(t + "/files");
  }
  return out;
}

bool Trash::Empty(std::string* error, std::vector<std::string>* notRemoved) {
  bool ok = true;
  for (const auto& files : Folders()) {
    std::string top = fs::path(files).parent_path().string();
    // error is passed on only until a trash fails, so that it keeps naming the first item that
    // stayed.
    if (!RemoveContents(top, ok ? error : nullptr, notRemoved)) ok = false;
    ::unlink((top + "/directorysizes").c_str());
  }
  return ok;
}

bool Trash::HasItems() {
  std::error_code ec;
  // A folder that cannot be read yields the end iterator and so counts as empty.
  for (const auto& files : Folders())
    if (fs::directory_iterator(files, ec) != fs::directory_iterator()) return true;
  return false;
}

bool Trash::MoveToTrashRecordedAs(const std::string& path, const std::string& originalPath, std::string* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Fail(error, path, errno);
  const std::string abs = fs::absolute(path).lexically_normal().string();
  // This path is worked out as text alone, so nothing needs to exist under the original name any
  // more.
  const std::string original = fs::absolute(originalPath).lexically_normal().string();
  // The trash is chosen by where the item lies now, while its name and record come from the
  // original. With the home trash, /d/x.tmp put aside from /d/a.txt lands in files/a.txt and is
  // recorded as /d/a.txt.
  const std::string trash = TrashFor(abs);
  if (trash.empty() || !EnsureDir(trash + "/files") || !EnsureDir(trash + "/info")) {
    if (error) *error = "no trash can be used for " + abs;
    return false;
  }
  std::string name = fs::path(original).filename().string();
  if (name.empty()) name = "item";
  for (int n = 1; n < 10000; ++n) {
    const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    const std::string info = trash + "/info/" + candidate + ".trashinfo";
    int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Fail(error, info, errno);
    }
    std::string recorded = original;
    if (trash != HomeTrash()) {
      std::string top = fs::path(trash).parent_path().string();
      if (fs::path(top).filename().string() == ".Trash") top = fs::path(top).parent_path().string();
      // The record is relative to the top of the volume that holds path. An original outside that
      // volume would give a path that climbs out through leading .. parts.
      recorded = fs::path(original).lexically_relative(top).string();
    }
    const std::string text = "[Trash Info]\nPath=" + Encode(recorded) + "\nDeletionDate=" + Now() + "\n";
    bool wrote = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    wrote = ::fsync(fd) == 0 && wrote;
    ::close(fd);
    const std::string dest = trash + "/files/" + candidate;
    // As in MoveToTrash, the record must be complete before the rename, and a failure of either
    // step removes it.
    const int moved = wrote ? detail::RenameNoReplace(abs, dest) : EIO;
    if (moved != 0) {
      const int err = moved;
      ::unlink(info.c_str());
      return Fail(error, abs, err);
    }
    return true;
  }
  if (error) *error = "too many items of that name in the trash";
  return false;
}

}  // namespace platform
