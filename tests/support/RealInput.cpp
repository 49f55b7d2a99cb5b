/*
 * Turns a row or control into a point on its widget and sends mouse events there through QTest.
 * The row helpers share View() and RowCentre(), so each of them may scroll the list before it
 * clicks.
 */
#include "support/RealInput.h"

#include <QApplication>
#include <QTest>
#include <QTableView>
#include <QWidget>

#include "platform/Control.h"
#include "platform/ListBox.h"
#include "platform/Window.h"

namespace testsupport {

namespace {

// The cast is unchecked: it relies on the list box's widget being a QTableView.
QTableView* View(platform::ListBox& list) { return static_cast<QTableView*>(list.Widget()); }

}  // namespace

bool ShowActive(platform::Window& window) {
  window.Show();
  window.Activate();
  if (!QTest::qWaitForWindowActive(window.Widget())) return false;
  QApplication::processEvents();
  return true;
}

QPoint RowCentre(platform::ListBox& list, int32_t row) {
  QTableView* view = View(list);
  const QModelIndex index = view->model()->index(row, 0);
  // Scroll first, because visualRect() depends on the scroll position. The centre is that of the
  // cell in column 0, in the viewport's coordinates, which is why the events go to the viewport
  // and not to the view.
  view->scrollTo(index);
  return view->visualRect(index).center();
}

void ClickRow(platform::ListBox& list, int32_t row, Qt::KeyboardModifiers mods, Qt::MouseButton button) {
  QTest::mouseClick(View(list)->viewport(), button, mods, RowCentre(list, row));
}

void DoubleClickRow(platform::ListBox& list, int32_t row) {
  QTest::mouseDClick(View(list)->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
}

void PressRow(platform::ListBox& list, int32_t row, Qt::KeyboardModifiers mods, Qt::MouseButton button) {
  QTest::mousePress(View(list)->viewport(), button, mods, RowCentre(list, row));
}

void ReleaseRow(platform::ListBox& list, int32_t row, Qt::KeyboardModifiers mods, Qt::MouseButton button) {
  QTest::mouseRelease(View(list)->viewport(), button, mods, RowCentre(list, row));
}

void ClickBelowRows(platform::ListBox& list) {
  QWidget* viewport = View(list)->viewport();
  // In a viewport 200 high this is (10, 197). The rows must leave that spot free, or the click
  // lands on one of them.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 3));
}

void Click(platform::Control& control) {
  QWidget* w = control.Widget();
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace testsupport
