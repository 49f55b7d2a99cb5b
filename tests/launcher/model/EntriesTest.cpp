// Launcher entries and sets on their own, and the document types of applications.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

#include "LauncherModelSupport.h"
#include "launcher/model/TLFFileTypes.h"
#include "platform/AliasRecord.h"
#include "platform/Exceptions.h"

namespace {

using launcher_test::LauncherModel;
using launcher_test::WriteBytes;

// Head and tail wrap the dict of one or more document kinds, so a case spells out only what
// differs.
const char* const kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>CFBundleDocumentTypes</key><array>";
const char* const kPlistTail = "</array></dict></plist>";

// Document types come back as one string joined by commas. For a desktop entry they are its
// MimeType items. For a bundle, a kind gives its first OS type, or its icon's name without the
// extension when it has no type list.
TEST_F(LauncherModel, DocumentTypesComeFromDesktopEntriesAndInfoPlists) {
  struct Case {
    const char* what;
    std::string entry;  // a desktop entry's text, or "" for a bundle given by plist
    std::string plist;
    std::string expected;
  };
  // In the bundle case "TEXT,doc", the first kind lists TEXT, utxt and RTF but gives only TEXT,
  // and the second has no type list, so doc.icns gives doc. A type list that is present but empty
  // still counts as a list, so the icon is not used.
  const Case cases[] = {
      {"desktop entry, empty items dropped", "[Desktop Entry]\nType=Application\nExec=x\nMimeType=text/plain;;text/html;\n",
       "", "text/plain,text/html"},
      {"desktop entry without MimeType", "[Desktop Entry]\nType=Application\nExec=x\n", "", ""},
      {"a type holding the list's separator is left out",
       "[Desktop Entry]\nType=Application\nExec=x\nMimeType=text/plain;a,,b;,;image/png;\n", "", "text/plain,image/png"},
      {"first of each kind's types, else its icon's base name",
       "",
       std::string(kPlistHead) +
           "<dict><key>CFBundleTypeOSTypes</key><array><string>TEXT</string><string>utxt</string><string>RTF "
           "</string></array></dict><dict><key>CFBundleTypeIconFile</key><string>doc.icns</string></dict>" +
           kPlistTail,
       "TEXT,doc"},
      {"an empty type list gives nothing, not the icon", "",
       std::string(kPlistHead) +
           "<dict><key>CFBundleTypeOSTypes</key><array/><key>CFBundleTypeIconFile</key><string>x.icns</string></dict>" +
           kPlistTail,
       ""},
      {"no document types", "",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>A</string></dict></plist>", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path;
    // An empty entry text is what selects the bundle form, so a plist case must leave it empty.
    if (!c.entry.empty()) {
      path = MakeFile("app" + std::to_string(n++) + ".desktop", c.entry);
    } else {
      path = MakeFolder("Bundle" + std::to_string(n++) + ".app");
      ::mkdir((path + "/Contents").c_str(), 0700);
      WriteBytes(path + "/Contents/Info.plist", c.plist);
    }
    EXPECT_EQ(TLFFileTypes::GetDocTypes(platform::FolderItem(path)), c.expected) << c.what;
  }
  // A nil item, a plain file and a plain folder give an empty string rather than an exception.
  EXPECT_EQ(TLFFileTypes::GetDocTypes(platform::FolderItem()), "");
  EXPECT_EQ(TLFFileTypes::GetDocTypes(platform::FolderItem(MakeFile("plain.txt"))), "") << "no resource fork here";
  EXPECT_EQ(TLFFileTypes::GetDocTypes(platform::FolderItem(MakeFolder("folder"))), "");

  // An AppDir declares its documents in its own desktop entry.
  const std::string appDir = MakeFolder("Tool.AppDir");
  WriteBytes(appDir + "/AppRun", "#!/bin/sh\n");
  ::chmod((appDir + "/AppRun").c_str(), 0755);
  WriteBytes(appDir + "/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\nMimeType=image/png;\n");
  EXPECT_EQ(TLFFileTypes::GetDocTypes(platform::FolderItem(appDir)), "image/png");

  // A plist resource's text gives every type of every kind.
  EXPECT_EQ(TLFFileTypes::ParseFileInfoCRText(
                std::string(kPlistHead) +
                "<dict><key>CFBundleTypeOSTypes</key><array><string>A</string><string>B</string><string>C</string>"
                "</array></dict>" + kPlistTail),
            "A,B,C");
  // Text that cannot be parsed gives an empty string too, not an exception.
  EXPECT_EQ(TLFFileTypes::ParseFileInfoCRText("not a plist"), "");
}

TEST_F(LauncherModel, TheInfoFileIsContentsInfoPlistBeforeAnyOtherPlist) {
  const std::string bundle = MakeFolder("A.app");
  EXPECT_TRUE(TLFFileTypes::GetInfoFile(platform::FolderItem(bundle)).IsNil()) << "no Contents";
  ::mkdir((bundle + "/Contents").c_str(), 0700);
  WriteBytes(bundle + "/Contents/a.plist", "x");  // listed first
  EXPECT_EQ(TLFFileTypes::GetInfoFile(platform::FolderItem(bundle)).Name(), "a.plist") << "the fallback";
  // Both plists now exist. Info.plist must win by its name, whatever order the folder lists them
  // in.
  WriteBytes(bundle + "/Contents/Info.plist", "y");
  EXPECT_EQ(TLFFileTypes::GetInfoFile(platform::FolderItem(bundle)).Name(), "Info.plist");
}

TEST_F(LauncherModel, AnApplicationEntryKnowsItsTypesAndDocuments) {
  const std::string browser = MakeFile("browser.desktop",
                                       "[Desktop Entry]\nType=Application\nName=B\nExec=b %u\nMimeType=application/xhtml+xml;\n");
  // The last argument picks the kind of entry: true makes an application with its own document
  // dictionary, while an application's ID, as for the documents below, makes a document of that
  // application.
  auto app = platform::New<FileDict>(platform::FolderItem(browser), 1001, "B", true);
  EXPECT_TRUE(app->HandlesHTML) << "html in any case, inside a longer type too";
  EXPECT_EQ(app->OSTypes, "application/xhtml+xml");
  EXPECT_EQ(app->Creator, "");
  auto doc = platform::New<FileDict>(platform::FolderItem(MakeFile("d.txt")), 1002, "d", 1001);
  app->AppendDoc(doc, 1002);
  auto second = platform::New<FileDict>(platform::FolderItem(MakeFile("e.txt")), 1002, "e", 1001);
  // Appending under an ID already in use replaces the document there, so the count stays 1.
  app->AppendDoc(second, 1002);
  EXPECT_EQ(app->GetDocCount(), 1);
  EXPECT_EQ(app->GetDocFileDict(1002), second);
  // Deleting an unknown ID changes nothing.
  app->DeleteDoc(77);
  EXPECT_EQ(app->GetDocCount(), 1);
  EXPECT_TRUE(app->GetDoc(5).IsNil());
  EXPECT_FALSE(doc->GetDocDictionary());
  // A document has no dictionary of its own, so asking it for a count throws instead of giving 0.
  EXPECT_THROW(doc->GetDocCount(), platform::RuntimeException);

  // No item: nothing to find and no name.
  FileDict empty(platform::FolderItem(), 1003, "none", true);
  EXPECT_TRUE(empty.GetFile().IsNil());
  EXPECT_EQ(empty.FullName(), "");
  // A deleted file whose record finds nothing: nothing, and the old name stays.
  const std::string gone = MakeFile("gone.txt");
  // The entry must be built while the file still exists, because its record and name are taken
  // then and the name has to outlive the file.
  FileDict lost(platform::FolderItem(gone), 1004, "gone", 1001);
  ::unlink(gone.c_str());
  EXPECT_TRUE(lost.GetFile().IsNil());
  EXPECT_EQ(lost.FullName(), "gone.txt");
  EXPECT_TRUE(lost.Missing());

  // The desktop's settings application gets the creator code its panels hang on.
  const std::string settings = MakeFile("s.desktop", "[Desktop Entry]\nType=Application\nName=S\nExec=s\n"
                                                     "Categories=Settings;DesktopSettings;\n");
  EXPECT_EQ(FileDict(platform::FolderItem(settings), 1005, "S", true).Creator, "sprf");
}

// Five calls to AddItem leave two items: the nil item is ignored, and a.txt is taken once although
// it is offered three times, once by a path through "/./".
TEST_F(LauncherModel, ASetHoldsEachItemOnceByIdentityWithLetterCaseCounting) {
  FolderArray set(5, "S");
  const std::string a = MakeFile("a.txt");
  const std::string upper = MakeFile("A.txt");
  set.AddItem(platform::FolderItem());
  set.AddItem(platform::FolderItem(a));
  set.AddItem(platform::FolderItem(a));
  set.AddItem(platform::FolderItem(dir + "/./a.txt"));
  set.AddItem(platform::FolderItem(upper));
  ASSERT_EQ(set.Count(), 2) << "a.txt and A.txt are two files";
  EXPECT_EQ(set.File(0).Path(), a);
  EXPECT_EQ(set.FileName(1), "A.txt");
  EXPECT_TRUE(set.File(-1).IsNil());
  EXPECT_TRUE(set.File(2).IsNil());
  EXPECT_EQ(set.FileName(2), "");
  // Removing closes the gap: A.txt moves from index 1 to index 0.
  set.Remove(0);
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(set.File(0).Path(), upper);
  // Set refuses a nil item with an exception, whereas AddItem passes over it silently.
  EXPECT_THROW(set.Set(0, platform::FolderItem()), platform::RuntimeException);
  // Reset takes the last index, not a count: 2 leaves three slots and -1 leaves none.
  set.Reset(2);
  EXPECT_EQ(set.Count(), 3);
  EXPECT_TRUE(set.File(2).IsNil()) << "an empty reference names nothing";
  set.Reset(-1);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.LauncherType(), 0) << "the reader sets 3";
}

// The record of `path` as a file that has gone from `gonePath` leaves it: the inode
// number the file system gave `path` once was the gone file's. The birth time is left
// out (not every file system keeps one) or, when given, replaced.
std::string RecordOfAGoneFileWithTheInodeOf(const std::string& path, const std::string& gonePath,
                                            std::optional<int64_t> birthNs = std::nullopt) {
  // The record is five bytes of header followed by fields, each a tag byte, a four-byte length
  // with the lowest byte first, and the value. A length of 300 is stored as the bytes 44, 1, 0, 0,
  // since 44 + 1 * 256 = 300. Tag 1 holds the path and tag 8 the birth time; the other fields are
  // copied unchanged.
  const std::string bytes = platform::SaveInfoOf(platform::FolderItem(path));
  auto field = [](uint8_t tag, const std::string& value) {
    std::string f(1, static_cast<char>(tag));
    for (int i = 0; i < 4; ++i) f += static_cast<char>((value.size() >> (8 * i)) & 0xff);
    return f + value;
  };
  std::string out = bytes.substr(0, 5);  // magic and version
  // The loop goes on only while a whole tag and length remain, so the header of a field is not
  // read past the end.
  for (size_t at = 5; at + 5 <= bytes.size();) {
    const auto tag = static_cast<uint8_t>(bytes[at]);
    size_t length = 0;
    // The cast to uint8_t comes before widening because char may be signed: a byte of 0x80 or more
    // would otherwise set the upper bits of the length.
    for (int i = 0; i < 4; ++i) length |= static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1 + i])) << (8 * i);
    const std::string value = bytes.substr(at + 5, length);
    if (tag == 1) out += field(1, gonePath);
    else if (tag != 8) out += field(tag, value);
    at += 5 + length;
  }
  if (birthNs) {
    std::string value;
    for (int i = 0; i < 8; ++i) value += static_cast<char>((static_cast<uint64_t>(*birthNs) >> (8 * i)) & 0xff);
    out += field(8, value);
  }
  return out;
}

