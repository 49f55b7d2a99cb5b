#pragma once
// Putting a question to one of the modal question windows and answering it from the
// event loop, the way a user would: a key, a click, or closing the window.
#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

#include "platform/PushButton.h"
#include "platform/Window.h"
#include "support/WindowTestSupport.h"

namespace questiontest {

enum class Kind { Key, Click, Close, Nothing };

// One way of ending a question: a key (with modifiers), a click on a button, or the
// window closed by something other than its buttons.
struct Gesture {
  Kind kind = Kind::Nothing;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  std::function<platform::PushButton*(platform::Window&)> button;
};

inline Gesture Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return {Kind::Key, key, mods, {}};
}
inline Gesture CloseIt() { return {Kind::Close, Qt::Key_unknown, Qt::NoModifier, {}}; }

template <class W>
Gesture Click(platform::PushButton* W::*member) {
  return {Kind::Click, Qt::Key_unknown, Qt::NoModifier,
          [member](platform::Window& w) { return dynamic_cast<W&>(w).*member; }};
}

inline void Perform(platform::Window& w, const Gesture& g) {
  switch (g.kind) {
    case Kind::Key: QTest::keyClick(w.Widget(), g.key, g.modifiers); break;
    case Kind::Click: QTest::mouseClick(g.button(w)->Widget(), Qt::LeftButton); break;
    case Kind::Close: w.Close(); break;
    case Kind::Nothing: break;
  }
}

// Once a window of class W is up modally, runs `inspect` on it and then `gesture`.
template <class W>
void WhenUp(std::function<void(W&)> inspect, Gesture gesture) {
  testsupport::WhenModal<W>([inspect, gesture](W& w) {
    QTest::qWait(20);
    if (inspect) inspect(w);
    if (w.Closed()) {
      ADD_FAILURE() << "the window closed by itself before the test's answer";
      return;
    }
    Perform(w, gesture);
  });
}

}  // namespace questiontest
