/*
 * Answers modal windows from timer callbacks that run in the event loop while the test is blocked.
 * AnswerNextModal and TypeIntoNextModal go through AnswerLater, so they must be called before the
 * window is opened; its timer polls for the active modal widget, stops itself and hands over to
 * Answer. A window that cannot be answered is hidden and a failure recorded, so the blocked call
 * can return. EndWithTest ties a timer's life to the running test. The remaining helpers measure
 * text in a control's font and save a window's pixels.
 */
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

#include "platform/Control.h"
#include "platform/Window.h"
#include "support/Timing.h"

namespace testsupport {

namespace {

constexpr int kPollMs = 20;

// Only the button's own text is stripped, so callers pass "Save" for a button labelled "&Save"; a
// wanted caption with an ampersand in it would match nothing.
QString WithoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

QAbstractButton* FindButton(QWidget* modal, const std::string& caption) {
  const QString wanted = QString::fromStdString(caption);
  for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
    if (WithoutMnemonic(b->text()) == wanted) return b;
  }
  return nullptr;
}

bool IsTextField(QWidget* w) { return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w); }

QWidget* FindField(QWidget* modal, const std::string& fieldName) {
  // A named field has no fallback: an unknown name, or a modal that is not a platform::Window,
  // gives null, and Answer then fails the test rather than typing into some other field.
  if (!fieldName.empty()) {
    platform::Window* window = platform::Window::FromWidget(modal);
    platform::Control* c = window ? window->ControlNamed(fieldName) : nullptr;
    return c ? c->Widget() : nullptr;
  }
  // Focus counts only when it is on a text field; with a button focused, the search goes on to the
  // first QLineEdit and only then to a QPlainTextEdit.
  if (QWidget* focused = modal->focusWidget(); focused && IsTextField(focused)) return focused;
  if (auto* line = modal->findChild<QLineEdit*>()) return line;
  return modal->findChild<QPlainTextEdit*>();
}

// Closes a modal window that cannot be answered, so that the waiting test goes on.
void Dismiss(QWidget* modal) {
  if (platform::Window* w = platform::Window::FromWidget(modal)) {
    w->Hide();
  } else {
    modal->hide();
  }
}

void Answer(QWidget* modal, const std::string& text, bool typeText, const std::string& caption,
            const std::string& fieldName) {
  if (typeText) {
    QWidget* field = FindField(modal, fieldName);
    if (!field) {
      ADD_FAILURE() << "the modal window has no edit field to type into" << (fieldName.empty() ? "" : ": ")
                    << fieldName;
      Dismiss(modal);
      return;
    }
    field->setFocus();
    QTest::keyClicks(field, QString::fromStdString(text));
  }
  QAbstractButton* button = FindButton(modal, caption);
  if (!button) {
    ADD_FAILURE() << "the modal window has no button \"" << caption << "\"";
    Dismiss(modal);
    return;
  }
  // Kept last, since the click may close the window and delete its widgets; nothing here touches
  // them afterwards.
  button->click();
}

void AnswerLater(std::string text, bool typeText, std::string caption, std::string fieldName, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  EndWithTest(timer);
  // Scaled once, so the check and the failure message agree: 5000 with a factor of 2 waits for,
  // and reports, 10000 ms.
  timeoutMs = Scaled(timeoutMs);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(kPollMs);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    // The limit is looked at only while no visible modal is up, so a window found on a late tick
    // is still answered.
    if (!modal || !modal->isVisible()) {
      if (clock->elapsed() > timeoutMs) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no modal window came up within " << timeoutMs << " ms";
      }
      return;
    }
    // Stopped before answering, because the click may open another modal whose event loop would
    // let this timer fire again. The timer is sending the signal right now, hence deleteLater
    // rather than delete.
    timer->stop();
    timer->deleteLater();
    Answer(modal, text, typeText, caption, fieldName);
  });
  timer->start();
}

}  // namespace

void RunModalAnswer(QWidget* modal, const std::function<void()>& answer) {
  // HasFatalFailure covers the whole test so far. Without this earlier value, one old failure
  // would get every later window dismissed, even when its answer went well.
  const bool failedBefore = ::testing::Test::HasFatalFailure();
  // The answer may close and delete the window; the QPointer then reads as null instead of
  // dangling.
  QPointer<QWidget> window = modal;
  answer();
  // A failed assertion returns from the answer before it ends the window, whose modal
  // run would then wait for ever: the window goes, and the test fails now.
  if (!failedBefore && ::testing::Test::HasFatalFailure() && window && window->isVisible() &&
      QApplication::activeModalWidget() == window)
    Dismiss(window);
}

int TextWidth(const platform::Control& control, const std::string& text) {
  return QFontMetrics(control.Widget()->font()).horizontalAdvance(QString::fromStdString(text));
}

int WrappedTextHeight(const platform::Control& control, const std::string& text, int width) {
  // The rectangle's width decides where lines break; its height of 10000 only leaves room, and the
  // result is the height the wrapped lines take.
  return QFontMetrics(control.Widget()->font())
      .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, QString::fromStdString(text))
      .height();
}

void EndWithTest(QTimer* timer) {
  // The guard lives on the heap because it must outlast this call, and the callback frees it. It
  // turns null when the timer has already deleted itself after answering, so the timer is not
  // deleted twice.
  auto* guard = new QPointer<QTimer>(timer);
  AtTestEnd(
      [](void* data) {
        auto* g = static_cast<QPointer<QTimer>*>(data);
        if (QTimer* t = g->data()) {
          t->stop();
          delete t;
        }
        delete g;
      },
      guard);
}

void AnswerNextModal(const std::string& buttonCaption, int timeoutMs) {
  AnswerLater({}, false, buttonCaption, {}, timeoutMs);
}

void TypeIntoNextModal(const std::string& text, const std::string& buttonCaption, const std::string& fieldName,
                       int timeoutMs) {
  AnswerLater(text, true, buttonCaption, fieldName, timeoutMs);
}

bool GrabToPng(const platform::Window& window, const std::string& path) {
  QWidget* w = window.Widget();
  if (!w) return false;
  return w->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace testsupport
