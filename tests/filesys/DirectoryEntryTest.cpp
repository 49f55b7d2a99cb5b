/*
 * Checks how DirectoryEntry classifies items on disk and how FolderItemList hands them back by
 * index. A Fixture fills a temporary directory with a file, folders, an app bundle, a script, a
 * symlink and hidden files, and its Entry method wraps one of these names as a DirectoryEntry. The
 * tests then compare kind letters, flags and the Globals texts with fixed expectations, or append
 * entries to a list and read items back. Tests that need other shapes on disk add them to the
 * fixture's directory before building entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ErrorException.h"
#include "core/Globals_SizeTexts.h"
#include "filesys/DirectoryEntry.h"
#include "filesys/FolderItemList.h"
#include "platform/Ref.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::FolderItem;

namespace {
struct Fixture {
  std::string dir = testsupport::MakeTempDir("entries");
  Fixture() {
    // Each stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete before an entry looks at it.
    std::ofstream(dir + "/notes.txt") << std::string(5000, 'x');
    fs::create_directories(dir + "/Docs");
    for (const char* hidden : {".a", ".b", ".c"}) std::ofstream(dir + "/Docs/" + hidden) << "";
    fs::create_directories(dir + "/Tool.app/Contents");
    std::ofstream(dir + "/run") << "#!/bin/sh\n";
    // The owner's execute bit goes with the expectation that run is an app, kind A, while
    // notes.txt without it stays a plain document.
    fs::permissions(dir + "/run", fs::perms::owner_all);
    fs::create_symlink(dir + "/notes.txt", dir + "/link");
    std::ofstream(dir + "/.secret") << "";
  }
  // The same item is passed as shown item and as true item, so a link is not resolved here; every
  // entry gets ID 1000.
  DirectoryEntry Entry(const std::string& name) {
    FolderItem item(dir + "/" + name);
    return DirectoryEntry(1000, item, item, FolderItem(dir));
  }
};
}  // namespace

TEST(DirectoryEntry, KindLettersAndFlags) {
  Fixture f;
  struct Case {
    const char* name;
    const char* kind;
    bool directory, app, visible;
  } cases[] = {{"notes.txt", "D", false, false, true}, {"Docs", "F", true, false, true},
               {"Tool.app", "A", false, true, true},   {"run", "A", false, true, true},
               {"link", "L", false, false, true},      {".secret", "D", false, false, false}};
  for (const auto& c : cases) {
    DirectoryEntry e = f.Entry(c.name);
    EXPECT_EQ(e.GetType(), c.kind) << c.name;
    EXPECT_EQ(e.Directory, c.directory) << c.name;
    EXPECT_EQ(e.isApp, c.app) << c.name;
    EXPECT_EQ(e.Visible, c.visible) << c.name;
    EXPECT_EQ(e.where, FolderItem(f.dir));
  }
  try {
    DirectoryEntry(1, FolderItem(), FolderItem(), FolderItem());
    FAIL() << "a nil item must fail";
  } catch (ErrorException& e) {
    // The trailing carriage return is part of the expected text. An exception of another type
    // would escape this handler and fail the test.
    EXPECT_EQ(e.Where, "DirectoryEntry.Constructor\r");
  }
}

TEST(DirectoryEntry, KindAndSizeTexts) {
  Fixture f;
  EXPECT_EQ(Globals::FileTypeDescr(f.Entry("link")), "Alias");
  EXPECT_EQ(Globals::FileTypeDescr(f.Entry("Docs")), "Folder");
  EXPECT_EQ(Globals::FileTypeDescr(f.Entry("notes.txt")), "text/plain");
  // Only the five-character prefix is compared, leaving the rest of the code open.
  EXPECT_EQ(Globals::FileTypeDescr(f.Entry("run")).substr(0, 5), "APPL/");
  EXPECT_EQ(Globals::FileTypeDescr(f.Entry("Tool.app")), "fold/");  // a bundle keeps its codes

  EXPECT_EQ(Globals::FileSizeStr(f.Entry("notes.txt")), "5 K");
  EXPECT_EQ(Globals::FileSizeStr(f.Entry("Docs")), "3 items");  // invisible items count
  DirectoryEntry link = f.Entry("link");
  EXPECT_EQ(Globals::FileSizeStr(link), std::to_string(link.TrueItem.Length()) + " bytes");
}

TEST(FolderItemList, CountIsTheLastIndexAndAliasesGiveTheirTrueItem) {
  Fixture f;
  FolderItemList list;
  // Count gives the last valid index, so an empty list is -1 and two entries give 1; a loop over
  // the list has to include Count itself.
  EXPECT_EQ(list.Count(), -1);
  auto plain = platform::New<DirectoryEntry>(f.Entry("notes.txt"));
  FolderItem target(f.dir + "/Docs");
  auto alias = platform::New<DirectoryEntry>(1001, FolderItem(f.dir + "/link"), FolderItem(f.dir + "/link"),
                                             FolderItem(f.dir));
  // The link on disk points to notes.txt, so getting Docs back from GetItem(1) shows that the
  // entry's TrueItem decides, not the link's target.
  alias->TrueItem = target;
  list.Append(plain, 1000);
  list.Append(alias, 1001);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0), plain->item);
  EXPECT_EQ(list.GetItem(1), target);
  EXPECT_TRUE(list.GetItem(2).IsNil());
  EXPECT_TRUE(list.GetItem(-1).IsNil());
  EXPECT_THROW(list.Append(nullptr, 5), ErrorException);
}

TEST(DirectoryEntry, KindLettersOfLinksDesktopEntriesAndAppDirs) {
  Fixture f;
  fs::create_symlink(f.dir + "/Docs", f.dir + "/to-docs");
  // Nothing is created at nowhere, so this link dangles; it must still be listed as a visible L.
  fs::create_symlink(f.dir + "/nowhere", f.dir + "/broken");
  std::ofstream(f.dir + "/editor.desktop") << "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n";
  fs::create_directories(f.dir + "/Tool.AppDir");
  std::ofstream(f.dir + "/Tool.AppDir/AppRun") << "#!/bin/sh\n";
  fs::permissions(f.dir + "/Tool.AppDir/AppRun", fs::perms::owner_all);
  std::ofstream(f.dir + "/Tool.AppDir/tool.desktop") << "[Desktop Entry]\nType=Application\nName=Tool\nExec=AppRun\n";
  struct Case {
    const char* name;
    const char* kind;
    bool directory, visible;
  } cases[] = {{"notes.txt", "D", false, true},     {".secret", "D", false, false},
               {"Docs", "F", true, true},           {"to-docs", "L", false, true},
               {"broken", "L", false, true},        {"editor.desktop", "A", false, true},
               {"Tool.AppDir", "A", false, true}};
  for (const auto& c : cases) {
    DirectoryEntry e = f.Entry(c.name);
    EXPECT_EQ(e.GetType(), c.kind) << c.name;
    EXPECT_EQ(e.Directory, c.directory) << c.name;
    EXPECT_EQ(e.Visible, c.visible) << c.name;
    EXPECT_EQ(e.Alias, std::string(c.kind) == "L") << c.name;
    // An app folder such as Tool.AppDir is a directory on disk, yet its Directory flag must be
    // false: an entry is either a plain folder or an app, not both.
    EXPECT_FALSE(e.Directory && (e.IsBundle() || e.isApp)) << c.name;
  }
  // Without a true item nothing counts as an alias.
  DirectoryEntry plain(7, FolderItem(f.dir + "/to-docs"), FolderItem(), FolderItem(f.dir));
  EXPECT_FALSE(plain.Alias);
  EXPECT_NE(plain.GetType(), "L");
  EXPECT_EQ(plain.GetID(), 7);
  // A volume row of the Computer view is listed nowhere and opens as a folder.
  DirectoryEntry volume(-1000, FolderItem("/"), FolderItem("/"), FolderItem());
  EXPECT_EQ(volume.GetType(), "F");
  // A nil parent is accepted and kept, unlike the nil item that makes the constructor throw.
  EXPECT_TRUE(volume.where.IsNil());
}

TEST(FolderItemList, EmptyAndOneItemTable) {
  Fixture f;
  FolderItemList list;
  EXPECT_TRUE(list.GetItem(0).IsNil());
  auto one = platform::New<DirectoryEntry>(f.Entry("Docs"));
  // The ID given here differs from the entry's own 1000, and lookups below go by position alone.
  list.Append(one, 1004);
  EXPECT_EQ(list.Count(), 0);
  for (int32_t i : {-1, 1, 2}) EXPECT_TRUE(list.GetItem(i).IsNil()) << i;
  EXPECT_EQ(list.GetItem(0), FolderItem(f.dir + "/Docs"));
}
