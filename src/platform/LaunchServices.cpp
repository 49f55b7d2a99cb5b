/*
 * Finds the application for a MIME type, path or link and starts it detached, or hands the target
 * to the desktop's own opener. Lookups use a shared snapshot of installed entries and
 * mimeapps.list texts, gathered from the XDG folders in order of preference. Open tries a path as
 * something launchable, then as a folder, then as a document, and LaunchApplication turns a path
 * into argument vectors. Starts go through the current LaunchBackend, process-wide state that
 * SetBackend swaps. The system backend starts a desktop entry's command by a double fork and reads
 * the process id back over a pipe.
 */
#include "platform/LaunchServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/detail/InstalledApplications.h"
#include "platform/detail/Path.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// A variable that is set but empty counts as unset, so an empty XDG_DATA_DIRS still gives the
// fallback folders.
std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string Home() { return Env("HOME", ""); }

// Empty pieces are dropped: "a;;b;" split at ';' gives "a" and "b", so the trailing separator
// usual in mimeapps.list values adds no blank id.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) out.push_back(cur);
  return out;
}

// The user's folder comes first, and callers rely on that order for precedence.
std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs{Env("XDG_DATA_HOME", Home() + "/.local/share")};
  for (auto& d : Split(Env("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':')) dirs.push_back(d);
  return dirs;
}

std::vector<std::string> ConfigDirs() {
  std::vector<std::string> dirs{Env("XDG_CONFIG_HOME", Home() + "/.config")};
  for (auto& d : Split(Env("XDG_CONFIG_DIRS", "/etc/xdg"), ':')) dirs.push_back(d);
  return dirs;
}

// The regular-file test is needed because access() with X_OK also succeeds on a folder that may be
// searched. stat follows symbolic links, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The size test must come first: for a shorter string the subtraction would wrap round and compare
// would throw.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Lists the candidate paths without checking that they exist. With XDG_CURRENT_DESKTOP set to
// "ubuntu:GNOME", each config folder gives ubuntu-mimeapps.list, gnome-mimeapps.list and then
// mimeapps.list, so the desktop's own choices precede the general ones. The data folders follow,
// with the plain name only.
std::vector<std::string> MimeAppsFiles() {
  std::vector<std::string> files;
  std::string desktop = Env("XDG_CURRENT_DESKTOP", "");
  for (const auto& dir : ConfigDirs()) {
    for (const auto& d : Split(desktop, ':')) {
      std::string lower;
      for (char c : d) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      files.push_back(dir + "/" + lower + "-mimeapps.list");
    }
    files.push_back(dir + "/mimeapps.list");
  }
  for (const auto& dir : DataDirs()) files.push_back(dir + "/applications/mimeapps.list");
  return files;
}

}  // namespace

std::vector<std::string> LaunchServices::ApplicationFolders() {
  std::vector<std::string> out;
  for (const auto& d : DataDirs()) out.push_back(d + "/applications");
  return out;
}

namespace {

// The installed entries and mimeapps.list texts, as of the last change.
std::shared_ptr<const detail::InstalledApplications> Installed() {
  return detail::Installed({LaunchServices::ApplicationFolders(), MimeAppsFiles()});
}

// Gives a copy, so the entry stays valid after the snapshot it was found in is released. Ids come
// from mimeapps.list texts as well as from callers; an empty one, or one shaped like a path,
// counts as not installed.
std::optional<DesktopEntry> EntryWithId(const detail::InstalledApplications& installed, const std::string& desktopId) {
  if (desktopId.empty() || desktopId.find("..") != std::string::npos || desktopId[0] == '/') return std::nullopt;
  // "kde-konsole.desktop" names kde/konsole.desktop too: the ids are made that way.
  auto it = installed.byId.find(desktopId);
  return it == installed.byId.end() ? std::nullopt : std::optional<DesktopEntry>(it->second);
}

}  // namespace

std::optional<DesktopEntry> LaunchServices::FindEntry(const std::string& desktopId) {
  // The temporary snapshot lives until the end of this statement, long enough for the entry to be
  // copied out.
  return EntryWithId(*Installed(), desktopId);
}

std::vector<DesktopEntry> LaunchServices::AllApplications() { return Installed()->shown; }

// Only the first line for the type inside the group counts, even if its value is empty; later
// lines for it are ignored. "text/plain = a.desktop;b.desktop;" gives "a.desktop" and "b.desktop".
// Types are compared exactly, so a wildcard key matches nothing but itself.
std::vector<std::string> LaunchServices::MimeAppsEntries(const std::string& text, const std::string& group,
                                                         const std::string& mimeType) {
  std::istringstream in(text);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      // A header of another group switches matching off again, so the same type listed there is
      // not picked up.
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup) continue;
    // Key files allow blanks around the "=".
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    if (key != mimeType) continue;
    const size_t valueStart = line.find_first_not_of(" \t", eq + 1);
    return valueStart == std::string::npos ? std::vector<std::string>() : Split(line.substr(valueStart), ';');
  }
  return {};
}

