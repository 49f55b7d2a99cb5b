#pragma once
// Helpers for tests that drive windows: answering the modal window that a test brings up,
// from a timer, since the test itself waits inside ShowModal; and grabbing a window's
// pixels into a PNG file.
#include <QApplication>
#include <QWidget>
#include <QTimer>

#include <functional>
#include <string>

#include "platform/ListBox.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"

namespace testsupport {

// Stops and deletes `timer` when the running test ends, unless it is gone by then: a
// timer that answers windows must not outlive its test.
void EndWithTest(QTimer* timer);

// Once a modal window is up, presses its button with this caption (mnemonic ampersands
// ignored). Fails the running test when no modal window comes up within `timeoutMs`, or
// when the one that does has no such button; that window is then hidden so that the test
// does not hang.
void AnswerNextModal(const std::string& buttonCaption, int timeoutMs = 5000);

// As AnswerNextModal, but first types `text` key by key into the edit field named
// `fieldName` (a control name of our window), or, when none is named, into the field with
// the focus or else the first edit field of the modal window.
void TypeIntoNextModal(const std::string& text, const std::string& buttonCaption,
                       const std::string& fieldName = {}, int timeoutMs = 5000);

// How wide `text` is in the control's own font, and how tall it is when wrapped to
// `width` pixels: for checks that a caption or a cell is not cut short.
int TextWidth(const platform::Control& control, const std::string& text);
int WrappedTextHeight(const platform::Control& control, const std::string& text, int width);

// Renders the window (shown or not) into a PNG file. False when it cannot be written.
bool GrabToPng(const platform::Window& window, const std::string& path);

// Runs `answer` on the modal window `modal`. When an assertion fails inside it, the window
// is hidden if it is still up, which ends its modal run: the test goes on and fails rather
// than waiting for ever.
void RunModalAnswer(QWidget* modal, const std::function<void()>& answer);

// Once a modal window of class W is up, hands it to `answer` (which should end it, e.g. by
// pushing a button). Polls from the event loop, so it works while the test waits inside
// the window's ShowModal. An assertion that fails in `answer` ends the window's modal run.
template <class W>
void WhenModal(std::function<void(W&)> answer) {
  // Owned by the application, so a window that never comes up leaks no timer; ended
  // with the test, so that it never answers a later test's window.
  auto* timer = new QTimer(QCoreApplication::instance());
  EndWithTest(timer);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    // Not a window that has closed already and is only waiting to be deleted: on a slow
    // machine it can still be the modal widget for a moment.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    auto* w = dynamic_cast<W*>(platform::Window::FromWidget(modal));
    if (!w || w->Closed()) return;
    timer->stop();
    timer->deleteLater();
    RunModalAnswer(modal, [&] { answer(*w); });
  });
  timer->start();
}

}  // namespace testsupport
