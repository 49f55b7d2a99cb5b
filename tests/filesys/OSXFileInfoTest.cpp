// The shell wrapper: facts of an item from the system, the permission texts, and the
// administrator retry with a stand-in for pkexec.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "filesys/OSXFileInfo.h"
#include "filesys/ShellTest.h"
#include "platform/AdminCommand.h"
#include "platform/FileOperation.h"
#include "platform/FolderItem.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::FolderItem;

struct OSXFileInfoTestPeer {
  static int32_t AsBinary(OSXFileInfo& f, const std::string& p) { return f.CalcPermissionsAsBinary(p); }
  static std::string SpacesToTabs(OSXFileInfo& f, const std::string& t) { return f.SpacesToTabs(t); }
  static std::string DeleteSpaces(OSXFileInfo& f, const std::string& t) { return f.DeleteSpaces(t); }
  static std::string Type(OSXFileInfo& f, const std::string& line) { return f.CalcFileType(line); }
  static bool Authorize(OSXFileInfo& f) { return f.GetAuthorization(); }
};

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string Read(const std::string& path) { return testsupport::ReadBytes(path); }

void Executable(const std::string& path, const std::string& script) {
  Write(path, script);
  fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

TEST(OSXFileInfo, PermissionTextAndNumberRoundTrip) {
  OSXFileInfo f(false);
  // Every mode with an owner digit (the number has three decimal digits then).
  for (int32_t n = 0100; n <= 0777; ++n) {
    const int32_t digits = (n >> 6) * 100 + ((n >> 3) & 7) * 10 + (n & 7);
    const std::string text = f.ConvertIntegerToPermissionsString(digits);
    ASSERT_EQ(text.size(), 9u) << digits;
    EXPECT_EQ(OSXFileInfoTestPeer::AsBinary(f, text), digits) << text;
  }
  struct Case {
    const char* text;
    int32_t number;
  } cases[] = {{"rwxr-xr-x", 755}, {"rw-r--r--", 644}, {"", 0}, {"rwsr-xr-x", 655}, {"rwxr-xr-t", 754},
               {"RWXr-xr-x", 755}};
  for (const auto& c : cases) EXPECT_EQ(OSXFileInfoTestPeer::AsBinary(f, c.text), c.number) << c.text;
  EXPECT_EQ(f.ConvertIntegerToPermissionsString(7), "rwx");
  EXPECT_EQ(f.ConvertIntegerToPermissionsString(0), "---");
  EXPECT_EQ(f.ConvertIntegerToPermissionsString(1755).size(), 12u);
  EXPECT_EQ(f.ConvertIntegerToPermissionsString(8), "");
  EXPECT_EQ(OSXFileInfoTestPeer::SpacesToTabs(f, "  a  b c "), "a\tb\tc");
  EXPECT_EQ(OSXFileInfoTestPeer::DeleteSpaces(f, "a     b"), "a b");
  EXPECT_EQ(OSXFileInfoTestPeer::Type(f, "drwx"), "Directory");
  EXPECT_EQ(OSXFileInfoTestPeer::Type(f, "prw-"), "");
}

TEST(OSXFileInfo, InitReadsTheItemAndClearsWhatAnEarlierInitLeft) {
  const std::string dir = testsupport::MakeTempDir("info");
  Write(dir + "/file", "x");
  ::chmod((dir + "/file").c_str(), 0640);
  fs::create_directories(dir + "/folder");
  ::chmod((dir + "/folder").c_str(), 0751);
  fs::create_symlink("file", dir + "/link");

  OSXFileInfo f(false);
  std::vector<std::string> errors;
  f.Error = [&](const std::string& m) { errors.push_back(m); };
  f.init(FolderItem(dir + "/file"));
  EXPECT_EQ(f.PermissionsString, "rw-r-----");
  EXPECT_EQ(f.PermissionsNum, 640);
  EXPECT_EQ(f.Type, "File");
  EXPECT_EQ(f.FileOwner, platform::Accounts::UserName(::geteuid()));
  EXPECT_EQ(f.GroupName, platform::Accounts::GroupName(::getegid()));
  EXPECT_EQ(f.ComputerOwner, platform::Accounts::UserName(::geteuid()));
  EXPECT_EQ(f.GetFilePermissions(), "rw-r-----");
  const size_t users = f.UserList.size(), groups = f.GroupList.size();
  EXPECT_GT(users, 0u);

  f.init(FolderItem(dir + "/folder"));
  EXPECT_EQ(f.PermissionsNum, 751);
  EXPECT_EQ(f.Type, "Directory");
  EXPECT_EQ(f.UserList.size(), users) << "each user once";
  EXPECT_EQ(f.GroupList.size(), groups);
  f.init(FolderItem(dir + "/link"));
  EXPECT_EQ(f.Type, "Link");

  // A failing init leaves nothing of the earlier item behind.
  f.init(FolderItem(dir + "/missing"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Shell error: 2");
  EXPECT_EQ(f.PermissionsString, "");
  EXPECT_EQ(f.PermissionsNum, 0);
  EXPECT_EQ(f.Type, "");
  EXPECT_EQ(f.FileOwner, "");

  f.GetUsersGroups();
  EXPECT_NE(f.UsersGroups.find(platform::Accounts::GroupName(::getegid())), std::string::npos);
}

TEST(ShellTest, TrueOnlyWhenWhoamiSucceeded) {
  OSXFileInfo f(true);
  EXPECT_TRUE(ShellTest::ShellTest(f));
  // A whoami that runs and fails, found first on the search path.
  const std::string bin = testsupport::MakeTempDir("bin");
  Executable(bin + "/whoami", "#!/bin/sh\nexit 3\n");
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  EXPECT_FALSE(ShellTest::ShellTest(f));
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(ShellTest::ShellTest(f));
  setenv("PATH", path.c_str(), 1);
}

// Permission failure -> retry; any other failure -> none; the retry counts only on exit 0.
TEST(OSXFileInfo, AdministratorRetryTable) {
  const std::string dir = testsupport::MakeTempDir("retry"), bin = testsupport::MakeTempDir("fakebin");
  Write(dir + "/target", "t");
  const std::string log = dir + "/launcher.log";
  // A chmod that fails as the test says, found before the real one.
  Executable(bin + "/chmod",
             "#!/bin/sh\ncase \"$FAKE_CHMOD\" in\n"
             "  ok) exit 0;;\n"
             "  perm) echo \"chmod: changing permissions: Operation not permitted\" >&2; exit 1;;\n"
             "  denied) echo \"chmod: cannot access: Permission denied\" >&2; exit 1;;\n"
             // Says what failed in the language it is given: the wrapper runs its tools
             // in the C locale, so a user's own language never hides a permission failure.
             "  de) if [ \"$LC_ALL\" = C ]; then echo \"chmod: changing permissions: Operation not permitted\";\n"
             "      else echo \"chmod: Zugriffsrechte: Die Operation ist nicht erlaubt\"; fi >&2; exit 1;;\n"
             "  *) echo \"chmod: cannot access: No such file or directory\" >&2; exit 1;;\n"
             "esac\n");
  const std::string launcher = bin + "/pkexec-stand-in";
  Executable(launcher, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + log + "\"\nexit \"$LAUNCH_STATUS\"\n");
  platform::AdminCommand::SetLauncherForTesting(launcher);
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);

  struct Case {
    const char* first;
    int launchStatus;
    bool noRetry;
    bool retried, result;
  } cases[] = {
      {"ok", 0, false, false, true},        {"perm", 0, false, true, true},     {"denied", 0, false, true, true},
      {"perm", 126, false, true, false},    {"perm", 127, false, true, false},  {"perm", 1, false, true, false},
      {"other", 0, false, false, false},    {"perm", 0, true, false, false},  {"de", 0, false, true, true},
  };
  // The user's language is not English.
  const char* userLocale = std::getenv("LC_ALL");
  const std::string savedLocale = userLocale ? userLocale : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  for (const auto& c : cases) {
    fs::remove(log);
    setenv("FAKE_CHMOD", c.first, 1);
    setenv("LAUNCH_STATUS", std::to_string(c.launchStatus).c_str(), 1);
    OSXFileInfo f(false);
    f.init(FolderItem(dir + "/target"));
    const bool result = f.HandleShellCommand("chmod", c.noRetry, {"644", "--", "<FPATH>"});
    EXPECT_EQ(result, c.result) << c.first << " " << c.launchStatus << " " << c.noRetry;
    EXPECT_EQ(fs::exists(log), c.retried) << c.first << " " << c.launchStatus;
    if (c.retried) {
      // The fixed tool, then the argument vector with the item's path in place.
      EXPECT_EQ(Read(log), OSXFileInfo::AdministratorTool("chmod") + "\n644\n--\n" + dir + "/target\n");
      EXPECT_EQ(OSXFileInfo::AdministratorTool("chmod").substr(0, 1), "/");
    }
  }
  if (savedLocale.empty()) unsetenv("LC_ALL");
  else setenv("LC_ALL", savedLocale.c_str(), 1);

  // Access given with administrator rights is this user's alone: the owner's bits of an
  // item of ours, an access entry naming us on another's; never bits for everyone.
  const std::string uid = std::to_string(::getuid());
  struct Grant {
    bool ours;
    std::string tool, args;
  };
  std::vector<Grant> grants = {{true, "chmod", "u+rwX\n--\n" + dir + "/target\n"}};
  if (::getuid() == 0) grants.push_back({false, "setfacl", "-m\nu:" + uid + ":rwX\n--\n" + dir + "/target\n"});
  setenv("LAUNCH_STATUS", "0", 1);
  for (const Grant& g : grants) {
    if (!g.ours) {
      ASSERT_EQ(::chown((dir + "/target").c_str(), 65534, 65534), 0);
    }
    fs::remove(log);
    OSXFileInfo f(false);
    f.init(FolderItem(dir + "/target"));
    const std::string tool = OSXFileInfo::AdministratorTool(g.tool);
    if (tool.empty()) continue;  // no such tool here: nothing is run
    EXPECT_TRUE(OSXFileInfoTestPeer::Authorize(f)) << g.tool;
    EXPECT_EQ(Read(log), tool + "\n" + g.args);
  }
  ASSERT_EQ(::chown((dir + "/target").c_str(), ::getuid(), ::getgid()), 0);

  // A program outside the fixed set is never run as administrator.
  EXPECT_EQ(OSXFileInfo::AdministratorTool("sh"), "");
  EXPECT_EQ(OSXFileInfo::AdministratorTool("../chmod"), "");

  // The owner change asks with kind 1 for chown, anything else for chgrp.
  setenv("FAKE_CHMOD", "ok", 1);
  unsetenv("LAUNCH_STATUS");
  setenv("PATH", path.c_str(), 1);
  platform::AdminCommand::SetLauncherForTesting("");
  OSXFileInfo f(false);
  f.init(FolderItem(dir + "/target"));
  EXPECT_EQ(f.SetFileOwner(platform::Accounts::GroupName(::getegid()), 0, false), 1);
  EXPECT_EQ(f.SetFileOwner("-no-such-group-", 2, false), -1);
  EXPECT_TRUE(f.SetFilePermissionsByString("rw-------", false));
  EXPECT_EQ(fs::status(dir + "/target").permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(f.SetFilePermissionsByString("", false));
  EXPECT_EQ(fs::status(dir + "/target").permissions() & fs::perms::mask, fs::perms::none);
}