// The group is the outer loop, so a default named in any of the texts beats an added association
// in all of them. Ids that are not installed are skipped and the search goes on. Only when no text
// yields an entry does the first shown application that lists the type win.
std::optional<DesktopEntry> LaunchServices::DefaultFor(const std::string& mimeType) {
  // Holding the snapshot here keeps the texts and the entries from the same moment, and alive,
  // through all the loops.
  const auto installed = Installed();
  for (const char* group : {"Default Applications", "Added Associations"})
    for (const auto& text : installed->mimeAppsTexts)
      for (const auto& id : MimeAppsEntries(text, group, mimeType))
        if (auto e = EntryWithId(*installed, id)) return e;
  for (const auto& e : installed->shown)
    for (const auto& t : e.MimeTypes())
      if (t == mimeType) return e;
  return std::nullopt;
}

std::string LaunchServices::MimeTypeOf(const std::string& path) {
  // Kept between calls so that the database object is not set up again for each file.
  static QMimeDatabase db;
  return db.mimeTypeForFile(QString::fromLocal8Bit(path.c_str())).name().toStdString();
}

namespace {

// Starts `argv` detached (in a session of its own, not our child), telling it the desktop
// entry it comes from as desktop launchers do: GIO_LAUNCHED_DESKTOP_FILE, and in
// GIO_LAUNCHED_DESKTOP_FILE_PID its own process id, which only the started process knows
// before it runs. Between fork and exec only async-signal-safe calls are made: every
// string is made before. The started process's id, or 0 when it could not start.
int64_t SpawnDetachedFrom(const std::vector<std::string>& argv, const std::string& workingFolder,
                          const std::string& desktopFile) {
  // execve does no PATH search, so a bare name is resolved here, before the fork, where allocating
  // is still allowed. The process still gets argv[0] as it was given.
  std::string program = argv[0];
  if (program.find('/') == std::string::npos) {
    program = QStandardPaths::findExecutable(QString::fromLocal8Bit(program.c_str())).toLocal8Bit().toStdString();
    if (program.empty()) return 0;
  }
  std::vector<char*> args;
  std::vector<std::string> argStore(argv);
  for (auto& a : argStore) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> envStore;
  // The 25 characters compared are the prefix that both variables share, so values inherited from
  // our own launcher are dropped and cannot appear beside the new ones.
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "GIO_LAUNCHED_DESKTOP_FILE", 25) != 0) envStore.emplace_back(*e);
  envStore.push_back("GIO_LAUNCHED_DESKTOP_FILE=" + desktopFile);
  const std::string pidName = "GIO_LAUNCHED_DESKTOP_FILE_PID=";
  // Room for up to 19 digits and the closing NUL. The started process fills it in place, since it
  // may not allocate after the fork.
  envStore.push_back(pidName + std::string(20, '\0'));
  std::vector<char*> env;
  // Pointers are taken only once envStore is complete, because a later push_back could move the
  // strings and leave them dangling.
  for (auto& e : envStore) env.push_back(e.data());
  env.push_back(nullptr);
  char* pidDigits = envStore.back().data() + pidName.size();
  const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();

  int report[2];
  // Close-on-exec makes a successful execve close the write end, which is how the parent learns of
  // success. It also keeps the pipe out of the started program.
  if (::pipe2(report, O_CLOEXEC) != 0) return 0;
  const pid_t middle = ::fork();
  if (middle < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return 0;
  }
  if (middle == 0) {
    ::close(report[0]);
    ::setsid();
    // The second fork lets the middle process exit at once, so the program is no child of ours and
    // leaves us no zombie. Not being the session leader, it also cannot gain a controlling
    // terminal by opening one.
    const pid_t child = ::fork();
    if (child != 0) ::_exit(child < 0 ? 1 : 0);
    pid_t self = ::getpid();
    char digits[20];
    int n = 0;
    // The digits come out lowest first and are then copied in reverse: 4071 is collected as 1, 7,
    // 0, 4. This is done by hand because the printf family is not async-signal-safe.
    do {
      digits[n++] = static_cast<char>('0' + self % 10);
      self /= 10;
    } while (self > 0 && n < 19);
    for (int i = 0; i < n; ++i) pidDigits[i] = digits[n - 1 - i];
    pidDigits[n] = '\0';
    // The id is sent before the exec, which keeps the process id, so it is also the id of the
    // program that then runs.
    const pid_t me = ::getpid();
    if (::write(report[1], &me, sizeof me) != static_cast<ssize_t>(sizeof me)) ::_exit(127);
    if (folder && ::chdir(folder) != 0) ::_exit(127);
    ::execve(program.c_str(), args.data(), env.data());
    const int failed = errno;
    (void)!::write(report[1], &failed, sizeof failed);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  // Reaps the middle process, which exits right after its fork, so the wait is short. A signal may
  // interrupt the call, hence the loop.
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  pid_t started = 0;
  int failed = 0;
  // Our copy of the write end had to be closed first, or a read could wait for ever. If the second
  // fork failed, nothing was written and this read meets the end of the pipe, giving 0.
  ssize_t got = ::read(report[0], &started, sizeof started);
  // After the id, a number only when exec failed; the pipe closes with the exec.
  const bool execFailed = got == static_cast<ssize_t>(sizeof started) &&
                          ::read(report[0], &failed, sizeof failed) == static_cast<ssize_t>(sizeof failed);
  ::close(report[0]);
  if (got != static_cast<ssize_t>(sizeof started) || execFailed) return 0;
  return started;
}

