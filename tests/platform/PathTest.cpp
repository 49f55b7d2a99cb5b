// The path helpers that the file, alias, bundle, process and desktop-entry code share.
#include <gtest/gtest.h>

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

TEST(Path, ReadWholeFileGivesEveryByteOrNothing) {
  const std::string dir = testsupport::MakeTempDir("path");
  const std::string bytes("line\r\n\0binary\xff", 15);
  std::ofstream(dir + "/f", std::ios::binary) << bytes;
  std::ofstream(dir + "/empty", std::ios::binary);
  EXPECT_EQ(ReadWholeFile(dir + "/f"), bytes);
  EXPECT_EQ(ReadWholeFile(dir + "/empty"), std::string());
  EXPECT_FALSE(ReadWholeFile(dir + "/missing").has_value());
}
