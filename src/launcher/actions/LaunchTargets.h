#pragma once
// What launching each kind of launcher entry means on this desktop, apart from the
// window: an application's file is started, a document opens with its application (or,
// when that cannot be started, with the desktop's default one, unless the application's
// command line was refused; a document is never run as a program), a settings panel's desktop entry is started, and the file manager entry
// opens the home folder with the desktop's folder handler. All of it goes through the
// platform's launch services, which build argument vectors: no shell line is ever made.
#include <string>

#include "launcher/model/FileDict.h"
#include "platform/FolderItem.h"

namespace LaunchTargets {

// The file manager entry: recognised by its kind and ID, never by its name.
bool IsFileManagerEntry(const FileDict& entry);

// Opens `file` as the desktop would (an application starts, a folder opens in the file
// manager, anything else opens as a document). False when nothing was started.
bool OpenItem(const platform::FolderItem& file, std::string* error = nullptr);

// Opens the home folder with the desktop's default folder handler.
bool OpenFileManager(std::string* error = nullptr);

// Opens `document` with the application `app`; falls back to the document's default
// application when `app` cannot start, but not when its command line is refused (one
// that could make the name code): then nothing is opened and `error` says so. False when
// nothing opened it.
bool OpenDocumentWith(const platform::FolderItem& document, const platform::FolderItem& app,
                      std::string* error = nullptr);

// Starts the settings panel a document entry of the settings application stands for (its
// file is the panel's desktop entry). False when the panel cannot be started.
bool OpenSettingsPanel(FileDict& panel, std::string* error = nullptr);

}  // namespace LaunchTargets
