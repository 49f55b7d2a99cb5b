/*
 * Runs the application and bundle queries against a small tree of real files and folders. The
 * fixture builds that tree in a temporary folder before each of its tests, and Item turns a name
 * in it into the FolderItem handed to the query. Tables pair such names with expected answers.
 * RaisedTags captures the call history of a raised ErrorException, so a query that raises on a nil
 * or malformed item can be told from one that answers empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ErrorException.h"
#include "core/Globals_Bundles.h"
#include "core/Utilities_Bundles.h"
#include "platform/FolderItem.h"
#include "support/TestEnvironment.h"

namespace {

using platform::FolderItem;

// Makes one level only, so a parent has to be made before its children.
void MakeDir(const std::string& path) { ::mkdir(path.c_str(), 0755); }

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// mode is set. The chmod gives the exact mode whatever the umask, which matters for the 0755 files
// that must count as executable.
void MakeFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

std::string Plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// Gives an empty string when the body raises nothing; exceptions of other kinds pass through to
// the test.
std::string RaisedTags(const std::function<void()>& body) {
  try {
    body();
  } catch (const ErrorException& e) {
    return e.Where;
  }
  return {};
}

// One of each kind of item the queries tell apart.
class BundleQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::MakeTempDir("bundles");
    MakeDir(At("Tool.app"));
    MakeDir(At("Tool.app/Contents"));
    MakeDir(At("Tool.app/Contents/MacOS"));
    MakeFile(At("Tool.app/Contents/Info.plist"),
             Plist("<key>CFBundleExecutable</key><string>toolbin</string>"
                   "<key>CFBundleName</key><string>Tool Name</string>"));
    MakeFile(At("Tool.app/Contents/MacOS/toolbin"), "#!/bin/sh\n", 0755);
    // No Contents folder and an upper-case extension: the name alone must make this folder a
    // bundle, whatever its case.
    MakeDir(At("EMPTY.APP"));
    MakeDir(At("Pkg"));
    MakeDir(At("Pkg/Contents"));
    // Pkg has no extension, so this file is what sets it apart from the plain folder Docs. The
    // first four characters are the type, here in lower case, and the next four the creator, TLFx.
    MakeFile(At("Pkg/Contents/PkgInfo"), "applTLFx");
    MakeDir(At("My.AppDir"));
    MakeFile(At("My.AppDir/AppRun"), "#!/bin/sh\n", 0755);
    MakeFile(At("My.AppDir/my.desktop"), "[Desktop Entry]\nType=Application\nName=Mine\nExec=AppRun\n");
    MakeFile(At("editor.desktop"),
             "[Desktop Entry]\nType=Application\nName=Editor\nExec=/opt/editor/editor-bin %F\n"
             "MimeType=text/plain;\n");
    MakeFile(At("run.sh"), "#!/bin/sh\n", 0755);
    // A regular file without execute permission, so its .app ending must not be enough to make it
    // an application.
    MakeFile(At("notes.app"), "not an application");
    MakeDir(At("Docs"));
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  FolderItem Item(const std::string& name) const { return FolderItem(At(name)); }
  std::string root_;
};

}  // namespace

TEST_F(BundleQueries, WhatCountsAsAnApplication) {
  struct Case {
    const char* name;
    bool application, bundle, appBundle;
  } cases[] = {
      {"Tool.app", true, true, true},        {"EMPTY.APP", true, true, true},
      {"Pkg", true, false, true},            {"My.AppDir", true, true, true},
      {"editor.desktop", true, false, false}, {"run.sh", true, false, false},
      {"notes.app", false, false, false},    {"Docs", false, false, false},
      {"missing", false, false, false},
  };
  // Pkg is the row where the two bundle queries part: IsBundle refuses it for want of a bundle
  // extension, while IsAppBundle accepts it.
  for (const auto& c : cases) {
    EXPECT_EQ(Utilities::IsApplication(Item(c.name)), c.application) << c.name;
    EXPECT_EQ(Utilities::IsBundle(Item(c.name)), c.bundle) << c.name;
    EXPECT_EQ(Utilities::IsAppBundle(Item(c.name)), c.appBundle) << c.name;
  }
  // The queries differ on a nil item: the first two answer false, but IsAppBundle raises, with its
  // own tag as the whole history.
  EXPECT_FALSE(Utilities::IsApplication(FolderItem()));
  EXPECT_FALSE(Utilities::IsBundle(FolderItem()));
  EXPECT_EQ(RaisedTags([] { Utilities::IsAppBundle(FolderItem()); }), "Globals.IsAppBundle\r");
}

TEST_F(BundleQueries, TypeAndCreatorCodes) {
  EXPECT_EQ(Globals::GetFileType(Item("Docs")), "fold");
  EXPECT_EQ(Globals::GetFileType(Item("run.sh")), "APPL");
  EXPECT_EQ(Globals::GetFileType(Item("missing")), "");
  EXPECT_EQ(Globals::GetFileType(FolderItem()), "");
  // The creator follows "APPL" in PkgInfo, found whatever its case.
  EXPECT_EQ(Globals::GetFileCreator(Item("Pkg")), "TLFx");
  EXPECT_EQ(Globals::GetFileCreator(Item("Tool.app")), "");
  EXPECT_EQ(Globals::GetFileCreator(Item("missing")), "");
  EXPECT_EQ(Globals::GetFileCreator(FolderItem()), "");
}

// The length is counted in characters, not bytes: "é" takes two bytes but is one character, so
// "a.é" has no extension while "a.bé" has one. A leading dot starts a hidden name, not an
// extension, so ".profile" gives nothing despite its seven letters.
TEST(BundleExtension, LastFieldOfTwoCharactersOrMore) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {{"archive.tar.gz", "gz"}, {"photo.JPEG", "JPEG"}, {"main.c", ""}, {".profile", ""},
               {"README", ""},           {"name.", ""},         {"a.\xC3\xA9", ""}, {"a.b\xC3\xA9", "b\xC3\xA9"}};
  for (const auto& c : cases) EXPECT_EQ(Globals::Extension(FolderItem("/x/" + std::string(c.name))), c.extension) << c.name;
  // The nil access arrives as a plain NilObjectException, not as an ErrorException carrying a tag.
  EXPECT_THROW(Globals::Extension(FolderItem()), platform::NilObjectException);
}

TEST_F(BundleQueries, ExecutableAndBundleNames) {
  EXPECT_EQ(Globals::GetExecutableName(Item("Tool.app")), "toolbin");
  EXPECT_EQ(Globals::GetExecutableName(Item("EMPTY.APP")), "");
  EXPECT_EQ(Globals::GetExecutableName(Item("My.AppDir")), "AppRun");
  // The Exec value is "/opt/editor/editor-bin %F"; the folder part and the field code are both
  // dropped.
  EXPECT_EQ(Globals::GetExecutableName(Item("editor.desktop")), "editor-bin");
  EXPECT_EQ(Globals::GetExecutableName(Item("run.sh")), "run.sh");  // no bundle: its own name
  EXPECT_EQ(Globals::GetExecutableName(FolderItem()), "");

  EXPECT_EQ(Globals::GetFileBundleName(Item("Tool.app")), "Tool Name");
  EXPECT_EQ(Globals::GetFileBundleName(Item("editor.desktop")), "Editor");
  EXPECT_EQ(Globals::GetFileBundleName(Item("Docs")), "");
  // An executable that is no bundle raises here, whereas the plain folder Docs just above gives an
  // empty name.
  EXPECT_EQ(RaisedTags([&] { Globals::GetFileBundleName(Item("run.sh")); }), "Globals.GetFileBundleName\r");
}

// The result holds the executable name and then the bundle name. A missing executable adds no
// element, so the name moves to the front, as in {"Lonely"}; a missing name still adds an empty
// one, as in {"Anon", ""}. Callers therefore can't tell from position alone what a single element
// is.
TEST_F(BundleQueries, PrefPaneInfo) {
  auto pane = [&](const std::string& name, const std::string& keys) {
    MakeDir(At(name));
    MakeDir(At(name + "/Contents"));
    MakeFile(At(name + "/Contents/Info.plist"), Plist(keys));
    return Item(name);
  };
  const FolderItem both = pane("Both.prefPane", "<key>CFBundleExecutable</key><string>BothPane</string>"
                                                "<key>CFBundleName</key><string>Both</string>");
  const FolderItem noExec = pane("NoExec.prefPane", "<key>CFBundleName</key><string>Lonely</string>");
  const FolderItem noName = pane("NoName.prefPane", "<key>CFBundleExecutable</key><string>Anon</string>");
  // The key is present but holds an integer, which must raise, unlike a missing key or an
  // unreadable list.
  const FolderItem badExec = pane("Bad.prefPane", "<key>CFBundleExecutable</key><integer>5</integer>");
  MakeDir(At("Broken.prefPane"));
  MakeDir(At("Broken.prefPane/Contents"));
  MakeFile(At("Broken.prefPane/Contents/Info.plist"), "not a property list");
  // The Settings category is what makes this entry a panel; editor.desktop has no such line and
  // gives an empty result.
  MakeFile(At("display.desktop"), "[Desktop Entry]\nType=Application\nName=Displays\nExec=/bin/true\nCategories=Settings;\n");

  struct Case {
    FolderItem item;
    std::vector<std::string> info;
  } cases[] = {
      {both, {"BothPane", "Both"}},          {noExec, {"Lonely"}},
      {noName, {"Anon", ""}},                {Item("Docs"), {}},
      {Item("Broken.prefPane"), {}},         {Item("missing"), {}},
      {Item("display.desktop"), {"display.desktop", "Displays"}},
      {Item("editor.desktop"), {}},  // an application, but no settings panel
  };
  for (const auto& c : cases) {
    const platform::Array<std::string> info = Globals::GetPrefPaneInfo(c.item);
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.end()), c.info) << c.item.Path();
  }
  EXPECT_EQ(RaisedTags([&] { Globals::GetPrefPaneInfo(badExec); }), "Globals.GetPrefPaneInfo\r");
  EXPECT_EQ(RaisedTags([] { Globals::GetPrefPaneInfo(FolderItem()); }), "Globals.GetPrefPaneInfo\r");
}
