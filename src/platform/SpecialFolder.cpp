/*
 * Finds the user's and the system's standard folders from the XDG environment variables, the
 * user-dirs.dirs file and fixed fallbacks below the home folder. XdgDir settles the base folders,
 * and UserDir looks up the desktop and documents folders in the settings file. The program's own
 * cache and state folders, and a missing settings folder, are created on request, so those calls
 * can change the disk. Nothing is cached, so a changed environment shows at the next call.
 */
#include "platform/SpecialFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/detail/Path.h"

namespace platform {
namespace {

const char* const kProgramFolder = "Tallowfen";

// An absolute path from the environment; nothing for an unset, empty or relative one.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// Tries HOME, then the password database, then "/", so the result is never empty and can be used
// as a prefix.
std::string HomePath() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

// With XDG_CACHE_HOME unset and the home folder /home/u, the fallback ".cache" gives
// /home/u/.cache.
std::string XdgDir(const char* variable, const char* fallbackBelowHome) {
  std::string dir = AbsoluteEnv(variable);
  return dir.empty() ? HomePath() + "/" + fallbackBelowHome : dir;
}

FolderItem UserDir(const std::string& key, const char* fallbackBelowHome) {
  const std::string found = SpecialFolder::UserDirOf(
      detail::ReadWholeFile(XdgDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs", detail::kSmallTextFileCap).value_or(""), key, HomePath());
  return FolderItem(found.empty() ? HomePath() + "/" + fallbackBelowHome : found);
}

// Makes every missing folder on the way user-only, as the base-directory rules ask for
// the XDG folders themselves.
FolderItem PrivateFolder(const std::string& path) {
  // Starts behind the leading slash: for /home/u/.cache/x it tries /home, /home/u and
  // /home/u/.cache. Results are ignored because folders that exist fail as expected; a real
  // failure shows at the last mkdir.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // EEXIST is also given for a plain file, so check that a folder is there.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return FolderItem(path);
}

}  // namespace

namespace {

// One value of user-dirs.dirs: "$HOME/Name" or "/absolute", with backslash escapes.
std::string UserDirValue(const std::string& raw, const std::string& home) {
  // Anything not wholly in double quotes gives nothing, including a value with blanks after the
  // closing quote.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return {};
  std::string inner = raw.substr(1, raw.size() - 2);
  std::string value;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    value += inner[i];
  }
  // $HOME must be the whole first component: with home /home/u, "$HOME/Docs" gives /home/u/Docs,
  // while "$HOMES/Docs" fails here and then as a relative path.
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
    return home + value.substr(5);
  return value.empty() || value[0] != '/' ? std::string() : value;
}

}  // namespace

std::string SpecialFolder::UserDirOf(const std::string& text, const std::string& key, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // The "=" is part of the comparison, so a longer name that begins with the key does not match.
    if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
    std::string value = UserDirValue(line.substr(start + key.size() + 1), home);
    // The last usable line wins; a malformed later one does not undo an earlier value.
    if (!value.empty()) found = value;
  }
  return found;
}

FolderItem SpecialFolder::Home() { return FolderItem(HomePath()); }

// A new user may have no settings folder yet; it is made user-only, as the base-directory
// rules ask. A folder that exists keeps its mode.
FolderItem SpecialFolder::Preferences() {
  const std::string path = XdgDir("XDG_CONFIG_HOME", ".config");
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return FolderItem(path);
  FolderItem made = PrivateFolder(path);
  // When the folder cannot be made, its path is still returned, so the result is not nil for that
  // reason.
  return made.IsNil() ? FolderItem(path) : made;
}

FolderItem SpecialFolder::Desktop() { return UserDir("XDG_DESKTOP_DIR", "Desktop"); }

FolderItem SpecialFolder::Documents() { return UserDir("XDG_DOCUMENTS_DIR", "Documents"); }

FolderItem SpecialFolder::StartupVolume() { return FolderItem("/"); }

std::vector<FolderItem> SpecialFolder::ApplicationFolders() {
  // The user's folder always comes first, so the list is never empty; Applications and
  // SystemApplications depend on this position.
  std::vector<FolderItem> folders{FolderItem(XdgDir("XDG_DATA_HOME", ".local/share") + "/applications")};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  // Empty and relative entries are skipped and repeats dropped: "/a::b:/a" adds only
  // /a/applications. The last entry ends at the text's size, and start then passes it and stops
  // the loop.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      FolderItem folder(dir + "/applications");
      bool seen = false;
      for (const FolderItem& f : folders) seen = seen || f == folder;
      if (!seen) folders.push_back(folder);
    }
    start = end + 1;
  }
  return folders;
}

FolderItem SpecialFolder::Applications() { return ApplicationFolders().front(); }

FolderItem SpecialFolder::SystemApplications() {
  std::vector<FolderItem> folders = ApplicationFolders();
  // Skips the user's own folder at index 0 and takes the first system folder that exists.
  for (size_t i = 1; i < folders.size(); ++i)
    if (folders[i].Directory()) return folders[i];
  return FolderItem("/usr/share/applications");
}

FolderItem SpecialFolder::Temporary() {
  return PrivateFolder(XdgDir("XDG_CACHE_HOME", ".cache") + "/" + kProgramFolder);
}

FolderItem SpecialFolder::ApplicationData() {
  return PrivateFolder(XdgDir("XDG_STATE_HOME", ".local/state") + "/" + kProgramFolder);
}

FolderItem SpecialFolder::ApplicationFolder() {
  // On Linux this link leads to the running executable, however the program was started.
  FolderItem exe = FolderItem("/proc/self/exe").Resolved();
  return exe.IsNil() ? FolderItem() : exe.Parent();
}

FolderItem SpecialFolder::Trash() {
  return FolderItem(XdgDir("XDG_DATA_HOME", ".local/share") + "/Trash/files");
}

}  // namespace platform
