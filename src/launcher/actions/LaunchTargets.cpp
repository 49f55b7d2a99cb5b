#include "launcher/actions/LaunchTargets.h"

#include <cstdlib>

#include "launcher/actions/RunningPrograms.h"
#include "launcher/model/Prefs_Launcher.h"
#include "platform/LaunchServices.h"

namespace LaunchTargets {

namespace {

// Starts the application at `path` and remembers which processes it became, so that the
// entry is told apart from another one running the same program.
bool Start(const std::string& path, const std::vector<std::string>& documents, std::string* error) {
  std::vector<int64_t> pids;
  if (!platform::LaunchServices::LaunchApplication(path, documents, error, &pids)) return false;
  for (int64_t pid : pids) RunningPrograms::RecordLaunch(pid, path);
  return true;
}

}  // namespace

bool IsFileManagerEntry(const FileDict& entry) {
  return entry.LauncherType() == 6 && entry.ID() == Prefs::kFinderID;
}

bool OpenItem(const platform::FolderItem& file, std::string* error) {
  if (!file || !file.Exists()) {
    if (error) *error = "the file cannot be found";
    return false;
  }
  if (platform::LaunchServices::IsLaunchable(file.Path())) return Start(file.Path(), {}, error);
  return platform::LaunchServices::Open(file.Path(), error);
}

bool OpenFileManager(std::string* error) {
  const char* home = std::getenv("HOME");
  const std::string folder = home && *home ? home : "/";
  return platform::LaunchServices::OpenFolder(folder, error);
}

bool OpenDocumentWith(const platform::FolderItem& document, const platform::FolderItem& app, std::string* error) {
  if (!document || !document.Exists()) {
    if (error) *error = "the document cannot be found";
    return false;
  }
  if (app && app.Exists() && platform::LaunchServices::IsLaunchable(app.Path())) {
    std::string why;
    if (Start(app.Path(), {document.Path()}, &why)) return true;
    // A command line that would make the document's name code is not got round by
    // opening the document with something else: the user is told which one it was.
    if (platform::LaunchServices::RefusesCommandLine(app.Path())) {
      if (error) *error = why;
      return false;
    }
  }
  return platform::LaunchServices::OpenDocument(document.Path(), error);
}

bool OpenSettingsPanel(FileDict& panel, std::string* error) {
  const platform::FolderItem file = panel.GetFile();
  if (!file || !file.Exists() || !platform::LaunchServices::IsLaunchable(file.Path())) {
    if (error) *error = "the settings panel cannot be found";
    return false;
  }
  return Start(file.Path(), {}, error);
}

}  // namespace LaunchTargets
