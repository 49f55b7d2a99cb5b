#pragma once
// A remembered window that may have closed since: Get gives the window while it is still
// open, and nullptr once it has closed (or was deleted), so that code holding on to a
// window it does not own never touches a closed one.
#include <cstdint>

#include "platform/Window.h"

namespace platform {

namespace detail {
// The window at `window` when it is still in the window list under `handle`, else nullptr.
Window* OpenWindowWithHandle(const Window* window, uint32_t handle);
}  // namespace detail

template <class T = Window>
class WindowWeakRef {
 public:
  WindowWeakRef() = default;
  WindowWeakRef(T* window) : window_(window), handle_(window ? window->Handle() : 0) {}

  T* Get() const {
    if (!window_) return nullptr;
    return dynamic_cast<T*>(detail::OpenWindowWithHandle(window_, handle_));
  }
  bool Expired() const { return Get() == nullptr; }

 private:
  const Window* window_ = nullptr;  // compared, never dereferenced, until found open
  uint32_t handle_ = 0;
};

}  // namespace platform
