#pragma once
// What the tests of the preferences and online services share: the application object,
// default settings, short time limits, recorded desktop actions, and the message boxes
// answered and remembered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/Prefs.h"
#include "platform/Window.h"
#include "settings_online/DesktopActions.h"
#include "settings_online/MakerServer.h"
#include "settings_online/VersionCheck.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/Timing.h"

namespace online_test {

// Accepts every message box that comes up and keeps its text.
using AlertRecorder = testsupport::MessageBoxAccepter;

// Runs the event loop until `done` holds, at most `limitMs`; returns whether it held.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) { return testsupport::WaitUntil(done, limitMs); }

// Runs the event loop for `ms`: used only to show that nothing more happens.
inline void Settle(int ms) { QTest::qWait(ms); }

template <class W>
int OpenCount() {
  int n = 0;
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
    if (auto* w = dynamic_cast<W*>(platform::Window::WindowAt(i)); w && !w->Closed()) ++n;
  return n;
}

struct OnlineTest : ::testing::Test {
  std::vector<std::string> opened;
  std::vector<std::string> revealed;
  std::string localAddress = "192.0.2.7";

  void SetUp() override {
    testsupport::CreateApp();
    Prefs::ShortPrefs = {};
    Prefs::StringPrefs = {};
    Prefs::BoolPrefs = {};
    Prefs::DoublePrefs = {};
    Prefs::SizeArrays();
    Prefs::InitShortPrefs();
    Prefs::InitBoolPrefs();
    auto& t = MakerServer::Times();
    t = MakerServer::Timings{};
    t.probeTick = 100;
    t.requestDelayOwner = 10;
    t.requestDelayNoOwner = 10;
    t.versionRequest = 3000;
    t.windowTimeout = 8000;
    t.downloadRequest = 3000;
    t.bugReport = 3000;
    auto& a = DesktopActions::Current();
    a.openLink = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    a.revealFile = [this](const std::string& path) { revealed.push_back(path); };
    a.localAddress = [this] { return localAddress; };
  }

  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    VersionCheck()->NetChecker = nullptr;
    VersionCheck()->UpdateDownload = nullptr;
    VersionCheck()->UpdateNotifier = nullptr;
    QTest::qWait(1);
    App::_Destroy();
    MakerServer::Times() = MakerServer::Timings{};
    DesktopActions::Restore();
  }
};

}  // namespace online_test
