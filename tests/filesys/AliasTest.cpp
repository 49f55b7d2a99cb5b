// Aliases (symbolic links), bundle icons, stored alias records and the private trash.
#include <gtest/gtest.h>

#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FilesysTestSupport.h"
#include "app/App.h"
#include "core/Globals_CopyNames.h"
#include "filesys/BundleIcon.h"
#include "filesys/FileCommands.h"
#include "platform/AliasRecord.h"
#include "platform/FolderItem.h"
#include "platform/Window.h"
#include "support/AppUnderTest.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::FolderItem;

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Aliases : ::testing::Test {
  std::string src, dst;
  std::shared_ptr<std::string> message = std::make_shared<std::string>();
  void SetUp() override {
    testsupport::CreateApp();
    src = testsupport::MakeTempDir("src");
    dst = testsupport::MakeTempDir("dst");
  }
  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    App::_Destroy();
  }
};

}  // namespace

TEST_F(Aliases, MakeFileAliasIsALinkToTheAbsolutePath) {
  Write(src + "/doc.txt", "d");
  Write(src + "/other.txt", "o");
  EXPECT_TRUE(FileCommands()->MakeFileAlias(FolderItem(src + "/doc.txt"), FolderItem(dst), ""));
  EXPECT_EQ(fs::read_symlink(dst + "/doc.txt"), src + "/doc.txt");
  EXPECT_TRUE(FileCommands()->MakeFileAlias(FolderItem(src + "/doc.txt"), FolderItem(dst), "named"));
  EXPECT_EQ(fs::read_symlink(dst + "/named"), src + "/doc.txt");
  for (const auto& e : fs::directory_iterator(dst))
    EXPECT_EQ(e.path().filename().string().rfind(".tallowfen", 0), std::string::npos) << "no temporary left";

  // The same alias again: success, untouched.
  EXPECT_TRUE(FileCommands()->MakeFileAlias(FolderItem(src + "/doc.txt"), FolderItem(dst), ""));
  EXPECT_FALSE(FileCommands()->MakeFileAlias(FolderItem(src + "/doc.txt"), FolderItem(), ""));

  // A link to another item, or a plain file, of that name is no alias of this item.
  for (const char* taken : {"named", "plain"}) {
    if (std::string(taken) == "plain") Write(dst + "/plain", "p");
    message->clear();
    auto watch = filesystest::CaptureNextMessage(message);
    EXPECT_FALSE(FileCommands()->MakeFileAlias(FolderItem(src + "/other.txt"), FolderItem(dst), taken)) << taken;
    EXPECT_EQ(*message, "Can't overwrite existing file.") << taken;
  }
  EXPECT_EQ(fs::read_symlink(dst + "/named"), src + "/doc.txt");

  // A folder gets a link as well.
  fs::create_directories(src + "/Folder");
  EXPECT_TRUE(FileCommands()->MakeFileAlias(FolderItem(src + "/Folder"), FolderItem(dst), ""));
  EXPECT_TRUE(fs::is_directory(dst + "/Folder"));
  EXPECT_TRUE(fs::is_symlink(dst + "/Folder"));
}

TEST_F(Aliases, StoredRecordsLeadBackToTheItem) {
  Write(src + "/kept", "k");
  const auto record = platform::AliasRecord::Make(FolderItem(src + "/kept"));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(FileCommands()->Get10Alias(record->Serialize()), FolderItem(src + "/kept"));
  EXPECT_TRUE(FileCommands()->Get10Alias("not a record").IsNil());
  EXPECT_TRUE(FileCommands()->Get10Alias("").IsNil());
}

