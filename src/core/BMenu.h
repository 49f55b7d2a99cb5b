#pragma once
// The program's one menu bar: File, Edit and Browser. Made once at start-up and shared by
// the application and the browser and launcher windows. Items are found by name only;
// handlers everywhere bind to those names.
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/Ref.h"

class BMenu : public platform::MenuBar {
 public:
  // Builds all three menus.
  BMenu();

 private:
  void Untitled1();  // File
  void Untitled2();  // Edit
  void Untitled3();  // Browser

  // Appends an item to the menu or submenu named `parentName` (searched from the bar).
  void AddTo(const char* parentName, const char* name, platform::MenuItem::Kind kind, const char* text,
             const char* shortcut, bool autoEnable);
};

// The single menu bar, made on first use and kept for the whole run.
platform::Ref<class BMenu> BMenu();
// Lets the menu bar go while the Qt application still exists (at the end of the run).
void _ReleaseBMenu();

// The items that code reaches by name: each asks the application's current menu bar and
// answers nil when there is no such item (or no menu bar yet).
platform::Ref<platform::MenuItem> FileOpen();
platform::Ref<platform::MenuItem> FileOpenLauncher();
platform::Ref<platform::MenuItem> FileFindFiles();
platform::Ref<platform::MenuItem> FileClose();
platform::Ref<platform::MenuItem> EditUndo();
platform::Ref<platform::MenuItem> EditRedo();
platform::Ref<platform::MenuItem> EditSelectAll();
platform::Ref<platform::MenuItem> AppleTallowfenPreferences();
platform::Ref<platform::MenuItem> EditAboutTallowfen();
platform::Ref<platform::MenuItem> EditCheckforlatestversion();
platform::Ref<platform::MenuItem> BrowserView();
platform::Ref<platform::MenuItem> BrowserSort();
