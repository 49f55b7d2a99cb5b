// Pictures of the windows as a person would see them: each preferences tab, the Version
// Check window, the update offer and the bug report. They go to $TALLOWFEN_GRAB_DIR when
// it is set (for looking at them), otherwise into the test's own folder.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "settings_online/BugReportWin.h"
#include "settings_online/DownloadVersWin.h"
#include "settings_online/OnlineFixture.h"
#include "settings_online/prefsWin.h"
#include "settings_online/verswin.h"
#include "support/TestEnvironment.h"
#include "support/WindowTestSupport.h"

namespace {

std::string GrabDir() {
  const char* dir = std::getenv("TALLOWFEN_GRAB_DIR");
  return dir && *dir ? dir : testsupport::MakeTempDir("grabs");
}

using Pictures = online_test::OnlineTest;

TEST_F(Pictures, WindowsGrabToPictures) {
  const std::string dir = GrabDir();
  class prefsWin* prefs = prefsWin();
  QApplication::processEvents();
  const char* tabs[] = {"prefs-general", "prefs-launcher", "prefs-browser"};
  for (int32_t tab = 0; tab < 3; ++tab) {
    prefs->init(tab);
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::GrabToPng(*prefs, dir + "/" + tabs[tab] + ".png"));
  }
  prefs->Close();

  auto* check = new class verswin;  // not started: only its looks
  EXPECT_TRUE(testsupport::GrabToPng(*check, dir + "/version-check.png"));
  delete check;

  auto* offer = platform::Window::Launch<DownloadVersWin>();
  offer->st0->SetText("There is a newer version of Tallowfen available (version 3.2.0).");
  offer->ef->SetText("Faster folder listing.\nFixed the export of long names.");
  EXPECT_TRUE(testsupport::GrabToPng(*offer, dir + "/update-available.png"));
  offer->Close();

  auto* report = platform::Window::Launch<BugReportWin>();
  EXPECT_TRUE(testsupport::GrabToPng(*report, dir + "/bug-report.png"));
  report->Close();
}

}  // namespace
