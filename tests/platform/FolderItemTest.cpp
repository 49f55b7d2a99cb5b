// Files and folders by their raw path bytes, their streams and the atomic replace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/BinaryStream.h"
#include "platform/Exceptions.h"
#include "platform/FolderItem.h"
#include "platform/TextInputStream.h"
#include "platform/TextOutputStream.h"
#include "support/Permissions.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

using platform::AtomicFile;
using platform::FolderItem;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes can
// be read back on the next line. Existing content is replaced.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads through the standard library, so the result does not depend on the streams under test. A
// missing file and an empty one both give "".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// GoogleTest makes a new fixture object for each test, so SetUp runs before each one. Tests that
// compare Count() or ChildNames() exactly rely on `dir` starting out empty.
class FolderItemTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = FolderItem(testsupport::MakeTempDir("folderitem")); }
  // Joins the raw bytes without going through Child(), which follows links, so the POSIX calls act
  // on the entry of exactly this name.
  std::string At(const std::string& name) const { return dir.Path() + "/" + name; }
  FolderItem dir;
};

// Names a shell or a UTF-8 conversion would get wrong.
const std::vector<std::string> kAwkwardNames = {
    std::string("bad-\xff\xfe-utf8"),
    std::string("latin1-caf\xe9"),
    "with spaces  twice",
    "quotes \"double\" and 'single'",
    "line\nbreak",
    "$HOME and $(id)",
    "-rf",
    "--help",
    "back\\slash\ttab",
    "*?[glob]",
};

TEST_F(FolderItemTest, AwkwardNamesAreListedOpenedRenamedAndDeletedByTheirBytes) {
  for (const std::string& name : kAwkwardNames) {
    SCOPED_TRACE(name);
    FolderItem file = dir.Child(name);
    ASSERT_EQ(file.Name(), name);
    // No Close() here: the returned stream ends with the statement, and the listing and the read
    // below expect the whole content to be there.
    file.CreateBinaryFile()->Write("content of " + name);

    std::vector<std::string> listed = dir.ChildNames();
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
    EXPECT_EQ(file.OpenAsBinaryFile()->ReadAll(), "content of " + name);

    // A successful rename changes the item itself too: `file` answers with the new name, and the
    // Delete() below removes the renamed file.
    ASSERT_TRUE(file.Rename(name + " renamed")) << file.LastErrorText();
    EXPECT_EQ(file.Name(), name + " renamed");
    EXPECT_FALSE(dir.Child(name).Exists());
    EXPECT_EQ(ReadFile(At(name + " renamed")), "content of " + name);

    ASSERT_TRUE(file.Delete()) << file.LastErrorText();
    EXPECT_FALSE(file.Exists());
  }
  // Each round must have removed exactly the file it made; a name mangled on the way to the disk
  // would leave an entry here.
  EXPECT_EQ(dir.Count(), 0);
}

