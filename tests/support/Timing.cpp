#include "support/Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QThread>

#include <cstdlib>

namespace testsupport {

double TimeFactor() {
  static const double factor = [] {
    const char* text = std::getenv("TALLOWFEN_TEST_TIME_FACTOR");
    const double f = text ? std::atof(text) : 1.0;
    return f >= 1.0 ? f : 1.0;
  }();
  return factor;
}

int Scaled(int ms) { return static_cast<int>(ms * TimeFactor()); }

bool WaitUntil(const std::function<bool()>& done, int ms) {
  // Events are taken as they come, with only a short pause between looks, so that a
  // chain of replies between processes moves on quickly.
  QElapsedTimer clock;
  clock.start();
  const qint64 limit = Scaled(ms);
  while (!done()) {
    if (clock.elapsed() > limit) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
  return true;
}

void LetTimePass(int ms) { QTest::qWait(Scaled(ms)); }

}  // namespace testsupport
