// The menu commands that belong to no window, and the application's share of the menu
// refresh.
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/BMenu.h"
#include "core/Guard.h"
#include "core/ScriptBridge.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "finder/FindFilesWin.h"
#include "launcher/window/Launcher.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "platform/Trash.h"
#include "settings_online/prefsWin.h"
#include "widgets/About.h"

void App::_ApplicationAddMenuHandlers() {
  MenuHandler.Add("FileOpen", [this] { return _FileOpen_Action(); });
  MenuHandler.Add("FileOpenLauncher", [this] { return _FileOpenLauncher_Action(); });
  MenuHandler.Add("AppleTallowfenPreferences", [this] { return _AppleTallowfenPreferences_Action(); });
  MenuHandler.Add("EditAboutTallowfen", [this] { return _EditAboutTallowfen_Action(); });
  MenuHandler.Add("FileQuit", [this] { return _FileQuit_Action(); });
  MenuHandler.Add("EditCheckforlatestversion", [this] { return _EditCheckforlatestversion_Action(); });
  MenuHandler.Add("FileFindFiles", [this] { return _FileFindFiles_Action(); });
  MenuHandler.Add("FileEmptyTrash", [this] { return _FileEmptyTrash_Action(); });
}

bool App::_FileOpen_Action() {
  BrowserWin()->Show();
  return false;
}

bool App::_FileOpenLauncher_Action() {
  // Shown and in front means active, so that the keys go to it at once.
  Launcher()->Show();
  Launcher()->Activate();
  return false;
}

// The browser and the launcher answer this first with their own page when in front.
bool App::_AppleTallowfenPreferences_Action() {
  prefsWin()->init(0);
  return false;
}

bool App::_EditAboutTallowfen_Action() {
  About()->Init();
  return false;
}

bool App::_EditCheckforlatestversion_Action() {
  CheckForNewVersion();
  return false;
}

// The finder is modal: this returns when it closes.
bool App::_FileFindFiles_Action() {
  FindFilesWin()->ShowModal();
  return false;
}

// Asks nothing: the command itself is the confirmation. What would not go stays in the
// Trash, restorable, and the user is told which items those are.
bool App::_FileEmptyTrash_Action() {
  std::vector<std::string> notRemoved;
  if (!platform::Trash::Empty(nullptr, &notRemoved) && !notRemoved.empty()) {
    const std::string eol(platform::EndOfLine);
    std::string text = "Some items could not be removed from the Trash:" + eol + eol;
    for (size_t i = 0; i < notRemoved.size(); ++i) text += (i ? eol : "") + platform::FolderItem(notRemoved[i]).DisplayName();
    TLFAlertAskConfirmMethods::myAlert(text, false);
  }
  return true;
}

// Declining the Quit command lets the menu bar carry out the quit, which ends in Close.
bool App::_FileQuit_Action() { return false; }

void App::Event_EnableMenuItems() {
  Reported("App.EnableMenuItems", [this] {
    if (!MenuBar) return;  // before the bar is set there is nothing to enable
    // The browser is asked only while it is open, so the refresh never makes one.
    auto browserInFront = [this] { return BrowserRef != 0 && ::BrowserWin()->isFront; };
    BrowserView()->Enabled = browserInFront();
    BrowserSort()->Enabled = browserInFront();
    FileOpen()->Enable();
    FileOpenLauncher()->Enable();
    FileFindFiles()->Enable();
    AppleTallowfenPreferences()->Enable();
    EditAboutTallowfen()->Enable();
    EditCheckforlatestversion()->Enable();
  });
}
