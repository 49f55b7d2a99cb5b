#include "platform/detail/CancelKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include <memory>
#include <mutex>

namespace platform::detail {
namespace {

// One press is kept until someone has read it, and while its key is held, so that a short
// tap between two polls of a worker is not lost and nested walks polling in turn all see it.
struct CancelState {
  std::mutex mutex;
  bool pressed = false;
  bool held = false;
  bool seen = false;
};

CancelState& State() {
  static CancelState state;
  return state;
}

bool IsCancelKey(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Escape) return true;
  return key.key() == Qt::Key_Period && (key.modifiers() & Qt::ControlModifier);
}

class CancelKeyFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) Note(*key, event->type() == QEvent::KeyPress);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static void Note(const QKeyEvent& key, bool press) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (press && IsCancelKey(key)) {
      s.pressed = s.held = true;
      s.seen = false;
    } else if (!press && s.held && (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Period)) {
      s.held = false;
      if (s.seen) s.pressed = false;
    }
  }
};

std::unique_ptr<CancelKeyFilter> g_filter;

}  // namespace

void WatchCancelKeys() {
  auto* app = QCoreApplication::instance();
  if (!app || g_filter) return;
  g_filter = std::make_unique<CancelKeyFilter>();
  app->installEventFilter(g_filter.get());
}

void StopWatchingCancelKeys() {
  auto* app = QCoreApplication::instance();
  if (!app) {
    // Qt is gone already (the process is exiting): a QObject can no longer be destroyed
    // safely, and the process takes its memory back anyway.
    (void)g_filter.release();
    return;
  }
  if (g_filter) app->removeEventFilter(g_filter.get());
  g_filter.reset();
}

bool ReadUserCancelled() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.pressed) return false;
  s.seen = true;
  if (!s.held) s.pressed = false;
  return true;
}

}  // namespace platform::detail
