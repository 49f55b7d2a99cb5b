/*
 * Checks the property-list parser and how launchable items on disk are recognised: a directory
 * with Contents/Info.plist, a directory with an AppRun, and a lone .desktop entry. The bundle test
 * writes each layout into a temporary directory, opens it with Bundle::Open and compares the
 * names, icon and extensions derived from those files. A plain directory and a link entry must
 * give no bundle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::Bundle;

namespace {
// Creates the missing parent directories first, so a caller can name a nested path at once. The
// temporary stream closes at the end of its statement, so the text is on disk before the
// permissions change and before anything reads it.
void Write(const std::string& path, const std::string& text, bool executable = false) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all);
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

TEST(PropertyList, ParsesTypesAndRejectsJunk) {
  auto p = platform::ParsePropertyList(
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>Tool &amp; Co</string>"
      "<key>N</key><integer>42</integer><key>On</key><true/><key>L</key><array><string>a</string><real>1.5</real>"
      "</array></dict></plist>");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p->Find("CFBundleName")->String(), "Tool & Co");
  EXPECT_EQ(std::get<int64_t>(p->Find("N")->v), 42);
  EXPECT_TRUE(std::get<bool>(p->Find("On")->v));
  EXPECT_EQ(p->Find("L")->AsArray()->size(), 2u);
  // A dict value with no key before it and an integer that is no number make the whole parse fail;
  // no partial result comes back.
  for (const char* junk : {"", "<plist>", "<plist><dict><string>x</string></dict></plist>", "bplist00\x01",
                           "<plist><integer>x</integer></plist>"})
    EXPECT_FALSE(platform::ParsePropertyList(junk).has_value()) << junk;
}

TEST(Bundle, AppBundleAppDirAndDesktopEntry) {
  std::string dir = testsupport::MakeTempDir("bundles");
  std::string app = dir + "/Tool.APP";
  Write(app + "/Contents/Info.plist",
        "<plist><dict><key>CFBundleExecutable</key><string>tool-bin</string><key>CFBundleName</key>"
        "<string>Tool</string><key>CFBundleIconFile</key><string>tool</string><key>CFBundleDocumentTypes</key>"
        "<array><dict><key>CFBundleTypeExtensions</key><array><string>tdoc</string></array>"
        "<key>CFBundleTypeMIMETypes</key><array><string>text/plain</string></array></dict></array></dict></plist>");
  auto b = Bundle::Open(app);
  ASSERT_TRUE(b.has_value());
  EXPECT_TRUE(Bundle::IsPackage(app));
  EXPECT_EQ(b->ExecutableName(), "tool-bin");
  EXPECT_EQ(b->Name(), "Tool");
  // The plist says just "tool"; the .icns suffix and the Resources directory are added. No such
  // file was written, so the path is given without a check that it exists.
  EXPECT_EQ(b->Icon(), app + "/Contents/Resources/tool.icns");
  auto exts = b->DocumentExtensions();
  EXPECT_TRUE(Has(exts, "tdoc"));
  // Comes from the MIME type text/plain, whereas tdoc is listed literally.
  EXPECT_TRUE(Has(exts, "txt"));

  std::string appdir = dir + "/Viewer";
  Write(appdir + "/AppRun", "#!/bin/sh\n", true);
  Write(appdir + "/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nIcon=viewer\nExec=viewer %f\n"
                                    "MimeType=image/png;\n");
  Write(appdir + "/viewer.png", "png");
  auto d = Bundle::Open(appdir);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->kind(), Bundle::Kind::AppDir);
  EXPECT_TRUE(Bundle::IsPackage(appdir));
  // AppRun is the executable here, not the viewer named by the Exec line.
  EXPECT_EQ(d->ExecutableName(), "AppRun");
  EXPECT_EQ(d->Name(), "Viewer");
  EXPECT_EQ(d->Icon(), appdir + "/viewer.png");
  EXPECT_TRUE(Has(d->DocumentExtensions(), "png"));

  Write(dir + "/sh.desktop", "[Desktop Entry]\nType=Application\nName=Shell\nExec=sh -c true\n");
  auto e = Bundle::Open(dir + "/sh.desktop");
  ASSERT_TRUE(e.has_value());
  // The first word of Exec, without its arguments.
  EXPECT_EQ(e->ExecutableName(), "sh");

  fs::create_directories(dir + "/Docs");
  EXPECT_FALSE(Bundle::Open(dir + "/Docs").has_value());
  EXPECT_FALSE(Bundle::IsPackage(dir + "/Docs"));
  Write(dir + "/link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
  EXPECT_FALSE(Bundle::Open(dir + "/link.desktop").has_value());
}
