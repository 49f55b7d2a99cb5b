// The program's menu bar: every menu and item with its name, place, text, shortcut, kind
// and automatic enabling; the item accessors; and the counted Quit switch of open
// questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "core/BMenu.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "support/AppUnderTest.h"
#include "widgets/QuitCommand.h"

namespace {

using Kind = platform::MenuItem::Kind;

// The expected state of one menu or item. Rows are matched to the real tree by position, so a new
// item must be entered at the place where a depth-first walk meets it.
struct Row {
  // Holds the name of the parent and not its text, as texts repeat: "Browser" is both a menu and
  // an item of the File menu.
  const char* parent;  // "" for the three menus themselves
  const char* name;
  Kind kind;
  const char* text;
  const char* shortcut;
  bool autoEnable;
};

// Short for the most frequent kind, which keeps the table narrow.
constexpr Kind P = Kind::Plain;

// Written out from the menu design, in menu order.
const Row kRows[] = {
    {"", "UntitledMenu6", P, "File", "", false},
    {"UntitledMenu6", "FileOpen", P, "Browser", "Cmd+B", false},
    {"UntitledMenu6", "FileOpenLauncher", P, "Launcher", "Cmd+L", false},
    {"UntitledMenu6", "FileFindFiles", P, "Find Files", "Cmd+F", false},
    {"UntitledMenu6", "UntitledSeparator", P, "-", "", true},
    {"UntitledMenu6", "FileClose", P, "Close", "Cmd+W", false},
    {"UntitledMenu6", "UntitledMenu7", P, "-", "", false},
    {"UntitledMenu6", "FileEmptyTrash", P, "Empty Trash", "Cmd+Shift+Option+T", true},
    {"UntitledMenu6", "UntitledMenu8", P, "-", "", false},
    {"UntitledMenu6", "FileQuit", Kind::Quit, "Quit Tallowfen", "Cmd+Q", true},
    {"", "UntitledMenu3", P, "Edit", "", false},
    {"UntitledMenu3", "EditUndo", P, "Undo", "Cmd+Z", false},
    {"UntitledMenu3", "EditRedo", P, "Redo", "", false},
    {"UntitledMenu3", "UntitledMenu5", P, "-", "", false},
    {"UntitledMenu3", "EditCut", P, "Cut", "Cmd+X", false},
    {"UntitledMenu3", "EditCopy", P, "Copy", "Cmd+C", true},
    {"UntitledMenu3", "EditPaste", P, "Paste", "Cmd+V", false},
    {"UntitledMenu3", "UntitledMenu4", P, "-", "", false},
    {"UntitledMenu3", "EditSelectAll", P, "Select All", "Cmd+A", false},
    {"UntitledMenu3", "AppleTallowfenPreferences", Kind::Prefs, "Tallowfen Preferences", "Cmd+,", false},
    {"UntitledMenu3", "EditAboutTallowfen", Kind::Apple, "About Tallowfen", "", true},
    {"UntitledMenu3", "EditCheckforlatestversion", Kind::Apple, "Check for latest version", "", true},
    {"", "BrowserMenu", P, "Browser", "", false},
    {"BrowserMenu", "BrowserView", P, "View", "", true},
    {"BrowserView", "ViewNormal", P, "Normal", "Cmd+Control+N", true},
    {"BrowserView", "ViewInvisible", P, "Invisible", "Cmd+Control+I", true},
    {"BrowserView", "ViewUnix", P, "Unix", "Cmd+Control+U", true},
    {"BrowserView", "ViewAll", P, "All", "Cmd+Control+A", true},
    {"BrowserMenu", "BrowserSort", P, "Sort", "", true},
    {"BrowserSort", "BrowserSortbyName", P, "Name", "Cmd+Option+N", true},
    {"BrowserSort", "BrowserSortbySize", P, "Size", "Cmd+Option+S", true},
    {"BrowserSort", "BrowserSortbyModifiedDate", P, "Modified Date", "Cmd+Option+M", true},
    {"BrowserSort", "BrowserSortbyTypeCreator", P, "Type/Creator", "Cmd+Option+L", true},
    {"BrowserSort", "BrowserSortbyInvisible", P, "Invisible", "Cmd+Option+I", true},
    {"BrowserMenu", "UntitledMenu2", P, "-", "", true},
    {"BrowserMenu", "BrowserRename", P, "Rename", "Cmd+R", true},
    {"BrowserMenu", "BrowserAlias", P, "Alias", "Cmd+S", true},
    {"BrowserMenu", "BrowserContents", P, "Contents", "Cmd+T", true},
    {"BrowserMenu", "BrowserDelete", P, "Trash", "Cmd+Bksp", true},
    {"BrowserMenu", "BrowserMove", P, "Move", "Cmd+M", true},
    {"BrowserMenu", "BrowserInfo", P, "Info", "Cmd+I", true},
    {"BrowserMenu", "BrowserCopy", P, "Copy", "Cmd+C", true},
    {"BrowserMenu", "BrowserReveal", P, "Reveal", "Cmd+E", true},
    {"BrowserMenu", "BrowserNew", P, "New Folder", "Cmd+N", true},
    {"BrowserMenu", "UntitledMenu1", P, "-", "", true},
    {"BrowserMenu", "BrowserExport", P, "Export File List", "Cmd+Shift+E", true},
};

// Every item of the tree, depth first, so that order and nesting are checked together.
void Flatten(const platform::MenuItem& menu, std::vector<const platform::MenuItem*>& out) {
  // Each item is added before its own children, which is the order of kRows: BrowserView, its four
  // views, then BrowserSort. The pointers are borrowed, so the menu bar must stay alive while the
  // list is in use.
  for (int32_t i = 0; i < menu.Count(); ++i) {
    out.push_back(menu.Item(i).Get());
    Flatten(*menu.Item(i), out);
  }
}

// The accessors and the Quit switch work on the application's menu bar, so the application is
// created first and then given the bar. Destroying it after each test lets the next one start
// without an application.
struct MenuBarInApp : ::testing::Test {
  void SetUp() override {
    testsupport::CreateApp();
    App()->MenuBar = BMenu();
  }
  void TearDown() override { App::_Destroy(); }
};

TEST(MenuBar, EveryMenuAndItemInOrderWithItsTextShortcutKindAndEnabling) {
  auto bar = BMenu();
  // Each call must return the same object; otherwise a test could change one bar while the program
  // looks at another.
  EXPECT_EQ(bar, BMenu()) << "one menu bar for the whole run";
  ASSERT_EQ(bar->Count(), 3);

  std::vector<const platform::MenuItem*> items;
  Flatten(*bar, items);
  // Has to stop the test on a mismatch, because the loop below uses the same index for both lists
  // and would read past the end of kRows if the tree were larger.
  ASSERT_EQ(items.size(), std::size(kRows));
  for (size_t i = 0; i < items.size(); ++i) {
    const Row& row = kRows[i];
    const platform::MenuItem& item = *items[i];
    // Adds the row's name to every failure in this pass, since the comparisons alone do not tell
    // which item they belong to.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(item.Name, row.name);
    EXPECT_EQ(item.Text, row.text);
    EXPECT_EQ(item.KeyboardShortcut, row.shortcut);
    EXPECT_EQ(item.AutoEnable, row.autoEnable);
    EXPECT_EQ(item.ItemKind, row.kind);
    // The top menus have the bar itself as parent, which the table writes as an empty string.
    const std::string parent = item.Parent() == bar.Get() ? "" : item.Parent()->Name;
    EXPECT_EQ(parent, row.parent);
  }
}

// "Copy" with Cmd+C exists in both the Edit and the Browser menu, and "Invisible" is both a view
// and a sort order, so neither text nor shortcut identifies an item. Child also finds items below
// the first level, such as ViewInvisible inside BrowserView.
TEST(MenuBar, ItemsWithTheSameTextOrShortcutAreToldApartByName) {
  auto bar = BMenu();
  EXPECT_EQ(bar->Child("EditCopy")->Parent()->Name, "UntitledMenu3");
  EXPECT_EQ(bar->Child("BrowserCopy")->Parent()->Name, "BrowserMenu");
  EXPECT_EQ(bar->Child("ViewInvisible")->Parent()->Name, "BrowserView");
  EXPECT_EQ(bar->Child("BrowserSortbyInvisible")->Parent()->Name, "BrowserSort");
}

// Covers two stages: first there is no application at all, then there is one whose menu bar has
// not been set. This test does not use the fixture, because that would set the bar, and so it
// destroys the application itself.
TEST(MenuBar, AccessorsAnswerNilWithoutAMenuBar) {
  EXPECT_TRUE(FileOpen().IsNil());
  testsupport::CreateApp();
  EXPECT_TRUE(BrowserView().IsNil()) << "the application has no menu bar yet";
  App::_Destroy();
}

TEST_F(MenuBarInApp, AccessorsFindTheirItemsInTheApplicationsMenuBar) {
  using Accessor = platform::Ref<platform::MenuItem> (*)();
  // Pairs each accessor function with the name of the item it must find, so that one loop can call
  // them all.
  const std::pair<Accessor, const char*> accessors[] = {
      {FileOpen, "FileOpen"},
      {FileOpenLauncher, "FileOpenLauncher"},
      {FileFindFiles, "FileFindFiles"},
      {FileClose, "FileClose"},
      {EditUndo, "EditUndo"},
      {EditRedo, "EditRedo"},
      {EditSelectAll, "EditSelectAll"},
      {AppleTallowfenPreferences, "AppleTallowfenPreferences"},
      {EditAboutTallowfen, "EditAboutTallowfen"},
      {EditCheckforlatestversion, "EditCheckforlatestversion"},
      {BrowserView, "BrowserView"},
      {BrowserSort, "BrowserSort"},
  };
  for (const auto& [accessor, itemName] : accessors) {
    ASSERT_FALSE(accessor().IsNil()) << itemName;
    EXPECT_EQ(accessor()->Name, itemName);
    // Compares the references themselves: the accessor must give the item in the shared bar and
    // not another one with the same name.
    EXPECT_EQ(accessor(), BMenu()->Child(itemName));
  }
}

// Two questions open at once (a text question over a confirmation sheet): the first to
// close must not let the program quit under the other.
TEST_F(MenuBarInApp, QuitStaysOffUntilTheLastOpenQuestionCloses) {
  auto bar = BMenu();
  auto quit = bar->Child("FileQuit");
  // Quit has automatic enabling, so this update turns it on and gives the steps below a known
  // start.
  bar->UpdateEnabling();
  EXPECT_TRUE(quit->Enabled);

  // Each "off" counts one open question and each "on" takes one away; Quit comes back only at
  // zero. Here the count goes 1, 2, then 1 after the first "on", and 0 after the second.
  SetQuitCommandEnabled(false);
  SetQuitCommandEnabled(false);
  EXPECT_FALSE(quit->Enabled);
  SetQuitCommandEnabled(true);
  EXPECT_FALSE(quit->Enabled) << "one question is still open";
  // Choosing the disabled item by name must be refused as well, and no request to quit may reach
  // the application.
  EXPECT_FALSE(bar->Choose("FileQuit"));
  EXPECT_FALSE(App()->QuitRequested());
  SetQuitCommandEnabled(true);
  EXPECT_TRUE(quit->Enabled);

  // A close with no open before it does not bank a spare "on".
  SetQuitCommandEnabled(true);
  // The "on" above came with the count at zero and must leave it there, so this "off" makes it 1
  // and Quit goes off. Had the count dropped to -1, this "off" would only bring it back to 0 and
  // Quit would stay available with a question open.
  SetQuitCommandEnabled(false);
  EXPECT_FALSE(quit->Enabled);
  // Balances the last "off", so the count ends at zero again.
  SetQuitCommandEnabled(true);
  EXPECT_TRUE(quit->Enabled);
}

}  // namespace
