// The menu commands that belong to no window, and the application's share of the menu
// refresh.
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/BMenu.h"
#include "core/Globals_CopyNames.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/ScriptBridge.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/FileCommands.h"
#include "filesys/Globals_Windows.h"
#include "filesys/OSXFileInfo.h"
#include "finder/FileExportWin.h"
#include "finder/FindFilesWin.h"
#include "launcher/window/Launcher.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "platform/Trash.h"
#include "settings_online/VersionCheck.h"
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
  EndHideAfterLaunch();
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

void App::ShowPreferences(int32_t page) { prefsWin()->init(page); }

void App::ExportFileList(const platform::FolderItem& folder) { FileExportWin::Instance()->init(folder); }

bool App::_EditAboutTallowfen_Action() {
  About()->Init();
  return false;
}

bool App::_EditCheckforlatestversion_Action() {
  VersionCheck()->CheckForNewVersion();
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

// Empty Tallowfen Trash: the private trash goes, and a browser showing its volume steps back.
void App::EmptyTLFTrash() {
  using platform::FolderItem;
  Guarded("App.EmptyTLFTrash", [&] {
    const FolderItem folder = Globals::GetTLFTrashFolder();
    bool ok = false;
    if (!folder.IsNil()) {
      auto wrapper = platform::New<OSXFileInfo>(false);
      ok = FileCommands()->HardDelete(platform::Array<FolderItem>{folder}, *wrapper);
    }
    // Nothing empties it at the next start on this system, so nothing is promised.
    if (!ok) TLFAlertAskConfirmMethods::myAlert("There was a problem emptying the Tallowfen Trash folder.", true);
    // A browser in front showing a folder of that volume may list what just went: it
    // shows the Computer view instead. The trash folder is gone; its parent stands for it.
    const FolderItem volumeOf = folder.IsNil() ? FolderItem() : folder.Parent();
    if (!volumeOf.IsNil() && Globals::HasBrowserWin()) {
      class BrowserWin* browser = BrowserWin();
      if (browser && browser->isFront && !browser->CurrDirectory.IsNil() &&
          Globals::IsSameVolume(browser->CurrDirectory, volumeOf))
        browser->ShowComputer();
    }
  });
}

void App::zz_RecoverTrash(void*) {
  using platform::FolderItem;
  Guarded("App.RecoverTrash", [&] {
    const FolderItem trash = Globals::GetTLFTrashFolder();
    const FolderItem desktop = Globals::GetSpecialFolder("D");
    if (trash.IsNil() || desktop.IsNil())
      TLFAlertAskConfirmMethods::myAlert("There is a problem recovering the Tallowfen trash.", true);
  });
}
