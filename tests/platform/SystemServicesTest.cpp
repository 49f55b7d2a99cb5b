#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AdminCommand.h"
#include "platform/SystemInfo.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::AdminCommand;
using platform::SystemInfo;

TEST(SystemInfo, KernelVersionNumbers) {
  const std::pair<const char*, int> cases[] = {{"6.1.0-18-amd64", 601}, {"4.11.0", 411}, {"4.9.337", 409},
                                               {"3.10", 310},           {"garbage", 0},  {"", 0}};
  for (const auto& [release, number] : cases) EXPECT_EQ(SystemInfo::VersionNumberOf(release), number) << release;
  EXPECT_TRUE(SystemInfo::MeetsMinimum());
  EXPECT_FALSE(SystemInfo::DistributionName().empty());
}

TEST(AdminCommand, FixedToolArgumentVectorAndExitStatus) {
  // A stand-in for pkexec that runs its arguments as they are.
  std::string dir = testsupport::MakeTempDir("pkexec");
  std::string fake = dir + "/pkexec";
  std::ofstream(fake) << "#!/bin/sh\nexec \"$@\"\n";
  fs::permissions(fake, fs::perms::owner_all);
  AdminCommand::SetLauncherForTesting(fake);

  auto r = AdminCommand::Run("/usr/bin/printf", {"%s|", "a b", "$(id)", ";rm -rf /"});
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.Output, "a b|$(id)|;rm -rf /|");

  auto failed = AdminCommand::Run("/bin/false", {});
  EXPECT_TRUE(failed.Ran);
  EXPECT_FALSE(failed.Succeeded());

  EXPECT_FALSE(AdminCommand::Run("printf", {"x"}).Ran);  // only absolute tool paths
  EXPECT_FALSE(AdminCommand::Run("/no/such/tool", {}).Ran);
  AdminCommand::SetLauncherForTesting({});
}