TEST(BundleIcon, IconFileNameTable) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"<dict><key>CFBundleIconFile</key>\n<string>tool.icns</string>", "tool.icns"},
      {"<key>cfbundleiconfile</key>\t<STRING>Tool</STRING>", "Tool"},
      // Directly after the key the value is skipped: the search starts one further on.
      {"<key>CFBundleIconFile</key><string>skipped</string><string>next.icns</string>", "next.icns"},
      // Without the key, the first value from character 28.
      {"<plist version=\"1.0\"><dict><key>Name</key><string>first</string>", "first"},
      {"<key>CFBundleIconFile</key>\n<string> spaced.icns </string>", " spaced.icns "},
      {"<key>CFBundleIconFile</key>\n<string>../../etc/passwd</string>", ""},
      {"<key>CFBundleIconFile</key>\n<string>..</string>", ""},
      {"<key>CFBundleIconFile</key>\n<string></string>", ""},
      {"<key>CFBundleIconFile</key>\n<string>open", ""},
      {"bplist00binary", ""},
      // Bytes, not characters: what comes before the key may be any encoding.
      {"\xc3\xa9\xff<key>CFBundleIconFile</key>\n<string>\xfe\xc3\xa9.icns</string>", "\xfe\xc3\xa9.icns"},
  };
  for (const auto& c : cases) EXPECT_EQ(BundleIcon::IconFileName(c.text), c.name) << c.text;
}

TEST_F(Aliases, GetBundleICNSReadsOnlyAFileInsideResources) {
  const std::string app = src + "/Tool.app";
  fs::create_directories(app + "/Contents/Resources");
  Write(app + "/Contents/Info.plist", "<key>CFBundleIconFile</key>\n<string>tool.icns</string>");
  Write(app + "/Contents/Resources/tool.icns", std::string("icns\0\x01", 6));
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(app)), std::string("icns\0\x01", 6));

  // No extension added: a name without it names a file without it.
  Write(app + "/Contents/Info.plist", "<key>CFBundleIconFile</key>\n<string>tool</string>");
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(app)), "");

  // A link inside Resources leads nowhere, even to a real icon.
  Write(src + "/secret", "secret");
  fs::create_symlink(src + "/secret", app + "/Contents/Resources/link.icns");
  Write(app + "/Contents/Info.plist", "<key>CFBundleIconFile</key>\n<string>link.icns</string>");
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(app)), "");

  // Nor does a Resources folder that is itself a link.
  fs::rename(app + "/Contents/Resources", src + "/Elsewhere");
  fs::create_symlink(src + "/Elsewhere", app + "/Contents/Resources");
  Write(app + "/Contents/Info.plist", "<key>CFBundleIconFile</key>\n<string>tool.icns</string>");
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(app)), "");
  fs::remove(app + "/Contents/Resources");
  fs::rename(src + "/Elsewhere", app + "/Contents/Resources");

  // Too large to be an icon.
  {
    std::ofstream(app + "/Contents/Resources/huge.icns");
  }
  fs::resize_file(app + "/Contents/Resources/huge.icns", (16u << 20) + 1);
  Write(app + "/Contents/Info.plist", "<key>CFBundleIconFile</key>\n<string>huge.icns</string>");
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(app)), "");

  // The first item of Contents with "plist" in its name is the one read.
  Write(app + "/Contents/A.plist", "<key>CFBundleIconFile</key>\n<string>tool.icns</string>");
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(app)).size(), 6u);
  EXPECT_EQ(FileCommands()->GetBundleICNS(FolderItem(src + "/missing")), "");
}

TEST_F(Aliases, EmptyTLFTrashRemovesTheFolderOrSaysItCouldNot) {
  FolderItem trash = Globals::GetTLFTrashFolder();
  ASSERT_FALSE(trash.IsNil());
  Write(trash.Path() + "/left over", "x");
  TheApp()->EmptyTLFTrash();
  EXPECT_FALSE(fs::exists(trash.Path()));

  // A file where the folder should be: it cannot be made, so it cannot be emptied.
  Write(trash.Path(), "a file");
  auto watch = filesystest::CaptureNextMessage(message);
  TheApp()->EmptyTLFTrash();
  EXPECT_EQ(*message, "There was a problem emptying the Tallowfen Trash folder.");
  EXPECT_TRUE(fs::is_regular_file(trash.Path()));
}
