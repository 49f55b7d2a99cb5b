#pragma once
// A window with the program's Edit menu active, for tests of controls that take part in
// the menus while they have the focus.
#include <QTest>
#include <QWidget>

#include <string>

#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/Ref.h"
#include "platform/Window.h"

namespace testsupport {

inline platform::Ref<platform::MenuBar> MakeEditMenuBar() {
  auto bar = platform::New<platform::MenuBar>();
  auto edit = platform::New<platform::MenuItem>("Edit");
  edit->Append(platform::New<platform::MenuItem>("EditUndo", "Undo", "Cmd+Z"));
  edit->Append(platform::New<platform::MenuItem>("EditRedo", "Redo"));
  edit->Append(platform::New<platform::MenuItem>("EditCut", "Cut", "Cmd+X"));
  edit->Append(platform::New<platform::MenuItem>("EditCopy", "Copy", "Cmd+C"));
  edit->Append(platform::New<platform::MenuItem>("EditPaste", "Paste", "Cmd+V"));
  edit->Append(platform::New<platform::MenuItem>("EditSelectAll", "Select All", "Cmd+A"));
  bar->Append(edit);
  bar->Activate();
  return bar;
}

// Shows `window` with the bar installed and waits until it is the active window.
inline void ShowActive(platform::Window& window, platform::MenuBar& bar) {
  bar.InstallOn(window);
  window.Show();
  window.Activate();
  (void)QTest::qWaitForWindowActive(window.Widget());
}

}  // namespace testsupport