// Expects argv to hold a non-empty program name, since argv[0] is read unchecked; LaunchServices
// tests this before each call that starts a program.
class SystemBackend final : public LaunchBackend {
 public:
  bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder,
                     std::string* error) override {
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i) args << QString::fromLocal8Bit(argv[i].c_str());
    qint64 pid = 0;
    bool ok = QProcess::startDetached(QString::fromLocal8Bit(argv[0].c_str()), args,
                                      QString::fromLocal8Bit(workingFolder.c_str()), &pid);
    if (!ok && error) *error = "could not start " + argv[0];
    return ok;
  }
  bool StartDetachedFrom(const std::vector<std::string>& argv, const std::string& workingFolder,
                         const std::string& desktopFile, int64_t* pid, std::string* error) override {
    if (pid) *pid = 0;
    // Without a desktop entry there is nothing to tell the process, so the plain start is used and
    // the id stays 0.
    if (desktopFile.empty()) return StartDetached(argv, workingFolder, error);
    const int64_t started = SpawnDetachedFrom(argv, workingFolder, desktopFile);
    if (started <= 0) {
      if (error) *error = "could not start " + argv[0];
      return false;
    }
    if (pid) *pid = started;
    return true;
  }
  bool OpenWithDesktop(const std::string& target, bool isFile, std::string* error) override {
    // A path is taken in the local 8-bit encoding, a link as UTF-8 and parsed strictly, so a
    // malformed link is reported as an error instead of being repaired.
    const QUrl url = isFile ? QUrl::fromLocalFile(QString::fromLocal8Bit(target.c_str()))
                            : QUrl(QString::fromStdString(target), QUrl::StrictMode);
    bool ok = url.isValid() && QDesktopServices::openUrl(url);
    if (!ok && error) *error = "the desktop has no handler for " + target;
    return ok;
  }
};

// Returns a reference to the pointer itself, so SetBackend can assign through it. Null stands for
// the system backend.
LaunchBackend*& CurrentBackend() {
  static LaunchBackend* backend = nullptr;
  return backend;
}

// Types that are programs: opening one as a document must not run it.
bool IsProgramType(const std::string& mime) {
  static const char* const kinds[] = {"application/x-executable", "application/x-sharedlib",
                                      "application/x-pie-executable", "application/x-shellscript",
                                      "application/x-desktop", "application/x-appimage",
                                      "application/vnd.appimage", "application/x-ms-dos-executable",
                                      "application/x-msdownload", "application/x-elf"};
  for (const char* k : kinds)
    if (mime == k) return true;
  return false;
}

}  // namespace

LaunchBackend& LaunchServices::Backend() {
  static SystemBackend system;
  LaunchBackend* b = CurrentBackend();
  return b ? *b : system;
}

void LaunchServices::SetBackend(LaunchBackend* backend) { CurrentBackend() = backend; }

bool LaunchServices::StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder,
                                   std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "nothing to start";
    return false;
  }
  return Backend().StartDetached(argv, workingFolder, error);
}

// Mirrors the cases of LaunchApplication. A ".desktop" name is judged by its entry's type alone,
// not by the executable bit, so an entry of another type is not launchable.
bool LaunchServices::IsLaunchable(const std::string& path) {
  if (EndsWith(path, ".desktop")) {
    auto entry = DesktopEntry::Load(path);
    return entry && entry->Type() == "Application";
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return IsExecutableFile(path + "/AppRun");
  return IsExecutableFile(path);
}

bool LaunchServices::OpenFolder(const std::string& path, std::string* error) {
  if (auto handler = DefaultFor("inode/directory")) {
    // The handler's message is kept from the caller, because the desktop's opener is tried next
    // and reports its own failure.
    std::string ignored;
    if (LaunchApplication(handler->Path(), {path}, &ignored)) return true;
  }
  return Backend().OpenWithDesktop(path, true, error);
}

bool LaunchServices::Open(const std::string& path, std::string* error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = path + " does not exist";
    return false;
  }
  // This test precedes the folder test because an AppDir is a folder too and should be started,
  // not shown in the file manager.
  if (IsLaunchable(path)) return LaunchApplication(path, {}, error);
  if (S_ISDIR(st.st_mode)) return OpenFolder(path, error);
  return OpenDocument(path, error);
}

