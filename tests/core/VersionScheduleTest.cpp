// Version texts, the time-zone text of the version request and the rule that decides
// when the scheduled update check is due.
#include <gtest/gtest.h>

#include <cmath>

#include "app/App.h"
#include "core/Globals_Version.h"
#include "core/Prefs.h"
#include "core/Utilities_SysVers.h"
#include "platform/Date.h"
#include "platform/SystemInfo.h"
#include "settings_online/VersionCheck.h"
#include "support/AppUnderTest.h"

namespace {

class VersionSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::CreateApp();
    Prefs::ShortPrefs.Clear();
    Prefs::DoublePrefs.Clear();
  }
  void TearDown() override {
    App::_Destroy();
    Prefs::ShortPrefs.Clear();
    Prefs::DoublePrefs.Clear();
  }
};

}  // namespace

TEST(VersionTexts, VersionStringShowsBugAndStageOnlyWhenThere) {
  using namespace Globals;
  struct Row {
    int major, minor, bug, stage, nonRelease;
    const char* text;
  } rows[] = {
      {3, 1, 0, kFinal, 7, "3.1"},      {3, 1, 2, kFinal, 7, "3.1.2"},   {3, 1, 0, kBeta, 4, "3.1b4"},
      {3, 1, 2, kDevelopment, 1, "3.1.2d1"}, {3, 10, 0, kAlpha, 12, "3.10a12"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(FormatVersion(r.major, r.minor, r.bug, r.stage, r.nonRelease), r.text) << r.text;
  // This build is a final release of the project's version, never a beta.
  EXPECT_EQ(VersionString(), "3.1");
  EXPECT_FALSE(IsBeta());
  EXPECT_EQ(GetUpdateAppName(), "TlwfnApp");
}

TEST(VersionTexts, GmtOffsetKeepsTheSignOfTheHours) {
  struct Row {
    double hours;
    const char* text;
  } rows[] = {{1, " +1:00"}, {0, " +0:00"}, {-5, " -5:00"}, {5.5, " +5:30"}, {-3.5, " -3:30"}, {5.75, " +5:45"},
              {-9.5, " -9:30"}, {12.75, " +12:45"}};
  for (const auto& r : rows) EXPECT_EQ(Utilities::GMTOffsetText(r.hours), r.text) << r.hours;
  EXPECT_EQ(Utilities::GMTOffsetWithFormat(nullptr), "");
  platform::Date now;
  EXPECT_EQ(Utilities::GMTOffsetWithFormat(&now), Utilities::GMTOffsetText(now.GMTOffset()));
}

TEST(VersionTexts, SystemVersionIsTheKernelsAndItsTextNamesTheSystem) {
  Utilities::SysVers = 0;
  Utilities::GetSystemVersion();
  EXPECT_EQ(Utilities::SysVers, platform::SystemInfo::KernelVersionNumber());
  EXPECT_GE(Utilities::SysVers, platform::SystemInfo::kMinimumKernel);
}

TEST(VersionSchedule, DueByFrequencyAndTimePassed) {
  using namespace Globals;
  const double now = 3.9e9;  // TotalSeconds in 2027
  const double day = 86400, week = 604800;
  struct Row {
    int32_t frequency;
    double passed;
    bool beta, due;
  } rows[] = {
      {kOnLaunch, week * 10, false, false}, {kNever, week * 10, false, false},
      {kDaily, day - 1, false, false},      {kDaily, day, false, true},
      {kWeekly, week - 1, false, false},    {kWeekly, week, false, true},
      {kWeekly, day * 2, false, false},     {kDaily, now, false, true},  // last check 0: a new settings file
      {kNever, 31, true, true},             {kDaily, 30, true, false},   {-1, 0, false, false},
      // The clock was set back after the last check: the schedule goes on instead of
      // waiting until the clock has caught up again.
      {kDaily, -week * 52, false, true},    {kWeekly, -1, false, true},  {kNever, -week, false, false},
      {kOnLaunch, -week, false, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(VersionCheckDue(r.frequency, now - r.passed, now, r.beta), r.due)
        << "frequency " << r.frequency << " passed " << r.passed << " beta " << r.beta;
}

TEST_F(VersionSettings, CheckSettingsBeforeAndAfterTheSettingsAreRead) {
  // Before the settings are read there is no index 36 and no last-check record.
  EXPECT_EQ(VersionCheck()->VersionCheckPrefSetting(), -1);
  VersionCheck()->SetVersionCheckPrefSetting(2);
  EXPECT_TRUE(Prefs::ShortPrefs.Empty());
  const double before = platform::Date().TotalSeconds();
  EXPECT_NEAR(VersionCheck()->LastVersionCheckTime(), before, 5);

  Prefs::SizeArrays();
  VersionCheck()->SetVersionCheckPrefSetting(3);
  EXPECT_EQ(VersionCheck()->VersionCheckPrefSetting(), 3);
  EXPECT_EQ(Prefs::ShortPrefs(36), 3);
  EXPECT_EQ(VersionCheck()->LastVersionCheckTime(), 0);  // never checked: due at the next tick
  VersionCheck()->UpdateLastVersionCheck();
  EXPECT_NEAR(Prefs::DoublePrefs(2), platform::Date().TotalSeconds(), 5);
  EXPECT_FALSE(Globals::VersionCheckDue(Globals::kDaily, VersionCheck()->LastVersionCheckTime(),
                                        platform::Date().TotalSeconds(), false));
}
