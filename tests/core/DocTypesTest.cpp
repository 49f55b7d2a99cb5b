/*
 * Checks how the document extensions and icon types of an application are gathered into one
 * comma-separated string. Small helpers assemble property list fragments, and AppWith writes them
 * into a bundle that the queries then read from disk. The cases cover duplicates, values of the
 * wrong type, and the fallback from extensions to icon types. Desktop entries are tested apart,
 * since their extensions are derived from MIME types.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "core/ErrorException.h"
#include "core/Globals_DocTypes.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "support/TestEnvironment.h"

namespace {

using platform::FolderItem;

// An *.app bundle whose Info.plist holds `documentTypes` as its CFBundleDocumentTypes
// value (no such key when empty).
FolderItem AppWith(const std::string& name, const std::string& documentTypes) {
  // Made on the first call and shared by later ones, so app names must differ between cases; a
  // repeated name would overwrite the earlier Info.plist.
  static const std::string root = testsupport::MakeTempDir("doctypes");
  const std::string app = root + "/" + name;
  ::mkdir(app.c_str(), 0755);
  ::mkdir((app + "/Contents").c_str(), 0755);
  // The stream is a temporary, closed when the statement ends, so the list is complete before the
  // item is returned.
  std::ofstream(app + "/Contents/Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      << "<key>CFBundleName</key><string>" << name << "</string>"
      << (documentTypes.empty() ? "" : "<key>CFBundleDocumentTypes</key>" + documentTypes) << "</dict></plist>\n";
  return FolderItem(app);
}

std::string Type(const std::string& keys) { return "<dict>" + keys + "</dict>"; }
std::string Extensions(const std::string& items) {
  return "<key>CFBundleTypeExtensions</key><array>" + items + "</array>";
}
std::string IconFile(const std::string& name) {
  return "<key>CFBundleTypeIconFile</key><string>" + name + "</string>";
}
std::string S(const std::string& text) { return "<string>" + text + "</string>"; }

}  // namespace

// Duplicates are dropped without regard to case and the first spelling stays, so TXT, txt, md
// gives "TXT,md". Array elements of the wrong type are skipped without losing those after them:
// the integer between txt and md leaves "txt,md".
TEST(DocTypes, ExtensionsOfAnAppBundle) {
  struct Case {
    const char* name;
    std::string types;
    const char* extensions;
  } cases[] = {
      {"Twice.app", "<array>" + Type(Extensions(S("txt"))) + Type(Extensions(S("txt") + S("text"))) + "</array>",
       "txt,text"},
      {"Cases.app", "<array>" + Type(Extensions(S("TXT") + S("txt") + S("md"))) + "</array>", "TXT,md"},
      {"Mixed.app", "<array>" + Type(Extensions(S("txt") + "<integer>5</integer>" + S("md"))) + "</array>",
       "txt,md"},
      {"Any.app", "<array>" + Type(Extensions(S("*"))) + "</array>", "*"},
      {"Odd.app", "<array>" + S("not a type") + Type(Extensions(S("rtf"))) + "</array>", "rtf"},
      // No extensions anywhere: the icon types stand in.
      {"Icons.app", "<array>" + Type(IconFile("TextDoc.icns")) + Type(IconFile("RTFDoc.icns")) + "</array>",
       "TextDoc,RTFDoc"},
      // No document types at all: nothing, and no icon types are tried.
      {"None.app", "", ""},
      {"NotArray.app", S("txt"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Globals::GetFileExtensions(AppWith(c.name, c.types)), c.extensions) << c.name;
}

// ".hidden" has nothing before its first dot and gives an empty field; ".other" gives the same
// empty field and is dropped as a duplicate. "plain.png" repeats "Plain" but for case, and
// "Two.dots.icns" is cut to "Two", which leaves "Plain,,Two".
TEST(DocTypes, IconTypesTakeTheNameBeforeTheFirstDot) {
  const FolderItem app = AppWith(
      "IconNames.app", "<array>" + Type(IconFile("Plain")) + Type(IconFile(".hidden")) + Type(IconFile(".other")) +
                           Type(IconFile("Two.dots.icns")) + Type(IconFile("plain.png")) + "</array>");
  EXPECT_EQ(Globals::GetFileIconTypes(app), "Plain,,Two");
  // No type here lists an extension, so this query falls back to the same icon types, empty field
  // included.
  EXPECT_EQ(Globals::GetFileExtensions(app), "Plain,,Two");
  EXPECT_EQ(Globals::GetFileIconTypes(AppWith("NoIcons.app", "")), "");
}

TEST(DocTypes, DesktopEntryExtensionsComeFromItsMimeTypes) {
  const std::string root = testsupport::MakeTempDir("entries");
  std::ofstream(root + "/viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\n"
                                             "MimeType=text/plain;image/png;\n";
  std::ofstream(root + "/bare.desktop") << "[Desktop Entry]\nType=Application\nName=Bare\nExec=/bin/true\n";
  std::ofstream(root + "/plain.txt") << "text";
  const std::string viewer = Globals::GetFileExtensions(FolderItem(root + "/viewer.desktop"));
  // Whole fields are compared, so "txt" inside a longer extension would not pass. The full list
  // isn't pinned down, because a MIME type may map to several extensions.
  const platform::Array<std::string> fields = platform::Split(viewer, ",");
  EXPECT_GE(fields.IndexOf("txt"), 0) << viewer;
  EXPECT_GE(fields.IndexOf("png"), 0) << viewer;
  // Extensions must come without the dot or pattern they may have in the MIME data.
  EXPECT_EQ(viewer.find('.'), std::string::npos) << viewer;
  EXPECT_EQ(Globals::GetFileExtensions(FolderItem(root + "/bare.desktop")), "");
  // An ordinary document gives nothing, not its own "txt": the query is about what an application
  // opens.
  EXPECT_EQ(Globals::GetFileExtensions(FolderItem(root + "/plain.txt")), "");
  // A nil item gives an empty string here, while GetFileIconTypes below raises for the same input.
  EXPECT_EQ(Globals::GetFileExtensions(FolderItem()), "");
  try {
    Globals::GetFileIconTypes(FolderItem());
    ADD_FAILURE() << "no item must raise";
  } catch (const ErrorException& e) {
    EXPECT_EQ(e.Where, "Globals.GetFileIconTypes\r");
  }
}