// An inode number alone must not identify a file, since file systems hand out the numbers of
// deleted files again. If it did, the set would take added.txt for the missing lost.txt and
// AddItem would leave the count at 1.
TEST_F(LauncherModel, ASetsMissingItemIsNotTheNewFileThatGotItsInodeNumber) {
  const std::string added = MakeFile("added.txt");
  const auto own = platform::AliasRecord::TryParse(platform::SaveInfoOf(platform::FolderItem(added)));
  ASSERT_TRUE(own);
  // The second case moves the birth time back by 1000 ns, so it differs from the file's own. Where
  // the file system keeps no birth time, both cases are the same.
  const std::optional<int64_t> cases[] = {std::nullopt, own->BirthNs() ? std::optional<int64_t>(*own->BirthNs() - 1000)
                                                                         : std::nullopt};
  for (const auto& birth : cases) {
    SCOPED_TRACE(birth ? "another birth time" : "no birth time");
    FolderArray set(5, "S");
    // lost.txt is not created, so the path in the record leads to no file.
    set.AddMissingItem(RecordOfAGoneFileWithTheInodeOf(added, dir + "/lost.txt", birth), "lost.txt");
    ASSERT_EQ(set.Count(), 1);
    set.AddItem(platform::FolderItem(added));
    ASSERT_EQ(set.Count(), 2) << "the new file is added beside the missing one";
    EXPECT_EQ(set.File(1).Path(), added);
    set.AddItem(platform::FolderItem(dir + "/./added.txt"));
    EXPECT_EQ(set.Count(), 2) << "the same file by another path is still one";
  }
}

