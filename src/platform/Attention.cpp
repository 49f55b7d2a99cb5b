/*
 * Passes the window's widget to Qt's alert, and does nothing for a window without one.
 */
#include "platform/Attention.h"

#include <QApplication>

#include "platform/Window.h"

namespace platform {

void RequestAttention(const Window& window) {
  if (QWidget* w = window.Widget()) QApplication::alert(w);
}

}  // namespace platform
