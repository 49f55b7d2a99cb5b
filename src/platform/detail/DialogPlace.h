#pragma once
// Where a dialog of Qt's own (a file panel) opens: centred over the window that asked for
// it, so that it appears where the user is looking, and inside the screen that window is
// on. Without an asking window, or one that was never placed, on the main screen.
class QWidget;

namespace platform::detail {

// Moves `dialog`, at its present size, to its place over `over` (may be nullptr).
void CentreOver(QWidget& dialog, const QWidget* over);

}  // namespace platform::detail
