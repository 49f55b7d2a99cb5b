#pragma once
// Where a dialog of Qt's own (a file panel, an alert) opens: centred over the window that
// asked for it, so that it appears where the user is looking, and inside the screen that
// window is on. Without an asking window, or one that was never placed, on the main screen.
// And its frame: a title bar without minimize or maximize button, as the program's own
// dialogs have.
class QWidget;

namespace platform::detail {

// Moves `dialog`, at its present size, to its place over `over` (may be nullptr).
void CentreOver(QWidget& dialog, const QWidget* over);

// Gives `dialog` (not yet shown) a dialog's title bar, with a close button or none.
void GiveDialogFrame(QWidget& dialog, bool closeBox);

}  // namespace platform::detail
