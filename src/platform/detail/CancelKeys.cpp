#include "platform/detail/CancelKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include <atomic>
#include <memory>

namespace platform::detail {
namespace {

// Presses are counted, not kept pending: an operation asks whether one came after it
// began, so a press nobody was waiting for cancels nothing later.
std::atomic<uint64_t> g_presses{0};

bool IsCancelKey(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Escape) return true;
  return key.key() == Qt::Key_Period && (key.modifiers() & Qt::ControlModifier);
}

// A key event passes here once for each widget it travels up through; counting it more
// than once does no harm, since only "a press since then" matters.
class CancelKeyFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat() && IsCancelKey(*key)) g_presses.fetch_add(1);
    }
    return QObject::eventFilter(watched, event);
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

uint64_t CancelPresses() { return g_presses.load(); }

}  // namespace platform::detail
