// Test main shared by every test executable.
//
// Each test process runs in a private temporary root and each test in a fresh home below
// it, so no test reads or writes a real user's files or another test's, tests may run in
// parallel and in any order. Windows go to Qt's offscreen platform with a fixed 1440 by
// 900 main screen, unless TALLOWFEN_TEST_QPA_PLATFORM names another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "platform/Application.h"
#include "support/TestEnvironment.h"

namespace {

// A fresh home before each test (before its fixture's SetUp); the test's answering timers
// ended after it.
class FreshHome : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    testsupport::BeginTest(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { testsupport::EndTest(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::PrepareEnvironment();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  int rc = RUN_ALL_TESTS();
  // Every window still there is closed and deleted, so that the leak check sees only what
  // was really lost.
  platform::Application::CloseAllWindows();
  return rc;
}