TEST(LauncherFileText, EscapingAndNumbers) {
  struct Case {
    std::string in, out;
  };
  // Tab, line feed and carriage return become character references because an XML parser turns raw
  // ones in an attribute into spaces. What XML cannot hold becomes U+FFFD, written as EF BF BD:
  // one for a control character, one for each malformed byte, so the three bytes of a surrogate
  // give three. U+FFFE is well-formed UTF-8 and gives just one.
  const Case cases[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"t\tl\nr\r", "t&#9;l&#10;r&#13;"},
      {std::string("n\x01u\x1f", 4), "n\xEF\xBF\xBDu\xEF\xBF\xBD"},
      {"\xff\xc3", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is no UTF-8
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LauncherFile::EscapeText(c.in), c.out);
    auto parsed = LauncherFile::Parse("<r><x FileName=\"" + LauncherFile::EscapeText(c.in) + "\"/></r>");
    ASSERT_TRUE(parsed);
    // The text read back is escaped again before comparing, since a replaced character does not
    // return: the input itself would not match, but U+FFFD passes through escaping unchanged.
    EXPECT_EQ(LauncherFile::EscapeText(parsed->Elements.at(0).FileName), c.out) << "reads back as written";
  }
  // ReadInt32 is lenient: it accepts exponents, clamps to the 32-bit range, uses the leading
  // number of "12abc" and gives 0 when there is none.
  EXPECT_EQ(LauncherFile::ReadInt32("1e10"), 2147483647);
  // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int
  // literal.
  EXPECT_EQ(LauncherFile::ReadInt32("-1e99"), -2147483647 - 1);
  EXPECT_EQ(LauncherFile::ReadInt32("12abc"), 12);
  EXPECT_EQ(LauncherFile::ReadInt32("nan"), 0);
  EXPECT_EQ(LauncherFile::ReadInt32(""), 0);
  // ReadExactInt32 gives a value only when the text is a whole decimal number in range, though a
  // leading blank is allowed. 2147483648 is one too many and yields no value instead of being
  // clamped.
  EXPECT_EQ(LauncherFile::ReadExactInt32(" 42"), 42);
  EXPECT_EQ(LauncherFile::ReadExactInt32("-2147483648"), -2147483647 - 1);
  EXPECT_FALSE(LauncherFile::ReadExactInt32("2147483648"));
  EXPECT_FALSE(LauncherFile::ReadExactInt32("12abc"));
  EXPECT_FALSE(LauncherFile::ReadExactInt32("1e10"));
  EXPECT_FALSE(LauncherFile::ReadExactInt32("2.5"));
  EXPECT_FALSE(LauncherFile::ReadExactInt32("inf"));
  EXPECT_FALSE(LauncherFile::ReadExactInt32(""));
}

}  // namespace
