// Without a runtime folder, the single-instance socket goes into a folder of our own in
// the cache folder, and only where no one else can put another folder in its place: the
// cache folder and every folder on the way to it closed to other writers. A folder that
// the user's group may write to is not closed, even where the system's lists say that
// group holds the user alone (a group password or unlisted members let others in). Runs
// in a mount namespace of its own, where the system's users and groups are the test's.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/detail/InstanceChannel.h"
#include "support/MountNamespace.h"
#include "support/TestEnvironment.h"

namespace {

// Puts `text` in place of the system file `target`, seen by this process alone.
bool Replace(const std::string& target, const std::string& own, const std::string& text) {
  std::ofstream(own, std::ios::trunc) << text;
  return ::mount(own.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace

TEST(InstanceFolder, OnlyACacheFolderThatNoOneElseCanReplaceHoldsTheSocket) {
  if (!testsupport::InPrivateMountNamespace()) {
    testsupport::RerunInPrivateMountNamespace();
    return;
  }
  const std::string files = testsupport::MakeTempDir("accounts");
  // Short paths: the socket's own must fit an address, which the test's folders may not.
  ASSERT_EQ(::mount("tallowfen-cache", "/mnt", "tmpfs", 0, "size=1m,mode=0755"), 0) << std::strerror(errno);
  struct stat st {};
  ASSERT_EQ(::stat("/mnt", &st), 0);
  const std::string me = std::to_string(::getuid());
  const std::string group = std::to_string(st.st_gid);  // the group of what the test makes
  // The accounts say that group is the user's own and holds nobody else.
  ASSERT_TRUE(Replace("/etc/nsswitch.conf", files + "/nsswitch.conf", "passwd: files\ngroup: files\n"))
      << std::strerror(errno);
  ASSERT_TRUE(Replace("/etc/passwd", files + "/passwd", "me:x:" + me + ":" + group + "::/:/bin/sh\n"))
      << std::strerror(errno);
  ASSERT_TRUE(Replace("/etc/group", files + "/group", "mine:x:" + group + ":\n")) << std::strerror(errno);
  ::unsetenv("XDG_RUNTIME_DIR");

  // Each case: the folders on the way (made in order, with their modes), the cache
  // folder given, and whether the socket may go there.
  struct Folder {
    const char* path;
    mode_t mode;
  };
  struct Case {
    const char* what;
    std::vector<Folder> folders;
    const char* link;  // a link made at this path to the first folder, when not null
    const char* cache;
    bool closed;
  } cases[] = {
      {"closed to all but us", {{"/mnt/a", 0700}}, nullptr, "/mnt/a", true},
      {"writable by a group of the user's own", {{"/mnt/b", 0775}}, nullptr, "/mnt/b", false},
      {"open to everyone", {{"/mnt/c", 0777}}, nullptr, "/mnt/c", false},
      {"closed, inside a folder open to everyone", {{"/mnt/d", 0777}, {"/mnt/d/c", 0700}}, nullptr, "/mnt/d/c", false},
      {"closed, inside a folder the group may write to", {{"/mnt/e", 0770}, {"/mnt/e/c", 0700}}, nullptr, "/mnt/e/c",
       false},
      {"closed, inside a shared folder with the sticky bit", {{"/mnt/t", 01777}, {"/mnt/t/c", 0700}}, nullptr,
       "/mnt/t/c", true},
      {"a link to a closed folder, the link in a folder open to everyone",
       {{"/mnt/f", 0700}, {"/mnt/o", 0777}}, "/mnt/o/l", "/mnt/o/l", false},
      {"a link to a closed folder, the link in a closed folder", {{"/mnt/g", 0700}, {"/mnt/h", 0700}}, "/mnt/h/l",
       "/mnt/h/l", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Folder& f : c.folders) {
      ASSERT_EQ(::mkdir(f.path, 0700), 0) << f.path << ": " << std::strerror(errno);
      ASSERT_EQ(::chmod(f.path, f.mode), 0);
    }
    if (c.link) {
      ASSERT_EQ(::symlink(c.folders.front().path, c.link), 0) << std::strerror(errno);
    }
    ::setenv("XDG_CACHE_HOME", c.cache, 1);
    const std::string socket = platform::detail::InstanceSocketPath(true);
    EXPECT_EQ(!socket.empty(), c.closed) << socket;
    if (!socket.empty()) {
      EXPECT_EQ(socket.rfind(std::string(c.cache) + "/tallowfen-instance/", 0), 0u) << socket;
    }
  }
}
