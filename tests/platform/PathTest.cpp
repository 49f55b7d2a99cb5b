// The path helpers that the file, alias, bundle, process and desktop-entry code share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/detail/Path.h"
#include "support/TestEnvironment.h"

using namespace platform::detail;

// Walking up by ParentPath ends at "/" from anywhere, the root included; a text without
// a slash must not be its own parent (a walk up would never end).
TEST(Path, ParentWalksUpToTheRootAndStops) {
  struct Case {
    std::string path, parent;
  };
  for (const Case& c : {Case{"/a/b/c", "/a/b"}, Case{"/a", "/"}, Case{"/", "/"}, Case{"name", "/"},
                        Case{"/a/b.app", "/a"}}) {
    EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
  }
  for (std::string start : {"/usr/share/icons/hicolor", "relative/name", "x"}) {
    std::string p = start;
    int steps = 0;
    while (p != "/" && steps < 10) p = ParentPath(p), ++steps;
    EXPECT_EQ(p, "/") << start;
  }
}

TEST(Path, JoinAndComponents) {
  EXPECT_EQ(JoinPath("/", "etc"), "/etc");
  EXPECT_EQ(JoinPath("/etc", "hosts"), "/etc/hosts");
  EXPECT_EQ(PathComponents("/a//b/"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(PathComponents("/").empty());
}

// What RelativePath makes, ApplyRelativePath takes back to the same path.
TEST(Path, RelativePathsRoundTrip) {
  struct Case {
    std::string path, base, relative;
  };
  for (const Case& c : {Case{"/home/me/doc.txt", "/home/me", "doc.txt"}, Case{"/home/me", "/home/me", "."},
                        Case{"/home/other/x", "/home/me/work", "../../other/x"}, Case{"/", "/a/b", "../.."},
                        Case{"/a/b", "/", "a/b"}}) {
    EXPECT_EQ(RelativePath(c.path, c.base), c.relative) << c.path << " from " << c.base;
    EXPECT_EQ(ApplyRelativePath(c.base, c.relative), c.path) << c.relative << " from " << c.base;
  }
  EXPECT_EQ(ApplyRelativePath("/a", "../../../b"), "/b") << "no climbing above the root";
}

TEST(Path, EndsWithIgnoresTheCaseOfLettersOnly) {
  EXPECT_TRUE(EndsWithNoCase("Tool.APP", ".app"));
  EXPECT_TRUE(EndsWithNoCase("x.desktop", ".Desktop"));
  EXPECT_FALSE(EndsWithNoCase("app", ".app"));
  EXPECT_FALSE(EndsWithNoCase("x.apq", ".app"));
  EXPECT_TRUE(EndsWithNoCase("anything", ""));
  EXPECT_FALSE(EndsWithNoCase("caf\xc3\x89", "\xc3\xa9")) << "bytes outside ASCII compare as they are";
}

// Only a regular file is read, up to its cap, and nothing put in a settings file's place
// holds the reader up: a FIFO without a writer (also behind a link), a device that never
// ends, a folder. A file of the kernel's that says it is empty is read to its end.
TEST(Path, ReadWholeFileReadsOnlyARegularFileUpToItsCapAndNeverBlocks) {
  const std::string dir = testsupport::MakeTempDir("path");
  const std::string bytes("line\r\n\0binary\xff", 15);
  std::ofstream(dir + "/f", std::ios::binary) << bytes;
  std::ofstream(dir + "/empty", std::ios::binary);
  EXPECT_EQ(ReadWholeFile(dir + "/f", 1024), bytes);
  EXPECT_EQ(ReadWholeFile(dir + "/f", bytes.size()), bytes) << "a file of exactly the cap is whole";
  EXPECT_FALSE(ReadWholeFile(dir + "/f", bytes.size() - 1).has_value()) << "a larger one is none, not cut";
  EXPECT_EQ(ReadWholeFile(dir + "/empty", 1024), std::string());
  EXPECT_FALSE(ReadWholeFile(dir + "/missing", 1024).has_value());

  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("fifo", (dir + "/to fifo").c_str()), 0);
  for (const std::string& path : {dir + "/fifo", dir + "/to fifo", std::string("/dev/zero"), std::string("/dev/null"), dir})
    EXPECT_FALSE(ReadWholeFile(path, 1u << 20).has_value()) << path;

  const std::optional<std::string> status = ReadWholeFile("/proc/self/status", 1u << 20);
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("Pid:"), std::string::npos);
}

// Every byte but an unreserved one and "/" is percent-encoded, bytes that are not UTF-8
// as they are: the URL names the very file.
TEST(Path, FileUrlEncodesThePathsOwnBytes) {
  EXPECT_EQ(FileUrl("/tmp/a b/bad\xffname~_-.txt"), "file:///tmp/a%20b/bad%FFname~_-.txt");
  EXPECT_EQ(FileUrl("/caf\xc3\xa9/%/#?"), "file:///caf%C3%A9/%25/%23%3F");
}