bool LaunchServices::LaunchApplication(const std::string& path, const std::vector<std::string>& documents,
                                       std::string* error, std::vector<int64_t>* pids) {
  // Each start below goes through this check, so the backend is not handed an empty command. The
  // entry path is empty for an AppDir or a plain program, and the system backend then reports the
  // id 0.
  auto start = [&](const std::vector<std::string>& argv, const std::string& folder, const std::string& entry) {
    if (argv.empty() || argv[0].empty()) {
      if (error) *error = "nothing to start";
      return false;
    }
    int64_t pid = 0;
    if (!Backend().StartDetachedFrom(argv, folder, entry, &pid, error)) return false;
    if (pids) pids->push_back(pid);
    return true;
  };
  if (EndsWith(path, ".desktop")) {
    auto entry = DesktopEntry::Load(path);
    if (!entry || entry->Type() != "Application") {
      if (error) *error = path + " is not an application entry";
      return false;
    }
    // Checked before the commands are built, so a refused Exec line starts nothing. An entry
    // without a name is shown by its file name in the message.
    if (entry->Refused()) {
      if (error) {
        const std::string name = entry->Name().empty() ? fs::path(path).filename().string() : entry->Name();
        *error = "the command line of the application \"" + name + "\" cannot be used safely" +
                 (documents.empty() ? std::string() : documents.size() == 1 ? " for this document" : " for these documents");
      }
      return false;
    }
    auto commands = entry->Commands(documents);
    if (commands.empty()) {
      if (error) *error = path + " has no usable Exec line";
      return false;
    }
    // One entry can yield several commands. They start in order, and the first failure ends the
    // loop.
    for (const auto& cmd : commands)
      if (!start(cmd, entry->WorkingFolder(), path)) return false;
    return true;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && IsExecutableFile(path + "/AppRun")) {
    std::vector<std::string> argv{path + "/AppRun"};
    argv.insert(argv.end(), documents.begin(), documents.end());
    return start(argv, path, {});
  }
  if (IsExecutableFile(path)) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), documents.begin(), documents.end());
    return start(argv, fs::path(path).parent_path().string(), {});
  }
  if (error) *error = path + " is not an application";
  return false;
}

// Tests the type before the refusal, as LaunchApplication does, so a caller can tell beforehand
// that it would refuse. Paths without the ".desktop" suffix have no Exec line and give false.
bool LaunchServices::RefusesCommandLine(const std::string& path) {
  if (!EndsWith(path, ".desktop")) return false;
  const auto entry = DesktopEntry::Load(path);
  return entry && entry->Type() == "Application" && entry->Refused();
}

bool LaunchServices::OpenDocument(const std::string& path, std::string* error) {
  const std::string mime = MimeTypeOf(path);
  // An application registered for the type comes first, even for program files: a shell script
  // with an editor as its default opens there as text.
  if (auto app = DefaultFor(mime)) return LaunchApplication(app->Path(), {path}, error);
  // The desktop's generic opener may run a program it is handed; a program is not a
  // document, so without an application for its type nothing is done.
  if (IsProgramType(mime) || EndsWith(path, ".desktop") || IsExecutableFile(path)) {
    if (error) *error = path + " is a program and is not run as a document";
    return false;
  }
  return Backend().OpenWithDesktop(path, true, error);
}

bool LaunchServices::IsOpenableURL(const std::string& url) {
  QUrl u(QString::fromStdString(url), QUrl::StrictMode);
  QString scheme = u.scheme().toLower();
  return u.isValid() && (((scheme == "http" || scheme == "https") && !u.host().isEmpty()) || scheme == "mailto");
}

bool LaunchServices::OpenURL(const std::string& url, const std::string& browserEntry, std::string* error) {
  // Checked before both routes, so the chosen browser is held to the same schemes as the desktop's
  // handler.
  if (!IsOpenableURL(url)) {
    if (error) *error = "only web and mail links are opened";
    return false;
  }
  if (!browserEntry.empty() && LaunchApplication(browserEntry, {url}, error)) return true;
  // The chosen application cannot be started: the desktop's handler of the scheme.
  return Backend().OpenWithDesktop(url, false, error);
}

}  // namespace platform
