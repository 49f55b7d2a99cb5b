#include "support/Timing.h"

#include <QTest>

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

bool WaitUntil(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, Scaled(ms)); }

void LetTimePass(int ms) { QTest::qWait(Scaled(ms)); }

}  // namespace testsupport