TEST_F(FolderItemTest, DisplayNameReplacesInvalidBytesOnly) {
  EXPECT_EQ(dir.Child("caf\xc3\xa9").DisplayName(), "caf\xc3\xa9");
  // The literal is split because a hex escape takes every hex digit after it: "\xffb" would be
  // read as one escape. The single bad byte becomes one U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(dir.Child("a\xff" "b").DisplayName(), "a\xef\xbf\xbd" "b");
  // An overlong encoding of "/" and a lone surrogate are not valid UTF-8 either.
  EXPECT_EQ(dir.Child("\xc0\xaf").DisplayName(), "\xef\xbf\xbd\xef\xbf\xbd");
  // ED may start a three-byte sequence, but A0 may not follow it, so no two of these bytes belong
  // together and each gets its own replacement: three in, three out.
  EXPECT_EQ(dir.Child("\xed\xa0\x80").DisplayName(), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(dir.Child("a\xff" "b").Name(), "a\xff" "b");
}

TEST_F(FolderItemTest, PathsAreTidiedAndParentStopsAtTheRoot) {
  // Repeated slashes, the "." step and the trailing slash all go, which lets items be compared by
  // path.
  EXPECT_EQ(FolderItem("//usr/./share//").Path(), "/usr/share");
  EXPECT_EQ(FolderItem("/usr").Parent().Path(), "/");
  EXPECT_TRUE(FolderItem("/").Parent().IsNil());
  EXPECT_EQ(FolderItem("/").Name(), "/");
  EXPECT_TRUE(FolderItem("").IsNil());
  // The length is given because a plain literal would end at the NUL and name the valid path
  // "/tmp/a". With all 8 bytes the path holds a NUL, which no file name can, and the item is nil.
  EXPECT_TRUE(FolderItem(std::string("/tmp/a\0b", 8)).IsNil());
  // Child() takes one name, not a path: a slash, a NUL or ".." gives nil, so these names cannot
  // lead out of the folder.
  EXPECT_TRUE(dir.Child("a/b").IsNil());
  EXPECT_TRUE(dir.Child(std::string("a\0b", 3)).IsNil());
  EXPECT_TRUE(dir.Child("..").IsNil());
  EXPECT_EQ(dir.Child("x"), FolderItem(dir.Path() + "/x"));
  // Escaping works on bytes: the space becomes %20, the percent sign %25 and the invalid byte FF
  // %FF, while the slashes stay.
  EXPECT_EQ(FolderItem("/tmp/a b/%\xff").URLPath(), "file:///tmp/a%20b/%25%FF");
}

TEST_F(FolderItemTest, NilItemRaisesInsteadOfAnswering) {
  FolderItem nil;
  EXPECT_TRUE(nil.IsNil());
  EXPECT_THROW(nil.Exists(), platform::NilObjectException);
  EXPECT_THROW(nil.Name(), platform::NilObjectException);
  EXPECT_THROW(nil.Delete(), platform::NilObjectException);
}

TEST_F(FolderItemTest, RenameAndMoveNeverReplace) {
  WriteFile(At("a"), "A");
  WriteFile(At("b"), "B");
  FolderItem a = dir.Child("a");
  // The plain POSIX rename() would silently replace "b". Here the call has to fail with EEXIST,
  // and the item must go on naming "a".
  EXPECT_FALSE(a.Rename("b"));
  EXPECT_EQ(a.LastErrorCode(), EEXIST);
  EXPECT_FALSE(a.LastErrorText().empty());
  EXPECT_EQ(a.Name(), "a");
  EXPECT_EQ(ReadFile(At("a")), "A");
  EXPECT_EQ(ReadFile(At("b")), "B");

  FolderItem sub = dir.Child("sub");
  ASSERT_TRUE(sub.CreateAsFolder());
  WriteFile(At("sub/a"), "other");
  // An existing folder as destination means "into it, under the same name", so this move aims at
  // sub/a, which is taken.
  EXPECT_FALSE(a.MoveFileTo(sub));
  EXPECT_EQ(a.LastErrorCode(), EEXIST);
  EXPECT_EQ(ReadFile(At("sub/a")), "other");

  FolderItem b = dir.Child("b");
  ASSERT_TRUE(b.MoveFileTo(sub)) << b.LastErrorText();
  // Like a rename, a move takes the item along: `b` now stands for sub/b, and the next move starts
  // from there.
  EXPECT_EQ(b, sub.Child("b"));
  EXPECT_EQ(b.LastErrorCode(), 0);
  EXPECT_EQ(ReadFile(At("sub/b")), "B");
  // A destination that does not exist yet names the new place and name.
  ASSERT_TRUE(b.MoveFileTo(dir.Child("b moved")));
  EXPECT_EQ(ReadFile(At("b moved")), "B");
}

TEST_F(FolderItemTest, DeleteReportsFailureAndRemovesOnlyEmptyFolders) {
  FolderItem sub = dir.Child("sub");
  ASSERT_TRUE(sub.CreateAsFolder());
  EXPECT_FALSE(sub.CreateAsFolder());
  EXPECT_EQ(sub.LastErrorCode(), EEXIST);
  WriteFile(At("sub/f"), "x");
  EXPECT_FALSE(sub.Delete());
  // The error code belongs to the latest call: the EEXIST from the second CreateAsFolder() has
  // given way to ENOTEMPTY.
  EXPECT_EQ(sub.LastErrorCode(), ENOTEMPTY);
  EXPECT_TRUE(sub.Child("f").Exists());

  FolderItem missing = dir.Child("missing");
  EXPECT_FALSE(missing.Delete());
  EXPECT_EQ(missing.LastErrorCode(), ENOENT);

  ASSERT_TRUE(sub.Child("f").Delete());
  EXPECT_TRUE(sub.Delete());
  EXPECT_FALSE(sub.Exists());
}

TEST_F(FolderItemTest, ListingIsSortedByBytesAndOneBased) {
  for (const char* name : {"b", "a", ".hidden-dot", "C"}) WriteFile(At(name), "");
  ASSERT_EQ(dir.Count(), 4);
  // Byte order puts "." (2E) before "C" (43), and that before "a" (61) and "b" (62), so capitals
  // come before small letters. Valid indexes are 1 to 4; 0 and 5 give nil.
  EXPECT_EQ(dir.Item(1).Name(), ".hidden-dot");
  EXPECT_EQ(dir.Item(2).Name(), "C");
  EXPECT_EQ(dir.Item(4).Name(), "b");
  EXPECT_TRUE(dir.Item(0).IsNil());
  EXPECT_TRUE(dir.Item(5).IsNil());
  EXPECT_EQ(dir.Child("a").Count(), 0);
}

TEST_F(FolderItemTest, SymbolicLinksResolveAndBrokenOnesGiveNil) {
  WriteFile(At("target"), "t");
  ASSERT_EQ(::symlink("target", At("link").c_str()), 0);
  ASSERT_EQ(::symlink("link", At("link to link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", At("dangling").c_str()), 0);
  // The two links point at each other, so following them never reaches a file; Child() must give
  // up and answer nil.
  ASSERT_EQ(::symlink("loop b", At("loop a").c_str()), 0);
  ASSERT_EQ(::symlink("loop a", At("loop b").c_str()), 0);

  // TrueChild() gives the link itself, while Child() follows it, through several links if need be:
  // "link to link" ends at "target".
  FolderItem link = dir.TrueChild("link");
  EXPECT_TRUE(link.Alias());
  EXPECT_EQ(link.MacType(), "slnk");
  EXPECT_FALSE(dir.Child("target").Alias());
  EXPECT_EQ(link.Resolved(), dir.Child("target"));
  EXPECT_EQ(dir.Child("link to link"), dir.Child("target"));

  EXPECT_TRUE(dir.TrueChild("dangling").Exists());
  EXPECT_TRUE(dir.TrueChild("dangling").Resolved().IsNil());
  EXPECT_TRUE(dir.Child("dangling").IsNil());
  EXPECT_TRUE(dir.Child("loop a").IsNil());
  // A name with nothing behind it is not nil, since a file may still be created there. Nil is for
  // a link that leads nowhere.
  EXPECT_FALSE(dir.Child("not there").IsNil());

  // Deleting a link removes the link, not what it leads to.
  ASSERT_TRUE(link.Delete());
  EXPECT_TRUE(dir.Child("target").Exists());
}

TEST_F(FolderItemTest, VisibleHonoursDotNamesAndTheHiddenFile) {
  // The file holds one name per line. The second line ends in CR LF, so "also secret" matches only
  // if the CR is dropped along with the LF.
  WriteFile(At(".hidden"), "secret\nalso secret\r\n");
  for (const char* name : {"secret", "also secret", "shown", ".dotted"}) WriteFile(At(name), "");
  EXPECT_FALSE(dir.Child("secret").Visible());
  EXPECT_FALSE(dir.Child("also secret").Visible());
  EXPECT_FALSE(dir.Child(".dotted").Visible());
  EXPECT_TRUE(dir.Child("shown").Visible());
  EXPECT_TRUE(FolderItem("/").Visible());
}

TEST_F(FolderItemTest, TypeCodesNameApplicationsFoldersAndVolumes) {
  WriteFile(At("plain.txt"), "text");
  WriteFile(At("tool.sh"), "#!/bin/sh\n");
  ::chmod(At("tool.sh").c_str(), 0755);
  // The comment before the group and the spaces around "=" must not keep the Type key from being
  // found.
  WriteFile(At("app.desktop"), "# comment\n[Desktop Entry]\nName=App\nType = Application\nExec=app\n");
  WriteFile(At("link.desktop"), "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
  // Type=Application stands in another group and must not count; the entry's own group says
  // Directory, so the code stays empty.
  WriteFile(At("other.desktop"), "[Other Group]\nType=Application\n[Desktop Entry]\nType=Directory\n");
  // The file is empty, so its content cannot tell what it is.
  WriteFile(At("Thing.AppImage"), "");
  ASSERT_TRUE(dir.Child("Tool.AppDir").CreateAsFolder());
  WriteFile(At("Tool.AppDir/AppRun"), "");
  WriteFile(At("Tool.AppDir/tool.desktop"), "");
  ASSERT_TRUE(dir.Child("plain folder").CreateAsFolder());

  struct Case { const char* name; const char* type; };
  for (Case c : {Case{"plain.txt", ""}, Case{"tool.sh", "APPL"}, Case{"app.desktop", "APPL"},
                 Case{"link.desktop", ""}, Case{"other.desktop", ""}, Case{"Thing.AppImage", "APPL"},
                 Case{"Tool.AppDir", "APPL"}, Case{"plain folder", "fold"}}) {
    EXPECT_EQ(dir.Child(c.name).MacType(), c.type) << c.name;
  }
  EXPECT_EQ(FolderItem("/").MacType(), "disk");
  EXPECT_EQ(dir.Child("plain.txt").MacCreator(), "");
  EXPECT_EQ(dir.Child("plain.txt").ResourceForkLength(), 0);
}

TEST_F(FolderItemTest, LengthAndDates) {
  WriteFile(At("f"), std::string(1234, 'x'));
  FolderItem f = dir.Child("f");
  EXPECT_EQ(f.Length(), 1234);
  EXPECT_EQ(dir.Length(), 0);
  ASSERT_TRUE(f.ModificationDate().has_value());
  // The file was written a moment ago, so its date must lie within 60 seconds of now.
  EXPECT_NEAR(f.ModificationDate()->UnixSeconds(), static_cast<double>(::time(nullptr)), 60);
  EXPECT_FALSE(dir.Child("missing").ModificationDate().has_value());
}

TEST_F(FolderItemTest, ReadOnlyModeLocks) {
  WriteFile(At("f"), "x");
  FolderItem f = dir.Child("f");
  EXPECT_FALSE(f.Locked());
  ::chmod(At("f").c_str(), 0444);
  // Root may write any file, so the case runs as an ordinary user.
  testsupport::AsOrdinaryUser(dir.Path(), [&]() -> std::string {
    // `f` was made before the mode changed and answered false above, so Locked() has to look at
    // the file again and not keep an earlier answer. The callback returns what went wrong, or an
    // empty string.
    if (!f.Locked()) return "a read-only file is not locked";
    if (f.IsWriteable()) return "a read-only file is writeable";
    return {};
  });
}

TEST_F(FolderItemTest, BinaryStreamReadsWritesAndSeeks) {
  auto out = dir.Child("data").CreateBinaryFile();
  out->Write(std::string("ab\0cd", 5));
  EXPECT_EQ(out->Length(), 5);
  out->SetPosition(1);
  // Reading from position 1 takes "b", NUL and "c" and stops at 4, one byte before the end. The
  // next read asks for 100 bytes, gets the one left, and the end is reached.
  EXPECT_EQ(out->Read(3), std::string("b\0c", 3));
  EXPECT_FALSE(out->EndOfFile());
  EXPECT_EQ(out->Read(100), "d");
  EXPECT_TRUE(out->EndOfFile());
  out->SetLength(2);
  out->Close();
  EXPECT_THROW(out->Read(1), platform::IOException);
  EXPECT_EQ(ReadFile(At("data")), "ab");

  // Opened for writing, the file keeps its content and starts at position 0, so "X" overwrites the
  // "a" of "ab" and leaves the "b".
  auto again = dir.Child("data").OpenAsBinaryFile(true);
  EXPECT_EQ(again->Position(), 0);
  again->Write("X");
  again->Close();
  EXPECT_EQ(ReadFile(At("data")), "Xb");
}

TEST_F(FolderItemTest, StreamsRaiseWithPathAndReason) {
  try {
    dir.Child("missing \xff").OpenAsBinaryFile();
    FAIL() << "opened a missing file";
  } catch (const platform::IOException& e) {
    EXPECT_EQ(e.ErrorNumber, ENOENT);
    // The message carries the display form of the name, with U+FFFD for the bad byte, so it is
    // valid text even when the path is not.
    EXPECT_NE(e.Message.find("missing \xef\xbf\xbd"), std::string::npos) << e.Message;
  }
  EXPECT_THROW(dir.OpenAsBinaryFile(), platform::IOException);
  EXPECT_THROW(dir.Child("no folder").Child("f").CreateTextFile(), platform::IOException);
}

// A stream opens a regular file only, and never waits to: a FIFO in the file's place (for
// reading, writing or appending) and a link to a device are refused at once, a link to a
// regular file is followed.
TEST_F(FolderItemTest, StreamsOpenOnlyARegularFileAndNeverWait) {
  ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", At("zero").c_str()), 0);
  WriteFile(At("real"), "bytes");
  ASSERT_EQ(::symlink(At("real").c_str(), At("to real").c_str()), 0);
  std::atomic<bool> done{false};
  std::vector<std::string> opened;
  // The opens run on a thread of their own, so one that blocks on the FIFO holds up this thread
  // and not the test, which can then free it.
  std::thread opener([&] {
    using Mode = platform::BinaryStream::Mode;
    for (const char* name : {"fifo", "zero"})
      for (Mode mode : {Mode::Read, Mode::ReadWrite, Mode::Create, Mode::Append}) {
        try {
          platform::BinaryStream stream(dir.Child(name), mode);
          opened.push_back(name + std::string(" mode ") + std::to_string(static_cast<int>(mode)));
        } catch (const platform::IOException&) {
        }
      }
    done = true;
  });
  const bool returned = testsupport::WaitUntil([&] { return done.load(); }, 5000);
  // Should an open wait on the FIFO, both ends held open here let every open go on.
  const int bothEnds = returned ? -1 : ::open(At("fifo").c_str(), O_RDWR | O_NONBLOCK);
  // `opened` has no lock: the worker alone fills it, and it is read only after this join. The
  // descriptor above stays open until then, so that later opens do not block either.
  opener.join();
  if (bothEnds >= 0) ::close(bothEnds);
  EXPECT_TRUE(returned) << "an open waited for the other end of a FIFO";
  EXPECT_EQ(opened, std::vector<std::string>{});
  EXPECT_EQ(dir.Child("to real").OpenAsBinaryFile()->ReadAll(), "bytes");
  // The limit is inclusive: five bytes fit a limit of 5, while a limit of 4 gives no value instead
  // of a shortened text.
  EXPECT_EQ(platform::ReadWholeFile(dir.Child("to real"), 5), "bytes");
  EXPECT_FALSE(platform::ReadWholeFile(dir.Child("to real"), 4).has_value());
  EXPECT_FALSE(platform::ReadWholeFile(dir.Child("fifo"), 1024).has_value());
}

TEST_F(FolderItemTest, TextLinesEndInAnyLineEnd) {
  // The CR LF after the filler straddles the reader's 64 KiB buffer.
  std::string head = "one\ntwo\r\nthree\rfour\n\n";
  // The head is 21 bytes, so the filler is 65514 and the CR lands at offset 65535, the last byte
  // of the first 64 KiB; the LF opens the next. Taken as two line ends, they would add an empty
  // line before "last".
  std::string filler(65536 - head.size() - 1, 'x');
  WriteFile(At("t"), head + filler + "\r\nlast");
  auto in = dir.Child("t").OpenAsTextFile();
  std::vector<std::string> lines;
  while (!in->EndOfFile()) lines.push_back(in->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", filler, "last"}));

  auto out = dir.Child("log").CreateTextFile();
  out->WriteLine("first");
  out->Close();
  auto more = dir.Child("log").AppendToTextFile();
  more->Write("second");
  more->Close();
  EXPECT_EQ(dir.Child("log").OpenAsTextFile()->ReadAll(), "first\nsecond");
}

TEST_F(FolderItemTest, AtomicWriteReplacesContentAndKeepsTheMode) {
  WriteFile(At("settings"), "old");
  ::chmod(At("settings").c_str(), 0640);
  AtomicFile::Write(dir.Child("settings"), std::string("new\0bytes", 9));
  EXPECT_EQ(ReadFile(At("settings")), std::string("new\0bytes", 9));
  struct stat st {};
  ::stat(At("settings").c_str(), &st);
  // The mask drops the file type bits and leaves the permissions. A replacement made as a new file
  // would not have 0640 unless the mode was carried over.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Count(), 1) << "a temporary file was left behind";

  // Through a link the file it leads to is replaced, and the link stays.
  ASSERT_EQ(::symlink("settings", At("link").c_str()), 0);
  // TrueChild() matters here: Child() would resolve the link first, and Write() would not get to
  // see it.
  AtomicFile::Write(dir.TrueChild("link"), "via link");
  EXPECT_TRUE(dir.TrueChild("link").Alias());
  EXPECT_EQ(ReadFile(At("settings")), "via link");
}

TEST_F(FolderItemTest, FailedAtomicWriteLeavesTheOldItemAndNoTemporaryFile) {
  // A folder in the target's place makes the final rename fail, after the data was written.
  ASSERT_TRUE(dir.Child("target").CreateAsFolder());
  WriteFile(At("target/inside"), "keep");
  EXPECT_THROW(AtomicFile::Write(dir.Child("target"), "new"), platform::IOException);
  EXPECT_EQ(ReadFile(At("target/inside")), "keep");
  // The folder must hold the target and nothing else, which shows that the temporary file is
  // removed on the failing path too.
  EXPECT_EQ(dir.ChildNames(), std::vector<std::string>{"target"});

  EXPECT_THROW(AtomicFile::Write(dir.Child("no folder").Child("f"), "x"), platform::IOException);
}

TEST_F(FolderItemTest, AtomicWriteRefusesAReadOnlyFile) {
  WriteFile(At("settings"), "old");
  ::chmod(At("settings").c_str(), 0444);
  // Replacing by rename needs write permission on the folder, not on the file, so the system alone
  // would let this through; Write() has to refuse by itself.
  testsupport::AsOrdinaryUser(dir.Path(), [&]() -> std::string {
    try {
      AtomicFile::Write(dir.Child("settings"), "new");
      return "a read-only file was replaced";
    } catch (platform::IOException&) {
    }
    return {};
  });
  EXPECT_EQ(ReadFile(At("settings")), "old");
}

}  // namespace
