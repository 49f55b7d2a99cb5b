/*
 * Drives modal windows from a 10 ms timer that keeps firing inside their nested event loops. Each
 * tick looks at one step: when its condition holds, its action is queued and the next step becomes
 * current; when its time runs out, the test fails and the script changes over to taking windows
 * down. The free functions below serve as conditions and actions for such steps, finding the front
 * window or typing into a file panel.
 */
#include "support/InputScript.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "platform/Window.h"
#include "support/Timing.h"

namespace testsupport {

namespace {

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// Takes down the front modal window or a panel still up; false when there was none.
bool TakeDownOne() {
  // File panels are looked for among all top-level windows, so one that is up without being the
  // active modal window is found too.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* panel = qobject_cast<QFileDialog*>(w); panel && panel->isVisible()) {
      panel->reject();
      return true;
    }
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return false;
  if (platform::Window* window = platform::Window::FromWidget(modal))
    window->Hide();
  else
    modal->hide();
  return true;
}

}  // namespace

InputScript::InputScript() : timer_(std::make_unique<QTimer>()) {
  timer_->setInterval(10);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
}

InputScript::~InputScript() { timer_->stop(); }

InputScript& InputScript::Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
  steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  return *this;
}

void InputScript::Start(int timeoutMs) {
  timeoutMs_ = Scaled(timeoutMs);
  // The first step's time runs from here, each later one's from the moment the step before it
  // became ready.
  stepStart_ = Now();
  timer_->start();
}

// A script that timed out never counts as done, because unwinding_ is not reset.
bool InputScript::Done() const { return next_ == steps_.size() && !unwinding_; }

void InputScript::Tick() {
  if (unwinding_) {
    // One window goes per tick, which lets control return to the event loop between nested
    // windows; the timer stops once none is left.
    if (!TakeDownOne()) timer_->stop();
    return;
  }
  if (next_ >= steps_.size()) {
    timer_->stop();
    return;
  }
  Step& step = steps_[next_];
  if (step.ready()) {
    // Moves on before the action runs, as the action may block in a new modal window that the next
    // step has to answer.
    ++next_;
    stepStart_ = Now();
    // The step's input may run a modal window of its own, which must not hold up this
    // timer: a timer is never fired again while its own handler runs.
    QTimer::singleShot(0, timer_.get(), step.act);
    return;
  }
  if (Now() - stepStart_ > timeoutMs_) {
    QWidget* active = QApplication::activeWindow();
    ADD_FAILURE() << "the user could not go on: " << step.what << " (the active window: "
                  << (active ? active->metaObject()->className() : "none") << " \""
                  << (active ? active->windowTitle().toStdString() : "") << "\")";
    unwinding_ = true;
  }
}

QFileDialog* ActivePanel() {
  auto* panel = qobject_cast<QFileDialog*>(QApplication::activeWindow());
  return panel && panel->isVisible() ? panel : nullptr;
}

std::set<std::string> ShownInPanel(QFileDialog& panel) {
  auto* view = panel.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  std::set<std::string> out;
  if (!view || !view->model()) return out;
  const QModelIndex root = view->rootIndex();
  // Rows are counted below the view's root index, which stands for the folder shown, not from the
  // top of the model.
  for (int r = 0; r < view->model()->rowCount(root); ++r)
    out.insert(view->model()->index(r, 0, root).data().toString().toStdString());
  return out;
}

void TypeIntoPanel(QFileDialog& panel, const std::string& text) {
  auto* field = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_TRUE(field);
  // Into the field first, as the user's keys only go where the focus is.
  QTest::mouseClick(field, Qt::LeftButton);
  ASSERT_TRUE(field->hasFocus()) << "the panel's name field cannot take the keys";
  QTest::keyClicks(field, QString::fromStdString(text));
  QTest::keyClick(field, Qt::Key_Return);
}

bool ActiveAndInFront(const QWidget* w) {
  if (!w || !w->isVisible() || QApplication::activeWindow() != w) return false;
  QWidget* modal = QApplication::activeModalWidget();
  // With no modal window up, being active is enough; otherwise `w` must be the modal one itself.
  return !modal || modal == w;
}

platform::Window* FrontPlatformWindow() {
  QWidget* active = QApplication::activeWindow();
  if (!ActiveAndInFront(active)) return nullptr;
  platform::Window* w = platform::Window::FromWidget(active);
  return w && !w->Closed() ? w : nullptr;
}


}  // namespace testsupport
