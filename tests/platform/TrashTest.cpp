#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Trash.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::Trash;

namespace {
std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Trash, MoveRecordsInfoKeepsBothOfOneNameAndEmpties) {
  // The test main points XDG_DATA_HOME into the test's own folder.
  std::string dir = testsupport::MakeTempDir("trash");
  std::string name = dir + "/odd name $x\n.txt";
  std::ofstream(name) << "one";
  std::string first, second, error;
  ASSERT_TRUE(Trash::MoveToTrash(name, &error, &first)) << error;
  EXPECT_FALSE(fs::exists(name));
  std::ofstream(name) << "two";
  ASSERT_TRUE(Trash::MoveToTrash(name, &error, &second)) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadText(first), "one");
  EXPECT_EQ(ReadText(second), "two");

  fs::path info = fs::path(Trash::HomeFolder()).parent_path() / "info" /
                  (fs::path(first).filename().string() + ".trashinfo");
  std::string text = ReadText(info);
  EXPECT_EQ(text.rfind("[Trash Info]\nPath=", 0), 0u);
  EXPECT_NE(text.find("odd%20name%20%24x%0A.txt\n"), std::string::npos);
  EXPECT_NE(text.find("\nDeletionDate="), std::string::npos);
  EXPECT_TRUE(Trash::HasItems());

  ASSERT_TRUE(Trash::Empty(&error)) << error;
  EXPECT_FALSE(Trash::HasItems());
  EXPECT_TRUE(fs::is_empty(info.parent_path()));
}

TEST(Trash, MissingItemIsReported) {
  std::string error;
  EXPECT_FALSE(Trash::MoveToTrash(testsupport::MakeTempDir("t") + "/nothing", &error));
  EXPECT_NE(error.find("No such file"), std::string::npos);
}
