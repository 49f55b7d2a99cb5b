#pragma once
// The launcher's two stores and the launcher list file "Tallowfen Launchers" in the
// Preferences folder. The file is read once, behind the splash window, and rewritten
// whole from the stores. It is only ever rewritten from stores that the read filled
// completely: after a read that failed, was stopped or never ran, the file stays as it is.
#include <cstdint>
#include <map>

#include "launcher/model/FileDict.h"
#include "launcher/model/FolderArray.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

namespace Prefs {

using LaunchAppsDict = std::map<int32_t, platform::Ref<FileDict>>;
using LauncherSetsDict = std::map<int32_t, platform::Ref<FolderArray>>;

// Entry ID to entry, and set ID to set; nil until the application opens.
extern platform::Ref<LaunchAppsDict> LaunchApps;
extern platform::Ref<LauncherSetsDict> LauncherSetDict;
// The file could not be parsed; never cleared.
extern bool LaunchersReadError;
// The read went through the whole file (or made a new, empty one).
extern bool LaunchersReadDone;

// Makes both stores new and empty and installs the Finder entry's maker.
void MakeLauncherStores();
// The file's item (which need not exist), or nil after telling the user that the
// Preferences folder cannot be reached.
platform::FolderItem GetLauncherPrefsFile();
// Reads the file into the stores; False when it could not be read. Runs on the reader
// thread: windows and stores are touched on the GUI thread only.
bool ReadLauncherPrefs();
// Rewrites the file from the stores; nothing while quitting, after a read error, or
// while the read has not finished.
void WriteLauncherPrefs();

}  // namespace Prefs
