#include "platform/detail/InstalledApplications.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/detail/Path.h"

namespace platform::detail {

namespace {

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a watched folder is watched for.
struct Interest {
  // An applications folder or one of its sub-folders: its entries, its sub-folders and
  // its mimeapps.list.
  bool tree = false;
  // Only these names in it (a mimeapps.list, the next folder on the way to a missing one).
  std::set<std::string> names;
};

class Watch {
 public:
  ~Watch() { Close(); }

  // A new, empty watch; false when none can be made.
  bool Open() {
    Close();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return fd_ >= 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    interests_.clear();
  }
  bool IsOpen() const { return fd_ >= 0; }

  // Watches the applications folder `folder` itself (not what is below it).
  void Tree(const std::string& folder) {
    if (Add(folder)) interests_[lastWd_].tree = true;
  }
  // Watches `file`'s folder for `file`, or the way to that folder while it is missing.
  void File(const std::string& file) {
    const std::string folder = ParentPath(file);
    const auto parts = PathComponents(file);
    if (parts.empty()) return;
    if (IsFolder(folder)) {
      if (Add(folder)) interests_[lastWd_].names.insert(parts.back());
      return;
    }
    Missing(folder);
  }
  // Watches the nearest existing folder above `folder` for the next one on the way down.
  void Missing(const std::string& folder) {
    std::string below = folder;
    std::string above = ParentPath(below);
    while (above != below && !IsFolder(above)) {
      below = above;
      above = ParentPath(below);
    }
    const auto parts = PathComponents(below);
    if (above == below || parts.empty()) return;
    if (Add(above)) interests_[lastWd_].names.insert(parts.back());
  }

  // Takes what the kernel has reported; whether any of it matters. A watch that cannot be
  // read, or whose queue ran over, says yes.
  bool Changed() {
    if (fd_ < 0) return true;
    bool changed = false;
    alignas(struct inotify_event) char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (errno != EAGAIN) changed = true;
        break;
      }
      if (n == 0) break;
      for (ssize_t off = 0; off < n;) {
        const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + off);
        off += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
        changed = changed || Matters(*ev);
      }
    }
    return changed;
  }

 private:
  bool Add(const std::string& folder) {
    if (fd_ < 0) return false;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kWatchMask);
    if (wd < 0) return false;
    lastWd_ = wd;
    return true;
  }

  bool Matters(const struct inotify_event& ev) const {
    if (ev.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) return true;
    auto it = interests_.find(ev.wd);
    if (it == interests_.end() || ev.len == 0) return false;
    const std::string name(ev.name);
    if (it->second.names.count(name)) return true;
    if (!it->second.tree) return false;
    return (ev.mask & IN_ISDIR) || name.ends_with(".desktop") || name.ends_with("mimeapps.list");
  }

  int fd_ = -1;
  int lastWd_ = -1;
  std::map<int, Interest> interests_;
};

// Reads `folder` (a sub-folder `relative` of the applications folder `root`) and what is
// below it into `out`, watching each folder before it is listed, so that a change made
// while it is read is reported.
void ReadTree(const std::string& root, const std::string& relative, Watch& watch, std::set<std::string>& seen,
              InstalledApplications& out) {
  const std::string folder = relative.empty() ? root : JoinPath(root, relative);
  watch.Tree(folder);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::pair<std::string, bool>> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isFolder = ::lstat(JoinPath(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    names.emplace_back(name, isFolder);
  }
  ::closedir(dir);
  for (const auto& [name, isFolder] : names) {
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    if (isFolder) {
      ReadTree(root, rel, watch, seen, out);
      continue;
    }
    if (!name.ends_with(".desktop")) continue;
    std::string id = rel;
    for (char& c : id)
      if (c == '/') c = '-';
    const bool first = seen.insert(id).second;  // the user's entry hides the system's
    auto entry = DesktopEntry::Load(JoinPath(folder, name));
    if (!entry) continue;
    out.byId.emplace(id, *entry);
    if (first && entry->ShownInMenus()) out.shown.push_back(std::move(*entry));
  }
}

std::shared_ptr<const InstalledApplications> Read(const InstalledPlaces& places, Watch& watch) {
  auto out = std::make_shared<InstalledApplications>();
  out->places = places;
  watch.Open();
  std::set<std::string> seen;
  for (const std::string& folder : places.applicationFolders) {
    if (IsFolder(folder))
      ReadTree(folder, "", watch, seen, *out);
    else
      watch.Missing(folder);
  }
  for (const std::string& file : places.mimeAppsFiles) {
    watch.File(file);
    out->mimeAppsTexts.push_back(ReadWholeFile(file, kListFileCap).value_or(""));
  }
  return out;
}

}  // namespace

std::shared_ptr<const InstalledApplications> Installed(const InstalledPlaces& places) {
  static std::mutex mutex;
  static Watch watch;
  static std::shared_ptr<const InstalledApplications> current;
  std::lock_guard<std::mutex> lock(mutex);
  // Changed() is asked first, so that what it takes from the kernel is not left to count
  // against the next reading.
  const bool changed = watch.Changed();
  if (!current || changed || !watch.IsOpen() || !(current->places == places))
    current = Read(places, watch);
  return current;
}

}  // namespace platform::detail
