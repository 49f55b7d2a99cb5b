// Test main shared by every test executable.
//
// Each test process runs in a private temporary home, so no test reads or writes a
// real user's files and tests may run in parallel. Windows go to Qt's offscreen platform
// with a fixed 1440 by 900 main screen, unless a test asks for something else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::PrepareEnvironment();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  int rc = RUN_ALL_TESTS();
  return rc;
}
