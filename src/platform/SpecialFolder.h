#pragma once
// The folders the program keeps its files in and shows as shortcuts, found the way the
// freedesktop Base Directory and user-dirs rules say. A relative path in an XDG variable
// is ignored, as those rules require.
#include <string>
#include <vector>

#include "platform/FolderItem.h"

namespace platform {

class SpecialFolder {
 public:
  // $HOME (the password entry's home when HOME is unset).
  static FolderItem Home();
  // The settings folder: $XDG_CONFIG_HOME, else ~/.config; made (mode 0700) when missing.
  static FolderItem Preferences();
  // XDG_DESKTOP_DIR and XDG_DOCUMENTS_DIR from user-dirs.dirs in the settings folder,
  // else ~/Desktop and ~/Documents. They may not exist.
  static FolderItem Desktop();
  static FolderItem Documents();
  // The folder a user-dirs.dirs text gives `key` ("XDG_DESKTOP_DIR"), with "$HOME"
  // standing for `home`; "" when it gives none that is absolute.
  static std::string UserDirOf(const std::string& text, const std::string& key, const std::string& home);
  // The root of the file system holding the system.
  static FolderItem StartupVolume();
  // The desktop-entry folders in the order they are searched:
  // $XDG_DATA_HOME/applications (default ~/.local/share/applications), then
  // applications/ in each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
  static std::vector<FolderItem> ApplicationFolders();
  // The first of those folders (the user's own).
  static FolderItem Applications();
  // The first of the system's folders that exists (the programs every user has);
  // /usr/share/applications when none does.
  static FolderItem SystemApplications();
  // The program's temporary items: $XDG_CACHE_HOME/Tallowfen (default ~/.cache), made
  // with mode 0700 when missing; nil when it cannot be made.
  static FolderItem Temporary();
  // The program's own writable folder (error log, lock test): $XDG_STATE_HOME/Tallowfen
  // (default ~/.local/state), made with mode 0700 when missing; nil when it cannot be made.
  static FolderItem ApplicationData();
  // The folder that holds the running program's executable.
  static FolderItem ApplicationFolder();
  // The files folder of the user's home trash: $XDG_DATA_HOME/Trash/files. For showing
  // only: moving to the trash goes through the trash's own rules.
  static FolderItem Trash();
};

}  // namespace platform
