#pragma once
// The single-instance windows (browser, launcher, finder, splash) are found in the window
// list rather than held in a pointer of their own, so a closed one is never reused.
#include "platform/Window.h"

// The open window of class T, front-most first, or nullptr.
template <class T>
T* OpenWindowOf() {
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
    if (auto* w = dynamic_cast<T*>(platform::Window::WindowAt(i)); w && !w->Closed()) return w;
  return nullptr;
}

// The first window of class T in the window list, front to back (visible ones only when
// asked), or nullptr. Never makes one.
template <class T>
T* FindWindow(bool mustBeVisible) {
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i) {
    auto* w = dynamic_cast<T*>(platform::Window::WindowAt(i));
    if (w && (!mustBeVisible || w->Visible())) return w;
  }
  return nullptr;
}

// The open window of class T, or a new one (which deletes itself when it closes).
template <class T>
T* OpenOrMakeWindow() {
  if (T* w = OpenWindowOf<T>()) return w;
  return platform::Window::Launch<T>();
}
