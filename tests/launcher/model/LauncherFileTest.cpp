// The launcher list file: its exact text written back from what was read, the numbering
// of what is read, entries whose files are missing, and reads that fail.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "LauncherModelSupport.h"
#include "core/Globals_DocTypes.h"
#include "launcher/model/LaunchPrefsReaderThread.h"
#include "launcher/window/Splash.h"
#include "platform/Base64.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "support/Permissions.h"
#include "support/TestEnvironment.h"

namespace {

using launcher_test::AlertAnswerer;
using launcher_test::LauncherModel;
using launcher_test::LauncherPath;
using launcher_test::ReadBytes;
using launcher_test::TestIcon;
using launcher_test::WriteBytes;
using LauncherFile::StoredChild;
using LauncherFile::StoredElement;

// The opening that the alert for an unreadable file shares with the one for a missing permission,
// which continues with other advice.
const char* const kReadProblem = "There was a problem reading your Launcher Preferences file.";
// The alert goes on to name the file and the way to a new list.
std::string ReadProblemFor(const std::string& path) {
  // The tests compare the whole text for equality, so a change to the alert's wording has to be
  // made here too.
  return std::string(kReadProblem) + "\n\nThe file is \"" + path +
         "\". It is left as it is. To start a new launcher list, move it away and start Tallowfen again.";
}

// Read from a file, this entry stays the file manager but still uses up a number: placed first it
// takes 1001, and the next entry becomes 1002. Tests that compare the written file with their
// input put it first, since the read adds one where it is missing.
StoredElement FileManager(const std::string& name) {
  StoredElement e;
  e.FileName = name;
  e.LauncherType = 6;
  e.FileID = -1000;
  e.ResID = 0;
  return e;
}

// Builds an application as the program would have stored it. The stored id matters where the text
// is compared after a write: the read numbers applications by position, so id has to be the number
// that position gives.
StoredElement AppElement(const std::string& path, const std::string& name, int32_t id, const std::string& types,
                         const std::string& record) {
  StoredElement e;
  e.FileName = name;
  e.LauncherType = 1;
  e.FileID = id;
  e.ResID = 0;
  e.FileTypes = types;
  // This looks at the file on disk, so the desktop file must exist when the element is built. A
  // test that removes the file does so afterwards.
  e.Extensions = Globals::GetFileExtensions(platform::FolderItem(path));
  e.FileInfo = record;
  e.Icon = TestIcon(name);
  e.Mask = launcher_test::kTestMask;
  return e;
}

// The parent is the number of the application that holds the document. HasPrefID keeps its
// default, so a settings panel has to set it, and its PrefID, on the returned value.
StoredChild Doc(const std::string& name, int32_t type, const std::string& info, int32_t parent) {
  StoredChild c;
  c.FileName = name;
  c.LauncherType = type;
  c.FileInfo = info;
  c.ParentID = parent;
  return c;
}

// A set carries its ID in ResID, not in FileID, and a read keeps that ID if it is usable and free.
// This is unlike applications, which are numbered anew.
StoredElement SetElement(const std::string& name, int32_t resID, std::vector<StoredChild> items) {
  StoredElement e;
  e.LauncherType = 3;
  e.FileName = name;
  e.ResID = resID;
  e.Children = std::move(items);
  return e;
}

// Type and parent keep their defaults, since the item belongs to the set through its place in
// Children.
StoredChild SetItem(const std::string& name, const std::string& record) {
  StoredChild c;
  c.FileName = name;
  c.FileInfo = record;
  return c;
}

TEST_F(LauncherModel, TheSmallFormsAreExactlyTheseBytes) {
  // No stores: the declaration and an empty root.
  EXPECT_EQ(Prefs::LauncherFileText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root />");

  // A missing file is made with that text; the read then adds the file manager, which a
  // new list names for this desktop.
  ASSERT_TRUE(Prefs::ReadLauncherPrefs());
  // The read adds the file manager to the stores but does not write it, so the file still holds
  // the empty root until the explicit write below.
  EXPECT_EQ(ReadBytes(LauncherPath()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root />");
  Prefs::WriteLauncherPrefs();
  EXPECT_EQ(ReadBytes(LauncherPath()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><File FileName=\"File Manager\" LauncherType=\"6\" "
            "FileID=\"-1000\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/></root>");

  // A stored name of the file manager is kept; an entry without a record stays; a web
  // link's URL is its Base64; a set keeps its ID.
  Prefs::MakeLauncherStores();
  // Spelled out by hand, so that the exact form is checked without help from Write. The stored
  // numbers are those the read will give: the file manager uses 1001, the application gets 1002
  // and its link 1003. With other numbers the text written back would differ.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><File FileName=\"Finder\" LauncherType=\"6\" FileID=\"-1000\" "
      "ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/><File FileName=\"A &amp; B\" "
      "LauncherType=\"1\" FileID=\"1002\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" "
      "Mask=\"\"><Document FileName=\"w\" LauncherType=\"5\" FileInfo=\"aHR0cDovL2V4YW1wbGUub3JnLw==\" "
      "ParentID=\"1002\"/></File><FileSet LauncherType=\"3\" FileName=\"S\" ResID=\"7\"/></root>";
  ASSERT_TRUE(ReadFile(text));
  // Stops the test if the entry is missing, because the next line goes through the pointer.
  ASSERT_TRUE(Prefs::LaunchApps->count(1002));
  platform::Ref<FileDict> link = (*Prefs::LaunchApps)[1002]->GetDocFileDict(1003);
  ASSERT_TRUE(link);
  // The stored value is Base64, so this shows that the read decodes it, and the comparison below
  // shows that the write encodes it again.
  EXPECT_EQ(link->GetURL(), "http://example.org/");
  EXPECT_EQ(link->LauncherType(), 5);
  Prefs::WriteLauncherPrefs();
  EXPECT_EQ(ReadBytes(LauncherPath()), text);
}

// The entries are laid out so that the numbers given by the read match the stored ones: the file
// manager uses 1001, the editor is 1002, its four documents 1003 to 1006, the settings application
// 1007 and its panel 1008. The set keeps its own 4000. An entry put in between shifts all later
// numbers, and the final comparison fails.
TEST_F(LauncherModel, EveryKindOfEntryIsWrittenBackByteForByte) {
  // The doubled semicolon in MimeType makes an empty item, which must not show up as an empty type
  // between the two real ones.
  const std::string editor = MakeFile("editor.desktop",
                                      "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %F\n"
                                      "MimeType=text/plain;;text/html;\n");
  const std::string settings =
      MakeFile("org.gnome.Settings.desktop", "[Desktop Entry]\nType=Application\nName=Settings\nExec=true\n");
  const std::string panel = MakeFile("display-panel.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Displays\nExec=true\n"
                                     "Categories=Settings;\n");
  const std::string notes = MakeFile("notes & <draft> \"1\" 'a'.txt");
  // The byte 0x01 is allowed in a file name, but XML 1.0 cannot hold it even as a character
  // reference.
  const std::string odd = MakeFile("tab\there\nline\rret\x01.txt");
  // The two bytes 0xFF and 0xFE never occur in UTF-8. Each becomes one replacement character in
  // the stored name, so that name alone could not lead back to the file.
  const std::string badBytes = MakeFile("bad\xff\xfe.txt");
  const std::string one = MakeFile("one.txt");
  const std::string two = MakeFolder("two");

  LauncherFile::Contents c;
  c.Elements.push_back(FileManager("Finder"));
  StoredElement app = AppElement(editor, "Editor & <Co> \"x\" 'y'", 1002, "text/plain,text/html", Record(editor));
  app.Children.push_back(Doc("notes & <draft> \"1\" 'a'.txt", 2, Record(notes), 1002));
  // A link has its URL where a file has its record. The plain URL stands here, and its ampersand
  // never meets XML escaping because the write stores it as Base64.
  app.Children.push_back(Doc("Site", 5, "https://example.org/a?b=1&c=2", 1002));
  // Tab, line feed and carriage return travel as character references; what XML cannot
  // hold at all is replaced; the real name bytes are in the record.
  app.Children.push_back(Doc("tab\there\nline\rret\xEF\xBF\xBD.txt", 2, Record(odd), 1002));
  app.Children.push_back(Doc("bad\xEF\xBF\xBD\xEF\xBF\xBD.txt", 2, Record(badBytes), 1002));
  c.Elements.push_back(app);
  StoredElement prefs = AppElement(settings, "Settings", 1007, "", Record(settings));
  StoredChild pane = Doc("Displays", 2, Record(panel), 1007);
  // The flag is separate from the ID itself: documents without it are written with no PrefID
  // attribute at all, not with an empty one.
  pane.HasPrefID = true;
  pane.PrefID = "display-panel.desktop";
  prefs.Children.push_back(pane);
  c.Elements.push_back(prefs);
  // 4000 lies well above the numbers used for the entries, so the set's ID does not push any of
  // them along.
  c.Elements.push_back(SetElement("Morning & <work>", 4000, {SetItem("one.txt", Record(one)), SetItem("two", Record(two))}));
  const std::string text = LauncherFile::Write(c);
  // The written forms are checked before the round trip, because a writer and a reader that agreed
  // on a wrong escape would still pass the comparison at the end.
  ASSERT_NE(text.find("FileName=\"tab&#9;here&#10;line&#13;ret\xEF\xBF\xBD.txt\""), std::string::npos) << text;
  ASSERT_NE(text.find("FileName=\"Editor &amp; &lt;Co&gt; &quot;x&quot; &apos;y&apos;\""), std::string::npos);
  ASSERT_NE(text.find(" PrefID=\"display-panel.desktop\"/>"), std::string::npos);

  ASSERT_TRUE(ReadFile(text));
  ASSERT_TRUE(Prefs::LaunchApps->count(1002));
  platform::Ref<FileDict> read = (*Prefs::LaunchApps)[1002];
  EXPECT_EQ(read->OSTypes, "text/plain,text/html") << "empty MimeType items are dropped";
  EXPECT_EQ(read->GetName(), "Editor & <Co> \"x\" 'y'");
  EXPECT_EQ(read->GetDocFileDict(1005)->GetName(), "tab\there\nline\rret\xEF\xBF\xBD.txt");
  // The stored name has replacement characters, so a path built from it would name no file. The
  // path with the original bytes shows that the record was followed.
  EXPECT_EQ(read->GetDocFileDict(1006)->GetFile().Path(), badBytes) << "the real bytes come from the record";
  EXPECT_EQ((*Prefs::LaunchApps)[1007]->Creator, "sprf") << "the desktop's settings application";
  ASSERT_TRUE(Prefs::LauncherSetDict->count(4000));
  EXPECT_EQ((*Prefs::LauncherSetDict)[4000]->Count(), 2);

  Prefs::WriteLauncherPrefs();
  // Equality of the whole file also covers what the read takes from disk again, such as types and
  // extensions: they must come out as they were stored.
  EXPECT_EQ(ReadBytes(LauncherPath()), text);
}

// Here the file has no file manager, so the first application gets 1001. The test reads two lists,
// one without and one with a set ID that lies among the numbers being given out.
TEST_F(LauncherModel, EntriesAreNumberedFrom1001AndStoredSetIDsNeverCollide) {
  // An application with two documents, a set with three items, another application.
  LauncherFile::Contents c;
  StoredElement a;
  a.FileName = "A";
  a.LauncherType = 1;
  a.Children = {Doc("d1", 2, "", 0), Doc("d2", 2, "", 0)};
  StoredElement b = a;
  b.FileName = "B";
  b.Children.clear();
  // A is 1001 and its documents are 1002 and 1003. The set and its three items use up 1004 to
  // 1007, although the set keeps the ID 9, and so B becomes 1008.
  c.Elements = {a, SetElement("S", 9, {SetItem("x", "1"), SetItem("y", "2"), SetItem("z", "3")}), b};
  ASSERT_TRUE(ReadFile(LauncherFile::Write(c)));
  EXPECT_EQ((*Prefs::LaunchApps)[1001]->GetName(), "A");
  EXPECT_EQ((*Prefs::LaunchApps)[1008]->GetName(), "B");
  EXPECT_TRUE((*Prefs::LaunchApps)[1001]->GetDocFileDict(1002));
  EXPECT_TRUE((*Prefs::LaunchApps)[1001]->GetDocFileDict(1003));
  EXPECT_TRUE(Prefs::LauncherSetDict->count(9));

  // A stored set ID among the numbers: the set keeps it and the numbering steps over
  // it. Sets with an ID that is taken, out of range or no whole number get fresh IDs;
  // stored FileIDs that cannot be 32-bit numbers are no keys, so both entries stay.
  Prefs::MakeLauncherStores();
  // With the set's ID at 1006, the set and its items use up 1004, 1005, 1007 and 1008, which moves
  // B to 1009.
  std::string text = LauncherFile::Write(
      {{a, SetElement("Kept", 1006, {SetItem("x", "1"), SetItem("y", "2"), SetItem("z", "3")}), b}});
  // These values go in as text because the stored ID is a 32-bit integer in the helper and could
  // not carry "1e10" or "abc". They stand after B, so the number checked for B is not affected.
  text.insert(text.find("</root>"),
              "<FileSet LauncherType=\"3\" FileName=\"Taken\" ResID=\"1006\"/>"
              "<FileSet LauncherType=\"3\" FileName=\"Huge\" ResID=\"1e10\"/>"
              "<FileSet LauncherType=\"3\" FileName=\"Inf\" ResID=\"inf\"/>"
              "<FileSet LauncherType=\"3\" FileName=\"Neg\" ResID=\"-3\"/>"
              "<FileSet LauncherType=\"3\" FileName=\"Word\" ResID=\"abc\"/>"
              "<FileSet LauncherType=\"3\" FileName=\"High\" ResID=\"5000\"/>"
              "<File FileName=\"C\" LauncherType=\"1\" FileID=\"1e10\" ResID=\"inf\"/>"
              "<File FileName=\"D\" LauncherType=\"1\" FileID=\"1e10\" ResID=\"-1e999\"/>");
  ASSERT_TRUE(ReadFile(text));
  EXPECT_EQ((*Prefs::LauncherSetDict)[1006]->Name(), "Kept");
  EXPECT_EQ((*Prefs::LaunchApps)[1009]->GetName(), "B") << "1006 is the set's";
  std::set<std::string> setNames;
  // Sets and entries share this one collection, so an ID used by both a set and an application
  // would make it smaller than the expected twelve.
  std::set<int32_t> ids;
  for (const auto& s : Prefs::LauncherSets()) {
    setNames.insert(s->Name());
    ids.insert(s->ID());
  }
  for (const auto& e : Prefs::LauncherEntries()) ids.insert(e->ID());
  EXPECT_EQ(setNames, (std::set<std::string>{"Kept", "Taken", "Huge", "Inf", "Neg", "Word", "High"}));
  EXPECT_EQ(ids.size(), 7u + 5u) << "seven sets, A, B, C, D and the file manager, each its own ID";
  EXPECT_EQ((*Prefs::LauncherSetDict)[5000]->Name(), "High");
  // The highest ID kept from the file is the 5000 of "High". Counting on from the small numbers
  // given to the entries would run into it sooner or later.
  const int32_t fresh = Prefs::NewLauncherID();
  EXPECT_GT(fresh, 5000) << "new IDs come after every stored one";
  EXPECT_FALSE(ids.count(fresh));
  // The number drawn before was never stored with anything, and still it is not given out a second
  // time.
  EXPECT_NE(Prefs::NewLauncherID(), fresh);
}

// The same text is used three times: read while the files are gone, compared with what is written
// in that state, and read again after they return.
TEST_F(LauncherModel, EntriesOnARemovedFolderAreKeptWrittenBackAndFoundWhenItReturns) {
  const std::string vol = MakeFolder("vol");
  const std::string appPath = MakeFile("vol/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n"
                                                           "MimeType=text/plain;\n");
  const std::string docPath = MakeFile("vol/report.txt", "r");
  const std::string itemPath = MakeFile("vol/item.txt", "i");
  LauncherFile::Contents c;
  c.Elements.push_back(FileManager("Finder"));
  // The records and extensions are taken while the files still exist, so the elements and the text
  // must be complete before anything is removed.
  StoredElement app = AppElement(appPath, "Tool", 1002, "text/plain", Record(appPath));
  app.Children.push_back(Doc("report.txt", 2, Record(docPath), 1002));
  c.Elements.push_back(app);
  c.Elements.push_back(SetElement("Set", 7, {SetItem("item.txt", Record(itemPath))}));
  const std::string text = LauncherFile::Write(c);

  // The files go first, because rmdir removes only an empty folder.
  for (const std::string& p : {appPath, docPath, itemPath}) ASSERT_EQ(::unlink(p.c_str()), 0);
  ASSERT_EQ(::rmdir(vol.c_str()), 0);
  ASSERT_TRUE(ReadFile(text));
  ASSERT_TRUE(Prefs::LaunchApps->count(1002)) << "nothing is dropped because it did not resolve";
  platform::Ref<FileDict> tool = (*Prefs::LaunchApps)[1002];
  EXPECT_TRUE(tool->Missing());
  EXPECT_TRUE(tool->GetDocFileDict(1003)->Missing());
  platform::Ref<FolderArray> set = (*Prefs::LauncherSetDict)[7];
  ASSERT_EQ(set->Count(), 1);
  EXPECT_TRUE(set->ItemMissing(0));
  // With no file to ask, the name comes from the stored entry, so a missing item can still be
  // shown.
  EXPECT_EQ(set->FileName(0), "item.txt");
  Prefs::WriteLauncherPrefs();
  // A write while the folder is away must not lose or change the records, since they are what
  // finds the files later.
  EXPECT_EQ(ReadBytes(LauncherPath()), text);

  // The folder comes back: the same run finds the files, and so does the next start.
  MakeFolder("vol");
  // These are newly made files at the old paths, not the originals put back, and the entries still
  // have to accept them.
  MakeFile("vol/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nMimeType=text/plain;\n");
  MakeFile("vol/report.txt", "r");
  MakeFile("vol/item.txt", "i");
  // The object read while the folder was gone is asked again with no new read in between, so a
  // failed lookup must not be remembered as final.
  EXPECT_EQ(tool->GetFile().Path(), appPath);
  EXPECT_FALSE(tool->Missing());
  EXPECT_EQ(tool->GetDoc(1003).Path(), docPath);
  EXPECT_FALSE(set->ItemMissing(0));
  // Fresh stores and a second read of the same text stand for the next start of the program.
  Prefs::MakeLauncherStores();
  ASSERT_TRUE(ReadFile(text));
  EXPECT_FALSE((*Prefs::LaunchApps)[1002]->Missing());
  EXPECT_EQ((*Prefs::LaunchApps)[1002]->OSTypes, "text/plain");
  EXPECT_FALSE((*Prefs::LaunchApps)[1002]->GetDocFileDict(1003)->Missing());
}

TEST_F(LauncherModel, AMovedOrRenamedDocumentIsFoundAgainAndItsNewPlaceStored) {
  const std::string docPath = MakeFile("plan.txt", "p");
  MakeFolder("archive");
  auto doc = platform::New<FileDict>(platform::FolderItem(docPath), 1002, "plan.txt", 1001);
  // The first move changes only the name, in the same folder.
  ASSERT_EQ(::rename(docPath.c_str(), (dir + "/plan v2.txt").c_str()), 0);
  EXPECT_EQ(doc->GetFile().Path(), dir + "/plan v2.txt");
  EXPECT_EQ(doc->FullName(), "plan v2.txt");
  // The second move changes folder and name together, so neither matches the place where the
  // document was last found.
  ASSERT_EQ(::rename((dir + "/plan v2.txt").c_str(), (dir + "/archive/plan.txt").c_str()), 0);
  EXPECT_EQ(doc->GetFile().Path(), dir + "/archive/plan.txt");
  // GetFile does more than return the new path: it also renews the stored record, and a later
  // write would save that.
  EXPECT_EQ(LauncherReferences::StoredPath(doc->Record()), dir + "/archive/plan.txt") << "the record follows";

  // At start-up too: the moved file is found and the file gets its new place.
  const std::string memo = MakeFile("memo.txt", "m");
  const std::string app = MakeFile("app.desktop", "[Desktop Entry]\nType=Application\nName=App\nExec=true\n");
  StoredElement e = AppElement(app, "App", 1001, "", Record(app));
  e.Children.push_back(Doc("memo.txt", 2, Record(memo), 1001));
  const std::string text = LauncherFile::Write({{e}});
  // The text was made before this move and so holds the old path. The read itself has to find the
  // file in its new folder.
  ASSERT_EQ(::rename(memo.c_str(), (dir + "/archive/memo.txt").c_str()), 0);
  ASSERT_TRUE(ReadFile(text));
  platform::Ref<FileDict> read = (*Prefs::LaunchApps)[1001]->GetDocFileDict(1002);
  EXPECT_FALSE(read->Missing());
  EXPECT_EQ(read->GetFile().Path(), dir + "/archive/memo.txt");
  Prefs::WriteLauncherPrefs();
  std::optional<LauncherFile::Contents> written = LauncherFile::Parse(ReadBytes(LauncherPath()));
  ASSERT_TRUE(written);
  // The application is at index 1 because the read added the file manager, which is written first.
  EXPECT_EQ(LauncherReferences::StoredPath(written->Elements.at(1).Children.at(0).FileInfo), dir + "/archive/memo.txt");
}

// The first half uses a record made by hand for an unknown volume, the second a real record whose
// path later leads to another file system. In both a file does exist at the recorded path, so a
// lookup by path alone would return the wrong one.
TEST_F(LauncherModel, SomethingElseAtTheOldPathIsNotTakenForTheOriginal) {
  // A record of a volume that is not mounted: whatever stands at its path is not it.
  const std::string here = MakeFile("standing.txt");
  std::string forged = "TFAR\x01";
  // Appends one field: a tag byte, the length as four bytes in the machine's own order, then the
  // value. The "fsid:" value below has 21 bytes, so its field takes 1 + 4 + 21 = 26.
  auto field = [&](uint8_t tag, const std::string& value) {
    forged += static_cast<char>(tag);
    const uint32_t n = static_cast<uint32_t>(value.size());
    forged += std::string(reinterpret_cast<const char*>(&n), 4);
    forged += value;
  };
  field(1, here);
  field(4, "fsid:0123456789abcdef");
  field(5, "/tallowfen-test-volume-that-is-not-mounted");
  EXPECT_TRUE(Prefs::AliasStringToFolderItem(forged).IsNil());
  // The entry is handed an existing file together with the record. The record has to win, or the
  // entry would settle on a file it was never made for.
  auto entry = platform::New<FileDict>(platform::FolderItem(here), forged, 1001, "x", AppFacts{});
  EXPECT_TRUE(entry->Missing());
  EXPECT_TRUE(entry->GetFile().IsNil());

  // A file at the same path but on another file system.
  struct stat shm {}, tmp {};
  // Without a second file system the case cannot be set up. The checks above have already run by
  // then; the skip leaves out what follows.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "needs /dev/shm writable and on another file system than " << dir;
  const std::string folder = MakeFolder("place");
  const std::string original = MakeFile("place/doc.txt", "original");
  const std::string record = Record(original);
  // The record was taken just before, so it describes the original file, and only the path remains
  // to be occupied by something else.
  ASSERT_EQ(::unlink(original.c_str()), 0);
  ASSERT_EQ(::rmdir(folder.c_str()), 0);
  // The process ID keeps test runs going on at the same time out of each other's folder.
  const std::string other = "/dev/shm/tallowfen-test-" + std::to_string(::getpid());
  ::mkdir(other.c_str(), 0700);
  WriteBytes(other + "/doc.txt", "impostor");
  // The old folder name is now a link, so the unchanged path leads through it to the other file
  // system.
  ASSERT_EQ(::symlink(other.c_str(), folder.c_str()), 0);
  // Without this check the refusal below would prove nothing, as a path that leads nowhere gives
  // no file either.
  EXPECT_TRUE(platform::FolderItem(original).Exists()) << "the old path leads to a file again";
  EXPECT_TRUE(Prefs::AliasStringToFolderItem(record).IsNil());
  auto doc = FileDict::ReadDocument(platform::FolderItem(original), record, 1002, "doc.txt", 1001);
  EXPECT_TRUE(doc->Missing());
  ::unlink((other + "/doc.txt").c_str());
  ::rmdir(other.c_str());
}

// After a failed read the stores may be used and changed, but the file must not be replaced by
// what they hold. The user could still repair it by hand.
TEST_F(LauncherModel, AFileThatWillNotParseIsNeverWrittenAndTheUserIsToldOnce) {
  const std::string broken = "<?xml version=\"1.0\"?><root><File FileName=\"A\"";
  // It has to exist before the read, so that the alert is answered and its text collected.
  AlertAnswerer alerts;
  EXPECT_FALSE(ReadFile(broken));
  EXPECT_TRUE(Prefs::LaunchersReadError);
  EXPECT_TRUE(Prefs::LauncherReady()) << "the launcher works on what it has";
  // Two changes and an explicit write follow, each a reason to save. Together they may bring up a
  // single further alert.
  Prefs::AddSet(platform::New<FolderArray>(Prefs::NewLauncherID(), "New"));
  Prefs::RemoveSet(1);
  Prefs::WriteLauncherPrefs();
  // The first alert comes from the read and the second from the attempts to save. One alert for
  // each attempt would give more than two.
  ASSERT_EQ(alerts.texts.size(), 2u);
  EXPECT_EQ(alerts.texts[0], ReadProblemFor(LauncherPath()));
  EXPECT_NE(alerts.texts[1].find("will not be saved"), std::string::npos) << alerts.texts[1];
  EXPECT_EQ(ReadBytes(LauncherPath()), broken);

  // A document without any element is no list either: writing it would lose the file.
  Prefs::MakeLauncherStores();
  EXPECT_FALSE(ReadFile("<?xml version=\"1.0\"?><!-- nothing -->"));
  EXPECT_TRUE(Prefs::LaunchersReadError);
}

TEST_F(LauncherModel, AFileThatCannotBeOpenedReadsAsAnEmptyListAndIsLeftAlone) {
  AlertAnswerer alerts;
  // A folder exists under the right name but has no bytes to read, so the case differs from a
  // missing file, which would be created.
  ASSERT_EQ(::mkdir(LauncherPath().c_str(), 0700), 0);  // a folder in its place
  EXPECT_FALSE(Prefs::ReadLauncherPrefs());
  EXPECT_TRUE(Prefs::LauncherReady());
  EXPECT_TRUE(Prefs::LaunchApps->count(Prefs::kFinderID)) << "the built-in entry is there";
  Prefs::WriteLauncherPrefs();
  // Checks that the write did not replace the folder with a file.
  struct stat st {};
  ASSERT_EQ(::stat(LauncherPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_EQ(::rmdir(LauncherPath().c_str()), 0);
  EXPECT_EQ(alerts.texts.at(0), ReadProblemFor(LauncherPath()));

  // A link that leads round in a circle is met the same way, and stays the link it was.
  Prefs::MakeLauncherStores();
  alerts.texts.clear();
  // The target is relative and has the launcher file's own name, so the link points to itself and
  // cannot be opened.
  ASSERT_EQ(::symlink("Tallowfen Launchers", LauncherPath().c_str()), 0);
  EXPECT_FALSE(Prefs::ReadLauncherPrefs());
  EXPECT_TRUE(Prefs::LauncherReady());
  EXPECT_TRUE(Prefs::LaunchApps->count(Prefs::kFinderID));
  Prefs::WriteLauncherPrefs();
  char target[64] = {};
  // readlink adds no closing zero. The buffer is zeroed and one byte is held back, so the result
  // can be compared as a string; the target has 19 characters.
  ASSERT_EQ(::readlink(LauncherPath().c_str(), target, sizeof target - 1), 19);
  EXPECT_STREQ(target, "Tallowfen Launchers");
  ASSERT_EQ(::unlink(LauncherPath().c_str()), 0);
  EXPECT_EQ(alerts.texts.at(0), ReadProblemFor(LauncherPath()));

  // A list the user may not read: the alert says that only its permission is wrong, not
  // to move it away, which would start an empty list. (The settings folder is one inside
  // the test's own folder, where an ordinary user can be given the way to it.)
  const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string config = testsupport::MakeTempDir("config");
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  Prefs::MakeLauncherStores();
  alerts.texts.clear();
  const std::string text = LauncherFile::Write({{FileManager("Mine")}});
  // LauncherPath now leads into the new settings folder. The text has to be written before the
  // permissions are taken away.
  WriteBytes(LauncherPath(), text);
  ASSERT_EQ(::chmod(LauncherPath().c_str(), 0), 0);
  {
    // Root can read a file whatever its mode, so the read runs as an ordinary user. The block ends
    // before the steps that need the test's own rights again.
    testsupport::ActingAsOrdinaryUser user(config);
    EXPECT_FALSE(Prefs::ReadLauncherPrefs());
  }
  ASSERT_FALSE(alerts.texts.empty());
  EXPECT_EQ(alerts.texts[0], std::string(kReadProblem) + "\n\nThe file is \"" + LauncherPath() +
                                 "\". You do not have the permission to read it. It is left as it is: give "
                                 "yourself the permission to read and write it, and start Tallowfen again.");
  // The change is made with the test's own rights restored, so the failed read, not the file's
  // mode, has to be what keeps the list from being written.
  Prefs::AddEntry(platform::New<FileDict>(platform::FolderItem(), Prefs::NewLauncherID(), "X", true));
  ASSERT_EQ(::chmod(LauncherPath().c_str(), 0600), 0);
  EXPECT_EQ(ReadBytes(LauncherPath()), text);
  ::unlink(LauncherPath().c_str());
  ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

// Stops the reader thread before its result reaches the stores. If the write that follows went
// through, a list of at most one entry would replace the 300 in the file.
TEST_F(LauncherModel, AQuitDuringTheReadLeavesTheFileAsItWas) {
  LauncherFile::Contents c;
  for (int i = 0; i < 300; ++i) {
    StoredElement e;
    e.FileName = "App " + std::to_string(i);
    e.LauncherType = 1;
    c.Elements.push_back(e);
  }
  const std::string text = LauncherFile::Write(c);
  WriteBytes(LauncherPath(), text);
  auto reader = platform::New<LaunchPrefsReaderThread>(nullptr);
  reader->Run();
  // The stop comes before the reader's first hand-off to this thread has run.
  EXPECT_TRUE(platform::Thread::StopAll(std::chrono::milliseconds(5000)));
  EXPECT_FALSE(Prefs::LauncherReady());
  // One entry is allowed, since the built-in file manager may already be there without the file
  // having been merged.
  EXPECT_TRUE(Prefs::LaunchApps->empty() || Prefs::LaunchApps->size() == 1u) << "nothing of the file was merged";
  Prefs::WriteLauncherPrefs();
  EXPECT_EQ(ReadBytes(LauncherPath()), text);
}

TEST_F(LauncherModel, EditsAskedBeforeTheMergeWaitForItAndWriteOnce) {
  const std::string text = LauncherFile::Write({{FileManager("Finder")}});
  WriteBytes(LauncherPath(), text);
  // The ID is drawn inside the callback, so after the read has given out its numbers. Drawn
  // beforehand, it could match one that the file's entries receive.
  Prefs::WhenLauncherReady([] { Prefs::AddSet(platform::New<FolderArray>(Prefs::NewLauncherID(), "Later")); });
  EXPECT_TRUE(Prefs::LauncherSetDict->empty());
  Prefs::WriteLauncherPrefs();
  EXPECT_EQ(ReadBytes(LauncherPath()), text) << "no write before the read";

  auto reader = platform::New<LaunchPrefsReaderThread>(nullptr);
  reader->Run();
  // Waits up to 1000 times 10 ms, about ten seconds. qWait keeps this thread's events running,
  // which the reader needs for its hand-offs; a plain sleep would hold them up.
  for (int i = 0; i < 1000 && platform::Thread::RunningCount() > 0; ++i) QTest::qWait(10);
  ASSERT_TRUE(Prefs::LauncherReady());
  ASSERT_EQ(Prefs::LauncherSets().size(), 1u);
  // The file manager, the one entry in the file, uses up 1001.
  EXPECT_EQ(Prefs::LauncherSets()[0]->ID(), 1002) << "its ID comes after the read's numbers";
  // The test asks for no write after the read, so the set reached the file through AddSet's own
  // save.
  EXPECT_NE(ReadBytes(LauncherPath()).find("FileName=\"Later\" ResID=\"1002\""), std::string::npos);
}

TEST_F(LauncherModel, AnEntryThatCannotBeReadFullyIsKeptAndReported) {
  const std::string good = MakeFile("good.desktop", "[Desktop Entry]\nType=Application\nName=Good\nExec=true\n");
  const std::string bad = MakeFile("bad.desktop", "[Desktop Entry]\nType=Application\nName=Bad\nExec=true\n");
  // Makes one step of reading an entry fail for "Bad" alone, after its name is known.
  Prefs::SetEntryIconMaker([](FileDict& e) {
    if (e.GetName() == "Bad") throw platform::RuntimeException("no icon");
  });
  AlertAnswerer alerts;
  // The failing entry stands first, so "Good" also shows that the read goes on after it. The
  // stored IDs 1 and 2 give way to 1001 and 1002.
  ASSERT_TRUE(ReadFile(LauncherFile::Write({{AppElement(bad, "Bad", 1, "", Record(bad)), AppElement(good, "Good", 2, "", Record(good))}})));
  EXPECT_EQ((*Prefs::LaunchApps)[1001]->GetName(), "Bad");
  EXPECT_EQ((*Prefs::LaunchApps)[1002]->GetName(), "Good");
  ASSERT_EQ(alerts.texts.size(), 1u);
  // The alert lists the name after a blank line, and a search for it with the line breaks does not
  // match the word elsewhere in the text.
  EXPECT_NE(alerts.texts[0].find("\n\nBad"), std::string::npos) << alerts.texts[0];
}

TEST_F(LauncherModel, TheDefaultIconsArePNGData) {
  // Null takes away the maker set for the tests, so that the program's own one is used.
  Prefs::SetEntryIconMaker(nullptr);
  const std::string app = MakeFile("a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=true\n");
  FileDict e(platform::FolderItem(app), 1001, "A", true);
  Prefs::MakeEntryIcon(e);
  EXPECT_TRUE(e.icon);
  // A PNG file starts with the byte 0x89 and the letters PNG, four bytes in all.
  EXPECT_EQ(e.IconData.substr(0, 4), "\x89PNG");
  EXPECT_EQ(e.MaskData.substr(0, 4), "\x89PNG");
}

}  // namespace

namespace {

TEST_F(LauncherModel, TheSettingsApplicationGetsTheInstalledPanelsOnce) {
  // The panel is installed in the test's own data folder, where the search for desktop files finds
  // it.
  const std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  ::mkdir(apps.c_str(), 0700);
  WriteBytes(apps + "/tallowfen-test-panel.desktop",
             "[Desktop Entry]\nType=Application\nName=Test Panel\nExec=true\nCategories=Settings;\n");
  const std::string settings =
      MakeFile("org.gnome.Settings.desktop", "[Desktop Entry]\nType=Application\nName=Settings\nExec=true\n");
  const std::string text = LauncherFile::Write({{AppElement(settings, "Settings", 1001, "", Record(settings))}});
  // Zero stands for panels not loaded yet. A value left by an earlier read would keep the read
  // below from adding them.
  Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 0;
  ASSERT_TRUE(ReadFile(text));
  // The file has no file manager, so the settings application is the first entry and gets 1001.
  platform::Ref<FileDict> app = (*Prefs::LaunchApps)[1001];
  bool found = false;
  for (const auto& doc : Prefs::DocumentsOf(app))
    if (doc->PrefPaneID == "tallowfen-test-panel.desktop") found = doc->GetName() == "Test Panel";
  EXPECT_TRUE(found);
  EXPECT_GE(Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort), 1);
  const std::string written = ReadBytes(LauncherPath());
  EXPECT_NE(written.find("PrefID=\"tallowfen-test-panel.desktop\""), std::string::npos) << "the file is rewritten";

  // Loaded once: the next start keeps what the file holds.
  Prefs::MakeLauncherStores();
  ::unlink((apps + "/tallowfen-test-panel.desktop").c_str());
  ASSERT_TRUE(ReadFile(written));
  // The rewritten file begins with the file manager, which uses up 1001, so the same application
  // is now 1002.
  const auto docs = Prefs::DocumentsOf((*Prefs::LaunchApps)[1002]);
  // One document means that the panel was neither added a second time nor dropped, although its
  // desktop file has been deleted.
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0]->PrefPaneID, "tallowfen-test-panel.desktop") << "a panel that is gone stays, with its ID";
}

}  // namespace

namespace {

// Each check of the file follows a change with no explicit write between them, so the change
// itself must have saved the list.
TEST_F(LauncherModel, AddsNeverReplaceAndEachChangeIsWritten) {
  ASSERT_TRUE(Prefs::ReadLauncherPrefs());
  auto first = platform::New<FileDict>(platform::FolderItem(), Prefs::NewLauncherID(), "First", true);
  Prefs::AddEntry(first);
  // Made on purpose with the ID of an entry that is already stored. AddEntry has to give the
  // newcomer another number and leave the first one in place.
  auto clash = platform::New<FileDict>(platform::FolderItem(), first->ID(), "Clash", true);
  Prefs::AddEntry(clash);
  EXPECT_NE(clash->ID(), first->ID()) << "a taken ID is not reused";
  EXPECT_EQ((*Prefs::LaunchApps)[first->ID()], first);
  EXPECT_NE(ReadBytes(LauncherPath()).find("FileName=\"Clash\""), std::string::npos);

  auto doc = platform::New<FileDict>(platform::FolderItem(), Prefs::NewLauncherID(), "Doc", first->ID());
  Prefs::AddDocument(first->ID(), doc);
  // The same clash between documents: had the second taken the first one's place, the count below
  // would be 1.
  auto other = platform::New<FileDict>(platform::FolderItem(), doc->ID(), "Other", first->ID());
  Prefs::AddDocument(first->ID(), other);
  EXPECT_EQ(first->GetDocCount(), 2);

  // The ID 0 is a placeholder; ReplaceEntry puts the new entry under the number of the one it
  // replaces.
  auto relinked = platform::New<FileDict>(platform::FolderItem(), 0, "Relinked", true);
  Prefs::ReplaceEntry(first->ID(), relinked);
  EXPECT_EQ((*Prefs::LaunchApps)[first->ID()], relinked);
  Prefs::RemoveEntry(clash->ID());
  const std::string text = ReadBytes(LauncherPath());
  EXPECT_EQ(text.find("FileName=\"Clash\""), std::string::npos);
  EXPECT_NE(text.find("FileName=\"Relinked\""), std::string::npos);
}

// Many changes in one batch (a drop of several files) reach the file in one write, when
// the outermost batch ends, and nothing is lost on the way.
TEST_F(LauncherModel, ABatchOfChangesIsWrittenOnceAtItsEnd) {
  // The list has to be read first, because changes are not written before that.
  ASSERT_TRUE(Prefs::ReadLauncherPrefs());
  auto app = platform::New<FileDict>(platform::FolderItem(), Prefs::NewLauncherID(), "Viewer", true);
  Prefs::AddEntry(app);
  // Taken after the entry was saved, so any difference seen inside the batch would come from a
  // document written too early.
  const std::string before = ReadBytes(LauncherPath());
  {
    // The batch lasts as long as this object: the write comes when the block ends and the object
    // is destroyed.
    Prefs::LauncherWriteBatch drop;
    for (const char* name : {"one.txt", "two.txt"}) {
      Prefs::AddDocument(app->ID(), platform::New<FileDict>(platform::FolderItem(), Prefs::NewLauncherID(), name, app->ID()));
      EXPECT_EQ(ReadBytes(LauncherPath()), before) << name << ": not yet";
    }
    {
      // This batch ends while the outer one is still open. Its end must not write, though the
      // document it covers must be in the final file.
      Prefs::LauncherWriteBatch inner;
      Prefs::AddDocument(app->ID(), platform::New<FileDict>(platform::FolderItem(), Prefs::NewLauncherID(), "three.txt", app->ID()));
    }
    EXPECT_EQ(ReadBytes(LauncherPath()), before) << "an inner batch waits for the outer one";
  }
  const std::string after = ReadBytes(LauncherPath());
  // The file has to match the full text of the stores, so the single write holds everything and
  // not just the last change.
  EXPECT_EQ(after, Prefs::LauncherFileText());
  for (const char* name : {"one.txt", "two.txt", "three.txt"})
    EXPECT_NE(after.find(std::string("FileName=\"") + name + "\""), std::string::npos) << name;
  // After the batch each change writes at once again.
  Prefs::RemoveEntry(app->ID());
  EXPECT_EQ(ReadBytes(LauncherPath()).find("Viewer"), std::string::npos);
}

}  // namespace


namespace {

// Runs the splash window over a good, a missing, a broken and an unreadable list. If one outcome
// failed to release the window, the user could not close it.
TEST_F(LauncherModel, TheSplashBecomesClosableHoweverTheReadEnds) {
  struct Case {
    const char* what;
    // Called after the previous round's file or folder is removed, so that it alone decides what
    // the read meets.
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a good file", [] { WriteBytes(LauncherPath(), LauncherFile::EmptyFileText()); }},
      {"no file", [] {}},
      {"a file that will not parse", [] { WriteBytes(LauncherPath(), "<root"); }},
      {"a folder in the file's place", [] { ::mkdir(LauncherPath().c_str(), 0700); }},
  };
  for (const Case& c : cases) {
    ::rmdir(LauncherPath().c_str());
    ::unlink(LauncherPath().c_str());
    // Fresh stores are not ready, so the check below cannot pass on the state left by the round
    // before.
    Prefs::MakeLauncherStores();
    c.make();
    // Two of the cases bring up an alert, which has to be answered for the read to finish.
    AlertAnswerer alerts;
    auto* splash = platform::Window::Launch<class Splash>();
    splash->Init();
    // Waits at most about ten seconds with events running. A window that never becomes closable
    // fails the check below instead of hanging the test.
    for (int i = 0; i < 1000 && !splash->Closable; ++i) QTest::qWait(10);
    EXPECT_TRUE(splash->Closable) << c.what;
    EXPECT_TRUE(Prefs::LauncherReady()) << c.what;
    // The window can become closable before the reader thread has ended. Waiting here keeps that
    // thread out of the next round, which remakes the stores.
    for (int i = 0; i < 1000 && platform::Thread::RunningCount() > 0; ++i) QTest::qWait(10);
    splash->Close();
  }
  ::rmdir(LauncherPath().c_str());
}

}  // namespace
