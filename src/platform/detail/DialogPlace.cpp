#include "platform/detail/DialogPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform::detail {

void CentreOver(QWidget& dialog, const QWidget* over) {
  // A hidden asker (one that stepped aside for the panel) still knows where it was.
  const QRect asker = over ? over->frameGeometry() : QRect();
  QScreen* screen = nullptr;
  if (asker.isValid() && !asker.isEmpty()) screen = QGuiApplication::screenAt(asker.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QPoint centre = asker.isValid() && !asker.isEmpty() ? asker.center() : area.center();
  const QSize size = dialog.frameGeometry().size();
  // Inside the screen, the top left corner first when the dialog is larger than it.
  const int left = std::max(area.left(), std::min(centre.x() - size.width() / 2, area.right() + 1 - size.width()));
  const int top = std::max(area.top(), std::min(centre.y() - size.height() / 2, area.bottom() + 1 - size.height()));
  dialog.move(left, top);
}

void GiveDialogFrame(QWidget& dialog, bool closeBox) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (closeBox) flags |= Qt::WindowCloseButtonHint;
  dialog.setWindowFlags(flags);
}

}  // namespace platform::detail
