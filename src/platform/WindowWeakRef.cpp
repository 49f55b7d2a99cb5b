#include "platform/WindowWeakRef.h"

namespace platform::detail {

Window* OpenWindowWithHandle(const Window* window, uint32_t handle) {
  // The address alone could belong to a newer window; the handle never repeats.
  for (int32_t i = 0; i < Window::WindowCount(); ++i) {
    Window* w = Window::WindowAt(i);
    if (w == window && w->Handle() == handle && !w->Closed()) return w;
  }
  return nullptr;
}

}  // namespace platform::detail
