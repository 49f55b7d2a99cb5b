/*
 * Builds the menu tree and finds its items again by name. The constructor appends the three top
 * menus in bar order, and each Untitled method fills its own menu through AddTo, which looks the
 * parent up by name, so a parent must be in the tree before its children. The item accessors at
 * the end do not consult the shared bar that BMenu() makes; they search whichever bar the
 * application holds at that moment, so they find these items once this bar is the one in place
 * there.
 */
#include "core/BMenu.h"

#include <string>

#include "platform/Application.h"

namespace {
using Kind = platform::MenuItem::Kind;
constexpr Kind kPlain = Kind::Plain;
constexpr bool kOn = true;
constexpr bool kOff = false;

// The bar is fetched anew at each call, so the answer belongs to the bar in place now. The search
// goes by name, not by visible text: ViewInvisible and BrowserSortbyInvisible both read
// "Invisible" yet stay distinct.
platform::Ref<platform::MenuItem> CurrentBarItem(const std::string& name) {
  platform::Application* app = platform::Application::Instance();
  if (!app || !app->MenuBar) return {};
  return app->MenuBar->Child(name);
}
}  // namespace

BMenu::BMenu() {
  Untitled1();
  Untitled2();
  Untitled3();
}

// Names need to be unique over the whole bar, since the first match for `parentName` gets the new
// item. Items appear in the order of the calls.
void BMenu::AddTo(const char* parentName, const char* name, Kind kind, const char* text, const char* shortcut,
                  bool autoEnable) {
  // Child searches depth first; a raised nil here means the menu tables are out of order.
  Child(parentName)->Append(platform::New<platform::MenuItem>(name, text, shortcut, autoEnable, kind));
}

void BMenu::Untitled1() {
  // A top menu goes straight onto the bar, as AddTo needs a named parent. It has to be there
  // before the first AddTo below searches for it.
  Append(platform::New<platform::MenuItem>("UntitledMenu6", "File", "", kOff));
  const char* m = "UntitledMenu6";
  AddTo(m, "FileOpen", kPlain, "Browser", "Cmd+B", kOff);
  AddTo(m, "FileOpenLauncher", kPlain, "Launcher", "Cmd+L", kOff);
  AddTo(m, "FileFindFiles", kPlain, "Find Files", "Cmd+F", kOff);
  AddTo(m, "UntitledSeparator", kPlain, "-", "", kOn);
  AddTo(m, "FileClose", kPlain, "Close", "Cmd+W", kOff);
  AddTo(m, "UntitledMenu7", kPlain, "-", "", kOff);
  AddTo(m, "FileEmptyTrash", kPlain, "Empty Trash", "Cmd+Shift+Option+T", kOn);
  AddTo(m, "UntitledMenu8", kPlain, "-", "", kOff);
  AddTo(m, "FileQuit", Kind::Quit, "Quit Tallowfen", "Cmd+Q", kOn);
}

void BMenu::Untitled2() {
  Append(platform::New<platform::MenuItem>("UntitledMenu3", "Edit", "", kOff));
  const char* m = "UntitledMenu3";
  AddTo(m, "EditUndo", kPlain, "Undo", "Cmd+Z", kOff);
  // Only an edit field with a step to redo switches Redo on: nothing else has one.
  AddTo(m, "EditRedo", kPlain, "Redo", "", kOff);
  AddTo(m, "UntitledMenu5", kPlain, "-", "", kOff);
  AddTo(m, "EditCut", kPlain, "Cut", "Cmd+X", kOff);
  AddTo(m, "EditCopy", kPlain, "Copy", "Cmd+C", kOn);
  AddTo(m, "EditPaste", kPlain, "Paste", "Cmd+V", kOff);
  AddTo(m, "UntitledMenu4", kPlain, "-", "", kOff);
  AddTo(m, "EditSelectAll", kPlain, "Select All", "Cmd+A", kOff);
  AddTo(m, "AppleTallowfenPreferences", Kind::Prefs, "Tallowfen Preferences", "Cmd+,", kOff);
  AddTo(m, "EditAboutTallowfen", Kind::Apple, "About Tallowfen", "", kOn);
  AddTo(m, "EditCheckforlatestversion", Kind::Apple, "Check for latest version", "", kOn);
}

