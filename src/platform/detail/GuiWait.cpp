#include "platform/detail/GuiWait.h"

#include <mutex>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform::detail {

bool OnGuiThread() {
  auto* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

namespace {
int g_depth = 0;  // GUI thread only

struct DepthScope {
  DepthScope() { ++g_depth; }
  ~DepthScope() { --g_depth; }
};
}  // namespace

int GuiWaitDepth() { return g_depth; }

bool HaveApplication() { return QCoreApplication::instance() != nullptr; }

bool WaitOnGui(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  bool expired = false;
  QTimer deadline;
  if (timeout.count() >= 0) {
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    deadline.start(timeout);
  }
  DepthScope depth;
  const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents;
  while (!done()) {
    if (expired || !QCoreApplication::instance()) return false;
    QCoreApplication::processEvents(flags);
  }
  return true;
}

namespace {

// A worker may hand work over while the application object is being destroyed; the
// hand-over and the destruction's first step take turns, so that no work is posted to
// an object that is going.
std::mutex g_appMutex;
bool g_appGoing = false;

void MarkAppGoing() {
  std::lock_guard<std::mutex> lock(g_appMutex);
  g_appGoing = true;
}

// Runs as each application object is made (a test process may make several).
void WatchApp() {
  std::lock_guard<std::mutex> lock(g_appMutex);
  g_appGoing = false;
  qAddPostRoutine(MarkAppGoing);
}
Q_COREAPP_STARTUP_FUNCTION(WatchApp)

}  // namespace

// A worker's last word as it ends may come while the application object is being
// destroyed, its event loop's dispatcher with it: as for a hand-over, not once it goes.
void WakeGui() {
  std::lock_guard<std::mutex> lock(g_appMutex);
  auto* app = QCoreApplication::instance();
  if (!app || g_appGoing) return;
  if (auto* dispatcher = app->thread()->eventDispatcher()) dispatcher->wakeUp();
}

bool PostToGui(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(g_appMutex);
  auto* app = QCoreApplication::instance();
  if (!app || g_appGoing) return false;
  return QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

}  // namespace platform::detail
