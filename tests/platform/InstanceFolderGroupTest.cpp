// Without a runtime folder, the single-instance socket goes into the cache folder, which
// must be closed to other writers. A cache folder writable by the user's group is closed
// enough when that group holds the user alone (a group of one's own, as with a umask of
// 002), and is not when anyone else is in it. Runs in a mount namespace of its own, where
// the system's users and groups are the test's.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/detail/InstanceChannel.h"
#include "support/MountNamespace.h"
#include "support/TestEnvironment.h"

namespace {

// Puts `text` in place of the system file `target`, seen by this process alone.
bool Replace(const std::string& target, const std::string& own, const std::string& text) {
  std::ofstream(own, std::ios::trunc) << text;  // the same file each time: a mount holds it
  return ::mount(own.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0 || errno == EBUSY;
}

}  // namespace

TEST(InstanceFolder, AGroupWritableCacheFolderIsPrivateWhenItsGroupHoldsTheUserAlone) {
  if (!testsupport::InPrivateMountNamespace()) {
    testsupport::RerunInPrivateMountNamespace();
    return;
  }
  const std::string files = testsupport::MakeTempDir("accounts");
  // A short path: the socket's own must fit an address, which the test's folders may not.
  const std::string cache = "/mnt/cache";
  ASSERT_EQ(::mount("tallowfen-cache", "/mnt", "tmpfs", 0, "size=1m,mode=0755"), 0) << std::strerror(errno);
  ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
  struct stat st {};
  ASSERT_EQ(::stat(cache.c_str(), &st), 0);
  const std::string me = std::to_string(::getuid());
  const std::string group = std::to_string(st.st_gid);  // the cache folder's group
  const std::string elsewhere = std::to_string(st.st_gid + 4242);
  // The users and groups come from the files below only.
  ASSERT_TRUE(Replace("/etc/nsswitch.conf", files + "/nsswitch.conf", "passwd: files\ngroup: files\n"))
      << std::strerror(errno);
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);

  struct Case {
    const char* what;
    mode_t mode;
    std::string passwd, groups;
    bool privateEnough;
  } cases[] = {
      {"a group of the user's own", 0775, "me:x:" + me + ":" + group + "::/:/bin/sh\n", "mine:x:" + group + ":\n", true},
      {"a group the user is the only member of", 0775, "me:x:" + me + ":" + elsewhere + "::/:/bin/sh\n",
       "mine:x:" + group + ":me\nother:x:" + elsewhere + ":\n", true},
      {"a group with another member", 0775,
       "me:x:" + me + ":" + group + "::/:/bin/sh\nann:x:4243:" + elsewhere + "::/:/bin/sh\n",
       "mine:x:" + group + ":me,ann\n", false},
      {"a group that is another user's own too", 0775,
       "me:x:" + me + ":" + group + "::/:/bin/sh\nann:x:4243:" + group + "::/:/bin/sh\n", "mine:x:" + group + ":\n",
       false},
      {"a group nobody is in", 0775, "me:x:" + me + ":" + elsewhere + "::/:/bin/sh\n",
       "mine:x:" + group + ":\nother:x:" + elsewhere + ":\n", false},
      {"a group the system does not know", 0775, "me:x:" + me + ":" + group + "::/:/bin/sh\n",
       "other:x:" + elsewhere + ":\n", false},
      {"open to everyone", 0777, "me:x:" + me + ":" + group + "::/:/bin/sh\n", "mine:x:" + group + ":\n", false},
      {"closed to the group", 0755,
       "me:x:" + me + ":" + group + "::/:/bin/sh\nann:x:4243:" + group + "::/:/bin/sh\n",
       "mine:x:" + group + ":me,ann\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Replace("/etc/passwd", files + "/passwd", c.passwd)) << std::strerror(errno);
    ASSERT_TRUE(Replace("/etc/group", files + "/group", c.groups)) << std::strerror(errno);
    ASSERT_EQ(::chmod(cache.c_str(), c.mode), 0);
    const std::string socket = platform::detail::InstanceSocketPath(true);
    EXPECT_EQ(!socket.empty(), c.privateEnough) << socket;
    if (!socket.empty()) {
      EXPECT_EQ(socket.rfind(cache + "/tallowfen-instance/", 0), 0u) << socket;
    }
  }
}
