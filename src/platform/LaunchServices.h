#pragma once
// Starting applications and opening documents and links the way the desktop does:
// desktop entries found through the XDG data folders, default handlers from
// mimeapps.list, commands built from an entry's Exec line as an argument vector and
// started detached. No command line is ever handed to a shell.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopEntry.h"

namespace platform {

// What LaunchServices finally asks of the system: start an argument vector detached, or
// hand a file or link to the desktop's default handler. Tests put a recorder in its place.
class LaunchBackend {
 public:
  virtual ~LaunchBackend() = default;
  // Starts `argv` detached from us, in `workingFolder` when given.
  virtual bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder,
                             std::string* error) = 0;
  // Opens a local file (`isFile`, a path) or a link with the desktop's default handler.
  virtual bool OpenWithDesktop(const std::string& target, bool isFile, std::string* error) = 0;
  // As StartDetached, for a program started from the desktop entry at `desktopFile` (or
  // none): the process is told the entry it came from, as desktop launchers tell it
  // (GIO_LAUNCHED_DESKTOP_FILE and GIO_LAUNCHED_DESKTOP_FILE_PID), and `pid` gets its
  // process id, 0 when it cannot be known.
  virtual bool StartDetachedFrom(const std::vector<std::string>& argv, const std::string& workingFolder,
                                 const std::string& desktopFile, int64_t* pid, std::string* error) {
    (void)desktopFile;
    if (pid) *pid = 0;
    return StartDetached(argv, workingFolder, error);
  }
};

class LaunchServices {
 public:
  // The backend in use; the system's unless a test set its own.
  static LaunchBackend& Backend();
  // Puts `backend` in place (not owned; nullptr puts the system's back).
  static void SetBackend(LaunchBackend* backend);

  // The folders holding desktop entries, the user's first.
  static std::vector<std::string> ApplicationFolders();
  // The installed entries and the mimeapps.list files are read once and kept until the
  // folders that hold them change (an inotify watch): the three calls below read no file
  // while nothing was installed, removed or rewritten.
  // The desktop entry with this id ("org.gnome.Nautilus.desktop"), if installed.
  static std::optional<DesktopEntry> FindEntry(const std::string& desktopId);
  // Every installed application entry shown in menus (one per id, the user's first).
  static std::vector<DesktopEntry> AllApplications();
  // The entry that opens documents of `mimeType` by default (mimeapps.list, then any
  // entry that lists the type).
  static std::optional<DesktopEntry> DefaultFor(const std::string& mimeType);
  // The desktop ids that a mimeapps.list text gives `mimeType` in `group` ("Default
  // Applications", "Added Associations"), in order.
  static std::vector<std::string> MimeAppsEntries(const std::string& text, const std::string& group,
                                                  const std::string& mimeType);
  // The MIME type of a file, by content and name.
  static std::string MimeTypeOf(const std::string& path);

  // Starts what `path` names: a desktop entry, an AppImage or other executable file, or
  // an AppDir (its AppRun). `documents` are handed to it. False with `error` set when
  // nothing could be started.
  // `pids`, when given, gets the id of each process started (0 for one not known).
  static bool LaunchApplication(const std::string& path, const std::vector<std::string>& documents = {},
                                std::string* error = nullptr, std::vector<int64_t>* pids = nullptr);
  // Whether `path` is a desktop entry of an application whose Exec line is refused
  // (DesktopEntry::Refused): LaunchApplication starts nothing for it and says why.
  static bool RefusesCommandLine(const std::string& path);
  // Opens `documents` with the application at `appPath`.
  static bool OpenWith(const std::string& appPath, const std::vector<std::string>& documents,
                       std::string* error = nullptr) {
    return LaunchApplication(appPath, documents, error);
  }
  // Opens a document with its default application. A document is never run: a program
  // file or desktop entry with no application that opens its type is refused.
  static bool OpenDocument(const std::string& path, std::string* error = nullptr);
  // Opens `path` as the desktop would when it is double-clicked: an application is
  // started, a folder goes to the default folder handler, anything else is a document.
  static bool Open(const std::string& path, std::string* error = nullptr);
  // Opens a folder with the desktop's default folder handler (the file manager).
  static bool OpenFolder(const std::string& path, std::string* error = nullptr);
  // Whether `path` is something LaunchApplication starts (a desktop entry of an
  // application, an AppDir, an executable regular file).
  static bool IsLaunchable(const std::string& path);
  // Opens a web or mail link with `browserEntry` (a desktop entry or a program) as one
  // argument or, when that is empty, with the desktop's handler of the link's scheme.
  // Only http, https and mailto links are opened.
  static bool OpenURL(const std::string& url, const std::string& browserEntry = {},
                      std::string* error = nullptr);
  static bool IsOpenableURL(const std::string& url);

  // Starts `argv` detached from us, in `workingFolder` when given (through the backend).
  static bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder,
                            std::string* error);
};

}  // namespace platform
