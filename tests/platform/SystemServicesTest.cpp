#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AdminCommand.h"
#include "platform/Application.h"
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

// Once the application object exists, a large block freed does not draw the next large
// ones into the heap of small blocks (where, freed, they leave holes that make the heap
// grow with every long list that comes and goes): each still gets a mapping of its own.
TEST(SystemInfo, LargeBlocksStayOutOfTheHeapAfterOneIsFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator stands in for the system's";
#endif
  int argc = 1;
  char arg0[] = "tests";
  char* argv[] = {arg0, nullptr};
  platform::Application app(argc, argv);
  void* big = std::malloc(8 << 20);
  ASSERT_NE(big, nullptr);
  std::free(big);
  const size_t mappedBefore = ::mallinfo2().hblkhd;
  void* next = std::malloc(1 << 20);
  ASSERT_NE(next, nullptr);
  EXPECT_GE(::mallinfo2().hblkhd, mappedBefore + (1 << 20));
  std::free(next);
}
