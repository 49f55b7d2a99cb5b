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
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Globals_Errors.h"
#include "platform/Application.h"
#include "platform/Thread.h"
#include "settings_online/BugReportWin.h"
#include "support/TestEnvironment.h"

namespace {

// A fresh home before each test (before its fixture's SetUp); the test's answering timers
// ended after it.
class FreshHome : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    testsupport::BeginTest(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    testsupport::EndTest();
    // A modal window left behind would block every later test's windows: it is closed,
    // and named, so that the test that left it can be mended.
    for (int round = 0; round < 5; ++round) {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) break;
      std::fprintf(stderr, "warning: %s.%s left a modal window open (%s \"%s\"); closing it\n",
                   info.test_suite_name(), info.name(), modal->metaObject()->className(),
                   modal->windowTitle().toLocal8Bit().constData());
      modal->close();
      QCoreApplication::processEvents();
    }
    // So are the windows a test left open: one would stay the active window, and a later
    // test's window could not take its place.
    platform::Application::CloseAllWindows();
    ReleaseModifiers();
  }

  // The offscreen platform answers which modifier keys are held from the last key event,
  // and a test's key click with Control ends on a release that still carries Control: a
  // later test would find Control held. Qt's record goes back to no key held.
  static void ReleaseModifiers() {
    if (QGuiApplication::keyboardModifiers() == Qt::NoModifier) return;
    QWindow nowhere;
    QTest::keyRelease(&nowhere, Qt::Key_Control, Qt::NoModifier);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::PrepareEnvironment();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  // A reported error opens the bug-report window, as the application object arranges at
  // its start, also in the tests that make no application object.
  Globals::SetBugReportWindow(&BugReportWin::Open);
  int rc = RUN_ALL_TESTS();
  // Every window still there is closed and deleted, so that the leak check sees only what
  // was really lost.
  platform::Application::CloseAllWindows();
  // No worker may outlive the run: one still going when the process ends would meet the
  // thread list already destroyed.
  platform::Thread::StopAll(std::chrono::seconds(10));
  return rc;
}