void BMenu::Untitled3() {
  Append(platform::New<platform::MenuItem>("BrowserMenu", "Browser", "", kOff));
  const char* m = "BrowserMenu";
  // BrowserView gets children of its own from the next four calls, which is what makes it a
  // submenu. They name it as parent instead of `m`, which stays the Browser menu; BrowserSort
  // below works the same way.
  AddTo(m, "BrowserView", kPlain, "View", "", kOn);
  AddTo("BrowserView", "ViewNormal", kPlain, "Normal", "Cmd+Control+N", kOn);
  AddTo("BrowserView", "ViewInvisible", kPlain, "Invisible", "Cmd+Control+I", kOn);
  AddTo("BrowserView", "ViewUnix", kPlain, "Unix", "Cmd+Control+U", kOn);
  AddTo("BrowserView", "ViewAll", kPlain, "All", "Cmd+Control+A", kOn);
  AddTo(m, "BrowserSort", kPlain, "Sort", "", kOn);
  AddTo("BrowserSort", "BrowserSortbyName", kPlain, "Name", "Cmd+Option+N", kOn);
  AddTo("BrowserSort", "BrowserSortbySize", kPlain, "Size", "Cmd+Option+S", kOn);
  AddTo("BrowserSort", "BrowserSortbyModifiedDate", kPlain, "Modified Date", "Cmd+Option+M", kOn);
  AddTo("BrowserSort", "BrowserSortbyTypeCreator", kPlain, "Type/Creator", "Cmd+Option+L", kOn);
  AddTo("BrowserSort", "BrowserSortbyInvisible", kPlain, "Invisible", "Cmd+Option+I", kOn);
  AddTo(m, "UntitledMenu2", kPlain, "-", "", kOn);
  AddTo(m, "BrowserRename", kPlain, "Rename", "Cmd+R", kOn);
  AddTo(m, "BrowserAlias", kPlain, "Alias", "Cmd+S", kOn);
  AddTo(m, "BrowserContents", kPlain, "Contents", "Cmd+T", kOn);
  AddTo(m, "BrowserDelete", kPlain, "Trash", "Cmd+Bksp", kOn);
  AddTo(m, "BrowserMove", kPlain, "Move", "Cmd+M", kOn);
  AddTo(m, "BrowserInfo", kPlain, "Info", "Cmd+I", kOn);
  AddTo(m, "BrowserCopy", kPlain, "Copy", "Cmd+C", kOn);
  AddTo(m, "BrowserReveal", kPlain, "Reveal", "Cmd+E", kOn);
  AddTo(m, "BrowserNew", kPlain, "New Folder", "Cmd+N", kOn);
  AddTo(m, "UntitledMenu1", kPlain, "-", "", kOn);
  AddTo(m, "BrowserExport", kPlain, "Export File List", "Cmd+Shift+E", kOn);
}

namespace {
// The word `class` is needed here: the header also declares a function called BMenu, which hides
// the class name in ordinary use.
platform::Ref<class BMenu> g_bar;
}

// The constructor fills all three menus before g_bar is set, so callers get a complete bar, and
// later calls share that same one.
platform::Ref<class BMenu> BMenu() {
  if (!g_bar) g_bar = platform::New<class BMenu>();
  return g_bar;
}

// A call to BMenu() after this would build a fresh bar, without any state set on the old one's
// items.
void _ReleaseBMenu() { g_bar = nullptr; }

// The strings here repeat names from the tables above. Renaming an item in one place alone still
// compiles, but its accessor then answers nil.
platform::Ref<platform::MenuItem> FileOpen() { return CurrentBarItem("FileOpen"); }
platform::Ref<platform::MenuItem> FileOpenLauncher() { return CurrentBarItem("FileOpenLauncher"); }
platform::Ref<platform::MenuItem> FileFindFiles() { return CurrentBarItem("FileFindFiles"); }
platform::Ref<platform::MenuItem> FileClose() { return CurrentBarItem("FileClose"); }
platform::Ref<platform::MenuItem> EditUndo() { return CurrentBarItem("EditUndo"); }
platform::Ref<platform::MenuItem> EditRedo() { return CurrentBarItem("EditRedo"); }
platform::Ref<platform::MenuItem> EditSelectAll() { return CurrentBarItem("EditSelectAll"); }
platform::Ref<platform::MenuItem> AppleTallowfenPreferences() { return CurrentBarItem("AppleTallowfenPreferences"); }
platform::Ref<platform::MenuItem> EditAboutTallowfen() { return CurrentBarItem("EditAboutTallowfen"); }
platform::Ref<platform::MenuItem> EditCheckforlatestversion() { return CurrentBarItem("EditCheckforlatestversion"); }
platform::Ref<platform::MenuItem> BrowserView() { return CurrentBarItem("BrowserView"); }
platform::Ref<platform::MenuItem> BrowserSort() { return CurrentBarItem("BrowserSort"); }
