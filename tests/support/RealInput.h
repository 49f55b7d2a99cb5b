#pragma once
// Real input for window tests: a window shown and made active the way the user finds it,
// and mouse presses at the place on screen where a row or a control is, sent to the
// widget that the user's click would reach.
#include <QPoint>
#include <Qt>

#include <cstdint>

namespace platform {
class Control;
class ListBox;
class Window;
}  // namespace platform

namespace testsupport {

// Shows `window`, asks for it to be active and waits until it is. Whether it became active.
bool ShowActive(platform::Window& window);

// The centre of `row` in the list's viewport (the row is scrolled into view first).
QPoint RowCentre(platform::ListBox& list, int32_t row);

// A click, a press or a release of `button` on `row` of the list.
void ClickRow(platform::ListBox& list, int32_t row, Qt::KeyboardModifiers mods = {},
              Qt::MouseButton button = Qt::LeftButton);
void PressRow(platform::ListBox& list, int32_t row, Qt::KeyboardModifiers mods = {},
              Qt::MouseButton button = Qt::LeftButton);
void ReleaseRow(platform::ListBox& list, int32_t row, Qt::KeyboardModifiers mods = {},
                Qt::MouseButton button = Qt::LeftButton);

// A click in the list's empty space below its rows.
void ClickBelowRows(platform::ListBox& list);

// A left click in the middle of a control (a push button, a bevel button, a check box).
void Click(platform::Control& control);

}  // namespace testsupport
