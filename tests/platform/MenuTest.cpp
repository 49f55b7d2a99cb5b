// The menu model, shortcut texts, menu enabling and shortcut dispatch, and pop-up menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/Application.h"
#include "platform/EditField.h"
#include "platform/Exceptions.h"
#include "platform/ListBox.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/MenuPopup.h"
#include "platform/detail/MenuShortcut.h"
#include "platform/Window.h"
#include "support/RealInput.h"
#include "support/Timing.h"

using platform::MenuBar;
using platform::MenuItem;
using platform::New;
using platform::Ref;

namespace {

// Exercises the menu model and its Qt counterpart by building item trees, installing a shared bar
// on windows and sending synthetic keys and clicks. The windows enable items through a hook that
// runs on every refresh, and handlers registered by item name count or record what reaches them. A
// window has to be shown and active before keys are sent to it. The pop-up tests schedule their
// answer before opening the menu, because the opening call returns only after the menu has closed.
Ref<MenuItem> Item(const std::string& name, const std::string& text,
                   const std::string& shortcut = "", bool autoEnable = true) {
  return New<MenuItem>(name, text, shortcut, autoEnable);
}

TEST(MenuModel, ChildSearchesSubmenusAndIndexesAreChecked) {
  MenuItem bar;
  auto browser = Item("BrowserMenu", "Browser", "", false);
  auto view = Item("BrowserView", "View");
  // Same text as the item under Sort but a different name, so a search that compared texts could
  // not tell the two apart.
  view->Append(Item("ViewInvisible", "Invisible", "Cmd+Control+I"));
  browser->Append(view);
  auto sort = Item("BrowserSort", "Sort");
  sort->Append(Item("BrowserSortbyInvisible", "Invisible", "Cmd+Option+I"));
  browser->Append(sort);
  bar.Append(browser);

  // The same text in two submenus; the names tell them apart, in any case.
  EXPECT_EQ(bar.Child("browsersortbyinvisible")->Parent(), sort.Get());
  EXPECT_EQ(bar.Child("ViewInvisible")->Parent(), view.Get());
  // A failed search gives a nil reference, unlike a bad index, which throws.
  EXPECT_TRUE(bar.Child("NoSuchItem").IsNil());

  // Inserting at 0 pushes View to 1 and Sort to 2. That leaves three items, so index 3 below is
  // the first one out of range.
  browser->Insert(0, Item("UntitledMenu2", "-"));
  EXPECT_TRUE(browser->Item(0)->IsSeparator());
  EXPECT_EQ(browser->Item(1), view);
  EXPECT_THROW(browser->Item(3), platform::OutOfBoundsException);
  EXPECT_THROW(browser->Insert(5, Item("x", "x")), platform::OutOfBoundsException);
  EXPECT_THROW(browser->Remove(-1), platform::OutOfBoundsException);
  browser->Remove(0);
  EXPECT_EQ(browser->Count(), 2);
  // A default-made Ref is nil, and Append refuses it instead of storing an empty entry.
  EXPECT_THROW(bar.Append(Ref<MenuItem>()), platform::NilObjectException);
}

TEST(MenuShortcut, TextsBecomeQtKeySequences) {
  struct Case {
    const char* text;
    QKeySequence expected;
  };
  // Cmd maps to Qt::CTRL, Control to Qt::META and Option to Qt::ALT. Both + and - separate the
  // parts, modifiers come in any order and the key's case is ignored. A separator in last place is
  // the key itself, so "Cmd+-" means Command with minus. An empty text or an unknown key name
  // gives an empty sequence.
  const Case cases[] = {
      {"Cmd+B", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {"Cmd+Shift+Option+T", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_T)},
      {"Cmd+Control+N", QKeySequence(Qt::CTRL | Qt::META | Qt::Key_N)},
      {"Cmd+Bksp", QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
      {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
      {"Cmd-Shift-H", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
      {"Shift-Cmd-f", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
      {"Cmd+-", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
      {"O", QKeySequence(Qt::CTRL | Qt::Key_O)},  // a key alone is a Command key
      {"Cmd+F12", QKeySequence(Qt::CTRL | Qt::Key_F12)},
      {"", QKeySequence()},
      {"Cmd+Nonsense", QKeySequence()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MenuShortcutSequence(c.text), c.expected) << c.text;
}

// A window whose handlers count and whose enabling follows flags.
class CountingWindow : public platform::Window {
 public:
  // Set this only after bar is assigned, since the hook dereferences bar as soon as the flag is
  // true.
  bool enableClose = false;
  // Runs after the enableClose step, so it has the last word on the same item. It may be left
  // empty.
  std::function<void()> enabling;
  // The hook mostly just switches items on. Items with AutoEnable off are reset to disabled before
  // it runs, so a window withdraws one simply by not enabling it again.
  void Event_EnableMenuItems() override {
    if (enableClose) bar->Child("FileClose")->Enable();
    if (enabling) enabling();
  }
  Ref<MenuBar> bar;
};

// Every window of a test refers to the one bar built here, so enabling done for one window changes
// items the others see too.
class MenuDispatch : public ::testing::Test {
 protected:
  // The tree holds the cases the tests rely on: Close and Undo have AutoEnable off, Edit > Copy
  // and Browser > Copy share Cmd+C, and FileOpen reads "Browser" like a top-level menu, so items
  // are looked up by name.
  void SetUp() override {
    bar = New<MenuBar>();
    auto file = Item("UntitledMenu6", "File", "", false);
    file->Append(Item("FileOpen", "Browser", "Cmd+B", true));
    file->Append(Item("FileClose", "Close", "Cmd+W", false));
    bar->Append(file);
    auto edit = Item("UntitledMenu3", "Edit", "", false);
    edit->Append(Item("EditUndo", "Undo", "Cmd+Z", false));
    edit->Append(Item("EditCopy", "Copy", "Cmd+C", true));
    bar->Append(edit);
    auto browser = Item("BrowserMenu", "Browser", "", false);
    browser->Append(Item("BrowserCopy", "Copy", "Cmd+C", true));
    bar->Append(browser);
  }

  // The bar is assigned before the window is shown, so the hook can use it from the first refresh
  // on. Windows are 300 wide, so lefts of 100 and 600 do not overlap.
  std::unique_ptr<CountingWindow> MakeWindow(int left) {
    auto w = std::make_unique<CountingWindow>();
    w->bar = bar;
    w->SetBounds(left, 100, 300, 200);
    bar->InstallOn(*w);
    w->Show();
    return w;
  }

  // Returns void because ASSERT_TRUE needs that. Pending events are then processed so that
  // activation has taken effect before the first key.
  static void Activate(CountingWindow& w) {
    w.Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.Widget()));
    QCoreApplication::processEvents();
  }

  // Finds the Qt action by its object name, which carries the menu item's name. Gives null when no
  // menu of the window has it.
  static QAction* MenuAction(CountingWindow& w, const QString& name) {
    for (QMenu* m : w.Widget()->findChildren<QMenu*>())
      for (QAction* a : m->actions())
        if (a->objectName() == name) return a;
    return nullptr;
  }

  Ref<MenuBar> bar;
};

// A shortcut obeys the enabling that holds when its key is pressed: a click on a list row
// a moment before counts, with no menu opened and no focus change in between.
TEST_F(MenuDispatch, AShortcutFollowsASelectionMadeJustBeforeItsKey) {
  auto w = std::make_unique<CountingWindow>();
  w->bar = bar;
  w->SetBounds(100, 100, 300, 200);
  auto* list = w->Add<platform::ListBox>();
  list->SetBounds(10, 10, 200, 150);
  bar->InstallOn(*w);
  w->Show();
  list->AddRow("a file");
  list->AddRow("a folder");
  // Close applies to the second row only.
  w->enabling = [&] {
    // ListIndex counts from 0, so 1 is the second row. Nothing here disables Close again; the
    // refresh before the next shortcut does.
    if (list->ListIndex() == 1) bar->Child("FileClose")->Enable();
  };
  int closes = 0;
  w->MenuHandler.Add("FileClose", [&] { ++closes; return true; });
  Activate(*w);

  testsupport::ClickRow(*list, 0);
  testsupport::ClickRow(*list, 1);
  // The key goes to the list, which has no Close handler of its own, and still has to reach the
  // window's.
  QTest::keyClick(list->Widget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(closes, 1);
  testsupport::ClickRow(*list, 0);
  QTest::keyClick(list->Widget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(closes, 1) << "disabled again by the selection of the first row";
}

TEST_F(MenuDispatch, DisabledItemsShortcutDoesNothingAndEnabledOneReachesItsHandler) {
  auto w = MakeWindow(100);
  int closes = 0;
  w->MenuHandler.Add("FileClose", [&] { ++closes; return true; });
  Activate(*w);

  QTest::keyClick(w->Widget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(closes, 0);  // AutoEnable off and nobody enabled it

  w->enableClose = true;
  bar->UpdateEnabling();
  QTest::keyClick(w->Widget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(closes, 1);

  // The window stops enabling it: the key is ignored even without an explicit refresh,
  // because taking a shortcut refreshes first.
  w->enableClose = false;
  QTest::keyClick(w->Widget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(closes, 1);
  // Choosing by name obeys the same enabling as the key: it reports false and the handler does not
  // run.
  EXPECT_FALSE(bar->Choose("FileClose"));
  EXPECT_EQ(closes, 1);
}

TEST_F(MenuDispatch, SharedKeyGoesToTheItemTheFrontWindowAnswers) {
  // Declared before app, so argc and the argument array outlive it.
  int argc = 1;
  char arg0[] = "tests";
  char* argv[] = {arg0, nullptr};
  platform::Application app(argc, argv);
  auto launcher = MakeWindow(100);
  auto browser = MakeWindow(600);
  int editCopies = 0, browserCopies = 0, appCopies = 0;
  // With the application answering Edit > Copy too, both items are enabled whichever
  // window is in front; the key must still mean the browser's item in the browser.
  app.MenuHandler.Add("EditCopy", [&] { ++appCopies; return true; });
  launcher->MenuHandler.Add("EditCopy", [&] { ++editCopies; return true; });
  browser->MenuHandler.Add("BrowserCopy", [&] { ++browserCopies; return true; });

  Activate(*launcher);
  QTest::keyClick(launcher->Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(editCopies, 1);
  EXPECT_EQ(browserCopies, 0);

  Activate(*browser);
  // Edit > Copy comes first in the bar and the application answers it. Taking the first enabled
  // match would therefore raise appCopies instead of browserCopies.
  QTest::keyClick(browser->Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(editCopies, 1);
  EXPECT_EQ(browserCopies, 1);
  EXPECT_EQ(appCopies, 0);
}

TEST_F(MenuDispatch, ShortcutsWorkInWindowsWithoutAMenuBar) {
  // Keeps a window with the bar installed alive while the dialog is in front.
  auto main = MakeWindow(100);
  CountingWindow dialog;  // made after the menu bar was installed, and given none
  dialog.bar = bar;
  int opens = 0;
  dialog.MenuHandler.Add("FileOpen", [&] { ++opens; return true; });
  dialog.Show();
  Activate(dialog);
  QTest::keyClick(dialog.Widget(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(opens, 1);
}

TEST_F(MenuDispatch, WindowHandlerDecliningGoesOnToTheApplication) {
  int argc = 1;
  char arg0[] = "tests";
  char* argv[] = {arg0, nullptr};
  platform::Application app(argc, argv);
  auto w = MakeWindow(100);
  std::vector<std::string> calls;
  // Returning false means not handled, so the command passes on to the application's handler of
  // the same name.
  w->MenuHandler.Add("FileOpen", [&] { calls.push_back("window"); return false; });
  app.MenuHandler.Add("FileOpen", [&] { calls.push_back("app"); return true; });
  Activate(*w);
  QTest::keyClick(w->Widget(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(calls, (std::vector<std::string>{"window", "app"}));

  // An exception in a handler ends that command only; the next one still arrives.
  w->MenuHandler.Add("FileOpen", []() -> bool { throw platform::RuntimeException("boom"); });
  QTest::keyClick(w->Widget(), Qt::Key_B, Qt::ControlModifier);
  w->MenuHandler.Remove("FileOpen");
  QTest::keyClick(w->Widget(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(calls.back(), "app");
  // The first press left two entries, the throwing one none and the last one "app". Had the
  // exception let the command go on to the application, there would be four.
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MenuDispatch, QuitItemQuitsUnlessHandledAndObeysTheQuitSwitch) {
  int argc = 1;
  char arg0[] = "tests";
  char* argv[] = {arg0, nullptr};
  platform::Application app(argc, argv);
  auto quit = New<MenuItem>("FileQuit", "Quit Tallowfen", "Cmd+Q", true, MenuItem::Kind::Quit);
  // Item(0) is the File menu. No window is made in this test, so Choose has to work on the model
  // alone.
  bar->Item(0)->Append(quit);
  int asked = 0;
  app.MenuHandler.Add("FileQuit", [&] { ++asked; return false; });  // lets the quit go on

  // The switch outranks the item's AutoEnable: the choice is refused before any handler is asked.
  bar->SetQuitEnabled(false);  // a modal question is open
  EXPECT_FALSE(bar->Choose("FileQuit"));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(app.QuitRequested());

  bar->SetQuitEnabled(true);
  bar->Choose("FileQuit");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(app.QuitRequested());
}

TEST_F(MenuDispatch, AutoEnableIsRefreshedThenNarrowedByTheWindow) {
  auto w = MakeWindow(100);
  Activate(*w);
  // This pointer is used across several refreshes, so a refresh has to update the action in place
  // and not replace it.
  QAction* open = MenuAction(*w, "FileOpen");
  ASSERT_NE(open, nullptr);

  bar->UpdateEnabling();
  EXPECT_TRUE(bar->Child("FileOpen")->Enabled);
  EXPECT_TRUE(open->isEnabled());
  // Undo has AutoEnable off: it stays off until someone enables it.
  EXPECT_FALSE(bar->Child("EditUndo")->Enabled);

  // The refresh first restores AutoEnable and then runs the hook, so the window's false wins. With
  // the hook gone, the next refresh turns the item on again.
  w->enabling = [this] { bar->Child("FileOpen")->Enabled = false; };
  bar->UpdateEnabling();
  EXPECT_FALSE(open->isEnabled());
  w->enabling = nullptr;
  bar->UpdateEnabling();
  EXPECT_TRUE(open->isEnabled());

  bar->InstallOn(*w);  // again: the window keeps one menu bar
  EXPECT_EQ(w->Widget()->findChildren<QMenuBar*>().size(), 1);
}

TEST_F(MenuDispatch, OpeningAMenuRefreshesItsItems) {
  auto w = MakeWindow(100);
  Activate(*w);
  w->enabling = [this] {
    auto undo = bar->Child("EditUndo");
    undo->Enable();
    undo->Text = "Undo Move";
    bar->Child("EditCopy")->Checked = true;
  };
  QMenu* edit = nullptr;
  for (QMenu* m : w->Widget()->findChildren<QMenu*>())
    if (m->title() == "Edit") edit = m;
  ASSERT_NE(edit, nullptr);
  // Qt sends this signal just before showing a menu, so emitting it tests the refresh without
  // opening a pop-up.
  emit edit->aboutToShow();

  QAction* undo = MenuAction(*w, "EditUndo");
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->isEnabled());
  // Qt draws what follows a tab as the shortcut column, so the new text must keep that part.
  EXPECT_TRUE(undo->text().startsWith("Undo Move\t")) << undo->text().toStdString();
  EXPECT_TRUE(MenuAction(*w, "EditCopy")->isChecked());
}

// One Escape closes a menu opened from the bar and the next keys are the window's again:
// typed text reaches the control with the focus and shortcuts work.
TEST_F(MenuDispatch, OneEscapeClosesTheMenuAndGivesTheKeysBack) {
  auto w = std::make_unique<CountingWindow>();
  w->bar = bar;
  w->SetBounds(100, 100, 300, 200);
  auto* field = w->Add<platform::EditField>(10, 10, 200, 22);
  bar->InstallOn(*w);
  int opens = 0;
  w->MenuHandler.Add("FileOpen", [&] { ++opens; return true; });
  ASSERT_TRUE(testsupport::ShowActive(*w));
  field->SetFocus();

  auto* qbar = w->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(qbar, nullptr);
  QAction* title = nullptr;
  // Only the bar's own titles are searched; FileOpen also reads "Browser" but sits inside the File
  // menu.
  for (QAction* a : qbar->actions())
    if (a->text() == "Browser") title = a;
  ASSERT_NE(title, nullptr);
  // Two rounds, typing "Do" and then "c", show that the first Escape left the bar usable and the
  // field's text intact.
  for (const char* typed : {"Do", "c"}) {
    QTest::mouseClick(qbar, Qt::LeftButton, {}, qbar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    // Escape must not be sent before the menu's window has the focus, or it could go to the main
    // window.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QGuiApplication::focusWindow() == menu->windowHandle(); }));
    // With a null target QTest sends the key to wherever the keyboard currently is. The cast picks
    // the QWidget overload.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !menu->isVisible(); }));
    // The offscreen platform makes the menu the active window and leaves none when it
    // closes; under X the window stays active throughout.
    ASSERT_TRUE(testsupport::ShowActive(*w));
    QTest::keyClicks(nullptr, typed);  // where the keyboard focus is, as a user types
  }
  EXPECT_EQ(field->Text(), "Doc");
  EXPECT_TRUE(field->HasFocus());
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(opens, 1);
}

// Answers the next pop-up menu with `pick`, run once the menu is open.
void WhenPopupOpens(std::function<void(QMenu&)> pick) {
  // The timer fires inside the event loop that the pop-up call runs. If no pop-up is up yet, it
  // schedules itself again. The callback is captured by value because this function has returned
  // by then.
  QTimer::singleShot(0, [pick] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return WhenPopupOpens(pick);
    pick(*menu);
  });
}

// When no entry has the text, the menu is closed so that the waiting call returns and the test
// fails on its result instead of hanging.
void ClickText(QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) {
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
      return;
    }
  menu.close();
}

TEST(PopupMenu, ReturnsTheChosenItemOrNilWhenDismissed) {
  MenuItem menu;
  auto hidden = New<MenuItem>("Hidden");
  hidden->Visible = false;
  auto a = New<MenuItem>("A");
  auto b = New<MenuItem>("B");
  auto empty = New<MenuItem>("");
  menu.Append(hidden);
  menu.Append(a);
  menu.Append(b);
  menu.Append(empty);

  QStringList shown;
  WhenPopupOpens([&](QMenu& m) {
    for (QAction* act : m.actions()) shown << act->text();
    ClickText(m, "B");
  });
  EXPECT_EQ(platform::ShowPopupMenu(menu, 200, 200).Item, b);
  // The invisible item is left out, and the item with empty text is shown as a single blank.
  EXPECT_EQ(shown, (QStringList{"A", "B", " "}));

  WhenPopupOpens([](QMenu& m) { m.close(); });
  EXPECT_TRUE(menu.PopUp(200, 200).IsNil());

  platform::PopupMenuOptions contextual;
  // Adds an entry that belongs to no MenuItem, so choosing it is reported by the Help flag with a
  // nil Item.
  contextual.HelpText = "Help";
  WhenPopupOpens([](QMenu& m) { ClickText(m, "Help"); });
  platform::PopupMenuChoice help = platform::ShowPopupMenu(menu, 200, 200, contextual);
  EXPECT_TRUE(help.Help);
  EXPECT_TRUE(help.Item.IsNil());

  WhenPopupOpens([](QMenu& m) { ClickText(m, "Two"); });
  // The result is an index counted from 0, so "Two" gives 1.
  EXPECT_EQ(platform::ShowTextPopupMenu({"One", "Two"}, 100, 100), 1);
}

TEST(PopupMenu, DisabledItemCannotBeChosen) {
  MenuItem menu;
  auto off = New<MenuItem>("Off");
  off->Enabled = false;
  menu.Append(off);
  WhenPopupOpens([](QMenu& m) {
    ClickText(m, "Off");
    // A click on a disabled entry may leave the menu open; closing it lets ShowPopupMenu return.
    if (m.isVisible()) m.close();
  });
  EXPECT_TRUE(platform::ShowPopupMenu(menu, 100, 100).Item.IsNil());
}

}  // namespace
