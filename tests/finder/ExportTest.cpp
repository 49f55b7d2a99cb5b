// The file-list export: the lines for each column set, nested or not, the escapes, and
// that a cancel or a full disk leaves the old file as it was; then the export window
// running it on its worker.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "app/App.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "finder/FileExportWin.h"
#include "finder/FileListExport.h"
#include "finder/FinderFixture.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/SpecialFolder.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/InputScript.h"
#include "support/Permissions.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/WindowTestSupport.h"

using finderfixture::MakeTree;
using finderfixture::ReadFile;
using platform::FolderItem;

namespace {

// Splits at line feeds and drops them: "a\nb\n" gives "a" and "b", with `from` ending at 4, the
// size of the text. A last line without its line feed is not returned but fails the check. Empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t to; (to = text.find('\n', from)) != std::string::npos; from = to + 1)
    lines.push_back(text.substr(from, to - from));
  EXPECT_EQ(from, text.size()) << "the file ends with a line end";
  return lines;
}

// Runs both halves of an export as the worker would, gathering the items and then writing them,
// and returns the text of the file. The list goes to a fresh folder outside `root`, so it can
// never appear in its own listing. The view settings are handed over as a callback, and the flag
// stays false, so both halves must end in Done.
std::string Export(const std::string& root, bool nested, const ExportColumns& columns, ExportViewSettings view = {}) {
  std::atomic<bool> cancel{false};
  std::vector<ExportItem> items;
  FolderItem folder(root);
  EXPECT_EQ(FileListExport::Gather(folder, nested, columns, [&] { return view; }, cancel, items),
            FileListExport::Outcome::Done);
  const std::string out = testsupport::MakeTempDir("out") + "/list.txt";
  EXPECT_EQ(FileListExport::Write(folder, items, columns, FolderItem(out), cancel), FileListExport::Outcome::Done);
  return ReadFile(out);
}

// Lines without what lies inside the mode-000 folder, which root can read.
std::vector<std::string> Readable(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) { return l.find("secret.txt") != std::string::npos; });
  return lines;
}

}  // namespace

TEST(FileListExport, NamesOnlyNestedOrNot) {
  const std::string root = MakeTree("plain");
  // Without columns a line is the escaped name, a colon for a folder, and a tab. The order is by
  // byte value, so capitals come before small letters: "README" before "ReadMe", and "Tool.app"
  // before "loop".
  EXPECT_EQ(Lines(Export(root, false, {})),
            (std::vector<std::string>{"Alpha:\t", "Locked:\t", "README\t", "ReadMe\t", "Report.txt\t", "Tool.app:\t",
                                      "loop\t", "loop2\t", "new\\nline.txt\t", "notes.txt\t", "readme.txt\t", "up\t"}));
  // Each folder is followed by its contents; a package and the links are not entered.
  EXPECT_EQ(Readable(Lines(Export(root, true, {}))),
            (std::vector<std::string>{"Alpha:\t", "Inner:\t", "deep.TXT\t", "readme.txt\t", "Locked:\t", "README\t",
                                      "ReadMe\t", "Report.txt\t", "Tool.app:\t", "loop\t", "loop2\t",
                                      "new\\nline.txt\t", "notes.txt\t", "readme.txt\t", "up\t"}));
}

TEST(FileListExport, EachColumnSetInItsOrder) {
  const std::string root = MakeTree("columns");
  const std::string base = FileListExport::ContainerBase(FolderItem(root));
  ASSERT_EQ(base.back(), ':');
  // The expected day is formatted by the same Date class, so the test does not depend on how the
  // user's language writes a date.
  const std::string notesDay = platform::Date(2020, 3, 15, 23, 59).ShortDate();
  // Root can count the entries of the mode-000 folder; an ordinary user gets the mark for an
  // unknown count.
  const std::string lockedCount = ::geteuid() == 0 ? "1 items" : "?";
  // The four flags stand for path, type, size and modified, in that order. Just a few telling
  // lines of each list are given, by index.
  struct Case {
    ExportColumns columns;
    bool nested;
    std::vector<std::pair<int, std::string>> lines;  // line index, text
    // One tab follows the name and one each the path, type and size, while the date ends the line
    // without one. All four columns thus give 4 tabs, and the date alone gives 1.
    int tabs;
  } cases[] = {
      {{true, false, false, false}, true, {{0, base + "\tAlpha:\t"}, {1, base + "Alpha:\tInner:\t"},
                                           {2, base + "Alpha:Inner:\tdeep.TXT\t"}}, 2},
      {{false, false, true, false}, false, {{0, "Alpha:\t2 items\t"}, {1, "Locked:\t" + lockedCount + "\t"},
                                            {2, "README\t5 bytes\t"}, {5, "Tool.app:\t0 bytes\t"},
                                            {6, "loop\t5 bytes\t"}, {11, "up\t1 bytes\t"}}, 2},
      {{false, false, false, true}, false, {{9, "notes.txt\t" + notesDay}}, 1},
      {{false, true, true, false}, false, {{0, "Alpha:\tFolder\t2 items\t"}, {6, "loop\tAlias\t5 bytes\t"}}, 3},
      {{true, true, true, true}, false, {{6, base + "\tloop\tAlias\t5 bytes\t"}}, 4},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Readable(Lines(Export(root, c.nested, c.columns)));
    for (const auto& [index, text] : c.lines) {
      ASSERT_LT(static_cast<size_t>(index), lines.size());
      // With the date as the sole column the whole line is compared. With other columns beside it,
      // the expected text stops before the date, so the line just has to begin with it: rfind with
      // position 0 finds a match at the start or none at all.
      if (c.columns.Modified && !c.columns.Size && !c.columns.TypeCreator && !c.columns.Path)
        EXPECT_EQ(lines[index], text);
      else if (c.columns.Modified)
        EXPECT_EQ(lines[index].rfind(text, 0), 0u) << lines[index];
      else
        EXPECT_EQ(lines[index], text);
    }
    // Holds for the lines that are not spelled out above too: a missing column or a raw tab in a
    // name would change the count.
    for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), c.tabs) << l;
  }
}

// A folder that cannot be read has no count, and says so as the browser does, not as an
// empty folder would. Root reads every folder, so the case runs as an ordinary user.
TEST(FileListExport, AnUnreadableFolderHasTheBrowsersUnknownCount) {
  // The exported folder is "in", one level down, so that the list can be written beside it without
  // becoming one of its items.
  const std::string tree = testsupport::MakeTempDir("unreadable");
  ::mkdir((tree + "/in").c_str(), 0755);
  ::mkdir((tree + "/in/Empty").c_str(), 0755);
  ::mkdir((tree + "/in/Locked").c_str(), 0755);
  finderfixture::WriteFile(tree + "/in/Locked/secret.txt", "s");
  ::chmod((tree + "/in/Locked").c_str(), 0);
  // The body returns an empty string when all went well and otherwise says what went wrong. It
  // reports by text and not by the test macros.
  testsupport::AsOrdinaryUser(tree, [&]() -> std::string {
    std::atomic<bool> cancel{false};
    std::vector<ExportItem> items;
    const FolderItem folder(tree + "/in");
    const ExportColumns size{false, false, true, false};
    if (FileListExport::Gather(folder, true, size, [] { return ExportViewSettings{}; }, cancel, items) !=
        FileListExport::Outcome::Done)
      return "the walk did not end";
    if (FileListExport::Write(folder, items, size, FolderItem(tree + "/list.txt"), cancel) !=
        FileListExport::Outcome::Done)
      return "nothing was written";
    const std::string text = ReadFile(tree + "/list.txt");
    // The locked folder gets its line with "?" and nothing below it, and the walk still ends in
    // Done: one folder that cannot be read does not stop the export.
    return text == "Empty:\t0 items\t\nLocked:\t?\t\n" ? "" : "the list reads: " + text;
  });
  ::chmod((tree + "/in/Locked").c_str(), 0755);
}

TEST(FileListExport, EveryColumnSetNestedOrNotKeepsTheNamesAndTheColumnOrder) {
  const std::string root = MakeTree("every-set");
  const std::string base = FileListExport::ContainerBase(FolderItem(root));
  for (bool nested : {false, true}) {
    // The list without columns serves as the reference; adding columns must change neither the
    // number of lines nor their order.
    const std::vector<std::string> names = Readable(Lines(Export(root, nested, {})));
    for (int set = 0; set < 16; ++set) {
      // Each bit of `set` is one column, so 0 to 15 covers every combination. For example 5,
      // binary 0101, asks for path and size.
      const ExportColumns c{(set & 1) != 0, (set & 2) != 0, (set & 4) != 0, (set & 8) != 0};
      const std::vector<std::string> lines = Readable(Lines(Export(root, nested, c)));
      // Must hold before names[i] is read in the loop below.
      ASSERT_EQ(lines.size(), names.size()) << set;
      for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        // Splits at tabs and keeps the last field even when it is empty: "Alpha:\t" gives "Alpha:"
        // and "". That last field is where the date stands.
        for (size_t from = 0, to;; from = to + 1) {
          to = lines[i].find('\t', from);
          fields.push_back(lines[i].substr(from, to == std::string::npos ? std::string::npos : to - from));
          if (to == std::string::npos) break;
        }
        // Path, name, type, size, each ended by a tab, then the date or nothing.
        ASSERT_EQ(fields.size(), 2u + c.Path + c.TypeCreator + c.Size) << lines[i];
        // The path column pushes the name from field 0 to field 1. The tab is put back because the
        // reference lines still have theirs.
        EXPECT_EQ(fields[c.Path ? 1 : 0] + "\t", names[i]);
        if (c.Path) {
          EXPECT_EQ(fields[0].rfind(base, 0), 0u) << fields[0];
        }
        EXPECT_EQ(fields.back().empty(), !c.Modified) << lines[i];
      }
    }
  }
}

TEST(FileListExport, NamesAreEscapedSoThatEachItemIsOneLineAndReadsBack) {
  // Left the raw bytes of a name, right the text in the list. Valid UTF-8 stays as it is, while
  // stray bytes, a cut sequence and an encoded surrogate become \x with two capital hex digits. A
  // backslash is doubled, so a name that really contains "\x41" cannot be taken for an escape. The
  // CSI literal is split because the hex escape would otherwise swallow the "2" after it.
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"back\\slash", "back\\\\slash"},
      {"tab\there", "tab\\there"},
      {"line\nfeed", "line\\nfeed"},
      {"carriage\rreturn", "carriage\\rreturn"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"bad\xff\xfe", "bad\\xFF\\xFE"},
      {"cut\xc3", "cut\\xC3"},
      {"\xed\xa0\x80surrogate", "\\xED\\xA0\\x80surrogate"},
      {"\\x41", "\\\\x41"},
      // Control characters a terminal would obey, shown instead: ESC, BEL, DEL, and C1's CSI.
      {"esc\x1b[31mred", "esc\\x1B[31mred"},
      {"bell\x07", "bell\\x07"},
      {"del\x7f", "del\\x7F"},
      {"csi\xc2\x9b" "2J", "csi\\xC2\\x9B2J"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileListExport::EscapeName(c.bytes), c.text);
    // Reading back has to give the very bytes of the name, which is what lets a list be turned
    // into file names again.
    std::string back;
    ASSERT_TRUE(FileListExport::UnescapeName(c.text, back)) << c.text;
    EXPECT_EQ(back, c.bytes);
  }
  std::string ignored;
  // Refused are a raw tab, a backslash with nothing after it, an unknown letter, a single hex
  // digit, an escape for a character that needs none ("A"), and a raw control character. So a name
  // has one valid spelling.
  for (const char* bad : {"a\tb", "trailing\\", "\\q", "\\x4", "\\x41", "raw\x1b"})
    EXPECT_FALSE(FileListExport::UnescapeName(bad, ignored)) << bad;

  const std::string root = testsupport::MakeTempDir("escapes");
  // The same names are now made as real files, so they also go through the walk and the writer.
  // None contains a slash, so each one is a single entry.
  for (const Case& c : cases) finderfixture::WriteFile(root + "/" + c.bytes, "");
  ::mkdir((root + "/dir\twith\ttabs").c_str(), 0755);
  finderfixture::WriteFile(root + "/dir\twith\ttabs/in\xff", "");
  const std::vector<std::string> lines = Lines(Export(root, true, {true, false, false, false}));
  // One line for each file, one for the folder with tabs in its name and one for the file in it.
  // An unescaped line feed would have made an extra line.
  ASSERT_EQ(lines.size(), std::size(cases) + 2);
  const std::string base = FileListExport::ContainerBase(FolderItem(root));
  // Both the container path and the name are escaped, and the colon that ends a path component
  // stays plain.
  EXPECT_NE(std::find(lines.begin(), lines.end(), base + "dir\\twith\\ttabs:\tin\\xFF\t"), lines.end());
  // The tabs after path and name are the only ones left; a raw tab from a name would make three or
  // more.
  for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 2) << l;
}

// A tree deeper than the system takes as one path: every item below it is written, named
// by its whole container path, with its kind and size.
TEST(FileListExport, AnItemWhosePathIsLongerThanTheSystemTakesIsWrittenWithTheOthers) {
  const std::string root = testsupport::MakeTempDir("long-path");
  // One component of 240 bytes is within the usual limit of 255 for a name. Eighteen of them with
  // their slashes make 18 * 241 = 4338 bytes, more than the 4096 that Linux takes as one path.
  const std::string name(240, 'd');
  constexpr int kLevels = 18;
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Goes down one level at a time relative to an open folder, since no call could take the whole
  // path. The next folder is opened before the current one is closed, because it is looked up from
  // there.
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    // The assignment happens inside the check, so `fd` is the new folder from here on.
    ASSERT_GE(fd = next, 0);
  }
  const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, "12345", 5), 5);
  ::close(file);
  ::close(fd);
  // The 9 is "/deep.txt". This makes sure that the tree really is over the limit, as a short path
  // would prove nothing.
  ASSERT_GT(root.size() + kLevels * (name.size() + 1) + 9, 4250u);

  const std::vector<std::string> lines = Lines(Export(root, true, {true, true, true, true}));
  // Eighteen folders and the file at the bottom; a walk that gave up at the limit would have
  // fewer.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kLevels + 1));
  std::string container = FileListExport::ContainerBase(FolderItem(root));
  for (int i = 0; i < kLevels; ++i) container += name + ":";
  // The file is the deepest item, so it comes last. The comparison ends before the date, which is
  // the moment the test made the file.
  EXPECT_EQ(lines.back().rfind(container + "\tdeep.txt\ttext/plain\t5 bytes\t", 0), 0u) << lines.back();
  // This is the innermost folder. Its container is the full path without the last component and
  // its colon, which is why name.size() + 1 characters are cut off.
  EXPECT_EQ(lines[kLevels - 1].rfind(container.substr(0, container.size() - name.size() - 1) + "\t" + name +
                                         ":\tFolder\t1 items\t",
                                     0),
            0u)
      << lines[kLevels - 1];
}

TEST(FileListExport, ACancelledExportLeavesTheOldFile) {
  const std::string root = MakeTree("cancel");
  const std::string outDir = testsupport::MakeTempDir("cancel-out");
  const std::string target = outDir + "/list.txt";
  finderfixture::WriteFile(target, "the old list\n");
  std::atomic<bool> cancel{false};
  std::vector<ExportItem> items;
  FileListExport::Gather(FolderItem(root), true, {}, {}, cancel, items);
  // Set after the items are gathered, so that it is the writing that meets the flag and not the
  // walk.
  cancel = true;
  EXPECT_EQ(FileListExport::Write(FolderItem(root), items, {}, FolderItem(target), cancel),
            FileListExport::Outcome::Cancelled);
  EXPECT_EQ(ReadFile(target), "the old list\n");
  EXPECT_EQ(finderfixture::Names(outDir), std::vector<std::string>{"list.txt"}) << "no temporary file is left";
  std::vector<ExportItem> none;
  // The walk looks at the flag too, and with it set from the start it does not report Done.
  EXPECT_EQ(FileListExport::Gather(FolderItem(root), true, {}, {}, cancel, none), FileListExport::Outcome::Cancelled);
}

TEST(FileListExport, AFullDiskLeavesTheOldFileAndIsReported) {
  const std::string outDir = testsupport::MakeTempDir("full");
  const std::string target = outDir + "/list.txt";
  finderfixture::WriteFile(target, "the old list\n");
  // Each line takes at least 32 bytes, so the list comes to more than 600,000 bytes, far over the
  // limit of 65,536 set below. The writing must therefore fail part way.
  std::vector<ExportItem> items(20000);
  for (size_t i = 0; i < items.size(); ++i) items[i].Relative = "a rather long file name number " + std::to_string(i);
  // Runs in a child process, because the limit on file size holds for a whole process and would
  // hit the tests that follow. Exit code 3 means the exception came, 0 that nothing failed, and 10
  // that the limit could not be set.
  const auto child = finderfixture::RunInChild(
      [&](int fd) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write past this size returns an error instead of killing the
        // process. That stands in for a full disk.
        struct rlimit limit = {64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        std::atomic<bool> cancel{false};
        try {
          FileListExport::Write(FolderItem(outDir), items, {}, FolderItem(target), cancel);
        } catch (platform::IOException& e) {
          std::string what = e.what();
          // The text of the exception goes to the parent through `fd`, where it is checked for
          // naming the step that failed.
          [[maybe_unused]] ssize_t n = ::write(fd, what.data(), what.size());
          return 3;
        }
        return 0;
      },
      false);
  EXPECT_EQ(child.exitCode, 3) << "the failing write is reported";
  EXPECT_NE(child.output.find("write"), std::string::npos) << child.output;
  EXPECT_EQ(ReadFile(target), "the old list\n");
  // The list was being written under another name, and that partial file has to be removed when
  // the error is raised.
  EXPECT_EQ(finderfixture::Names(outDir), std::vector<std::string>{"list.txt"}) << "no temporary file is left";
}

// ---- The window ---------------------------------------------------------------------

class ExportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The arrays have to be given their size before an element can be set. All flags are then
    // false, so a test turns on just the boxes it needs.
    Prefs::SizeArrays();
    for (int i = 0; i <= Prefs::BoolPrefs.Ubound(); ++i) Prefs::BoolPrefs(i) = false;
  }
  void TearDown() override {
    // Counts down because closing a window can take it out of the list, which would shift the ones
    // after it.
    for (int i = platform::Window::WindowCount() - 1; i >= 0; --i) platform::Window::WindowAt(i)->Close();
    // Comes after the windows are closed, and is done just when the test called NeedApp; the other
    // tests have no application object to destroy.
    if (madeApp_) App::_Destroy();
  }
  // The application object, which watches the keys from its start as the program's does;
  // it opens no default windows when the test's windows activate it.
  void NeedApp() {
    testsupport::CreateApp();
    madeApp_ = true;
    Prefs::ShortPrefs(PrefIndex::kDefaultWindowsShort) = 2;
  }

 private:
  bool madeApp_ = false;
};

TEST_F(ExportWindow, OpensWithTheStoredBoxesAndStoresEachChangeAtOnce) {
  Prefs::BoolPrefs(PrefIndex::kExportSizeBool) = true;
  Prefs::BoolPrefs(PrefIndex::kExportNestedBool) = true;
  const std::string root = MakeTree("window-prefs");
  FileExportWin* w = FileExportWin::Instance();
  w->init(FolderItem(root));
  EXPECT_EQ(w->Title(), "Export File List");
  EXPECT_EQ(w->Width(), 347);
  EXPECT_EQ(w->Height(), 264);
  // The boxes follow the column order: 0 path, 2 size, 3 modified. The two preferences set above
  // must show as ticked, and an unset one as clear.
  EXPECT_FALSE(w->CB[0]->Value());
  EXPECT_TRUE(w->CB[2]->Value());
  EXPECT_TRUE(w->Nested->Value());
  EXPECT_EQ(w->source->Text(), root);
  w->CB[3]->SetValue(true);
  // Read back without closing the window or starting an export, so the change was stored by the
  // box itself. The path preference shows that no neighbour was written.
  EXPECT_TRUE(Prefs::BoolPrefs(PrefIndex::kExportModifiedBool));
  EXPECT_FALSE(Prefs::BoolPrefs(PrefIndex::kExportPathBool));
  EXPECT_EQ(FileExportWin::Instance(), w) << "one export window";
  // For a look at the window: TALLOWFEN_SHOTS names a folder for the picture.
  if (const char* shots = std::getenv("TALLOWFEN_SHOTS")) testsupport::GrabToPng(*w, std::string(shots) + "/export-window.png");
}

TEST_F(ExportWindow, ExportsOnItsWorkerAndClosesWhenDone) {
  Prefs::BoolPrefs(PrefIndex::kExportPathBool) = true;
  const std::string root = MakeTree("window-export");
  const std::string target = testsupport::MakeTempDir("window-out") + "/list.txt";
  FileExportWin* w = FileExportWin::Instance();
  w->init(FolderItem(root));
  w->ExportTo(FolderItem(target));
  EXPECT_TRUE(w->Exporting());
  EXPECT_FALSE(w->pb[0]->Enabled()) << "Export is disabled while an export runs";
  // The window closes itself at the end of the export, so a window count of zero is the sign that
  // the file can be read. Waiting also gives the worker's messages a chance to be handled.
  ASSERT_TRUE(finderfixture::WaitFor([&] { return platform::Window::WindowCount() == 0; }));
  const std::vector<std::string> lines = Lines(ReadFile(target));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], FileListExport::ContainerBase(FolderItem(root)) + "\tAlpha:\t");
}

namespace {

// Checks made while the worker waits for its first hand-over, so the export is known to
// be running then.
class HeldExportWin : public FileExportWin {
 public:
  // Run once, at the first hand-over. A test puts here what has to happen while an export is
  // certainly under way.
  std::function<void()> whileRunning;
  bool sawWriting = false;

 protected:
  // The normal handling goes first, so the window is in its usual running state when the checks
  // are made. The callback is emptied before it is called: it may show a dialog or press a key,
  // and a further hand-over arriving meanwhile must not run it a second time.
  void ExportWriting(size_t count) override {
    sawWriting = true;
    FileExportWin::ExportWriting(count);
    if (whileRunning) std::exchange(whileRunning, nullptr)();
  }
};

}  // namespace

TEST_F(ExportWindow, ASecondExportWhileOneRunsIsRefusedAndCancelKeepsTheOldFile) {
  const std::string root = MakeTree("window-running");
  const std::string outDir = testsupport::MakeTempDir("window-cancel");
  const std::string target = outDir + "/list.txt";
  finderfixture::WriteFile(target, "the old list\n");
  HeldExportWin w;
  w.init(FolderItem(root));
  bool refused = false;
  w.whileRunning = [&] {
    EXPECT_TRUE(w.Exporting());
    EXPECT_FALSE(w.pb[0]->Enabled());
    // Arranged before the call, because the refusal shows a modal box and the call does not return
    // until that is answered.
    testsupport::AnswerNextModal("OK");
    w.init(FolderItem(outDir));
    EXPECT_EQ(w.source->Text(), root) << "the running export keeps its folder";
    testsupport::AnswerNextModal("OK");
    w.ExportTo(FolderItem(outDir + "/other.txt"));
    // Reached after both refusals have been shown and answered; without it, an export that ended
    // before the hook ran would pass unnoticed.
    refused = true;
    w.pb[1]->Push();  // Cancel
    EXPECT_TRUE(w.Closed());
  };
  w.ExportTo(FolderItem(target));
  // Waits for the worker as well as the hook, since the window and the captured variables are
  // locals and the worker must be done before the files are looked at.
  ASSERT_TRUE(finderfixture::WaitFor([&] { return refused && platform::Thread::RunningCount() == 0; }));
  EXPECT_EQ(ReadFile(target), "the old list\n");
  // Neither "other.txt" from the refused export nor a temporary file from the cancelled one may be
  // there.
  EXPECT_EQ(finderfixture::Names(outDir), std::vector<std::string>{"list.txt"});
}

// A cancel key pressed before an export began (Escape in another window, to close a
// list) is no cancel of it; Ctrl+. pressed while it runs stops it, nothing is written
// and the window says so.
TEST_F(ExportWindow, OnlyACancelKeyPressedWhileTheExportRunsStopsItAndTheUserIsTold) {
  Prefs::BoolPrefs(PrefIndex::kExportPathBool) = true;
  const std::string root = MakeTree("window-keys");
  // The path that the save panel proposes: the home folder, with the display name of the exported
  // folder in front of " file list.txt".
  const std::string target = std::string(std::getenv("HOME")) + "/" + FolderItem(root).DisplayName() + " file list.txt";
  // Has to come before the Escape below, as the application object watches the keys from its start
  // and would otherwise never see that press.
  NeedApp();
  testsupport::MessageBoxAccepter alerts;
  {
    // Lives in a block of its own, so the window is gone before the first export window opens and
    // just the key press remains.
    platform::Window elsewhere;
    elsewhere.SetBounds(500, 100, 200, 100);
    ASSERT_TRUE(testsupport::ShowActive(elsewhere));
    QTest::keyClick(elsewhere.Widget(), Qt::Key_Escape);
  }
  // The order matters: the first case expects that no alert has been shown, and the second exactly
  // one. `alerts` collects over both.
  struct Case {
    const char* what;
    bool pressWhileRunning;
  } cases[] = {{"a stray press before", false}, {"Ctrl+. while it runs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(target.c_str());
    HeldExportWin w;
    w.init(FolderItem(root));
    ASSERT_TRUE(testsupport::ShowActive(w));
    // In the first case the hook stays empty, so the earlier Escape is the one cancel key that
    // could have an effect.
    if (c.pressWhileRunning)
      w.whileRunning = [&] { QTest::keyClick(w.Widget(), Qt::Key_Period, Qt::ControlModifier); };
    testsupport::AnswerNextModal("Save");  // the save panel, on the proposed name
    testsupport::Click(*w.pb[0]);
    // The window may close before its worker has ended, so both are waited for; `w` is destroyed
    // at the end of the pass.
    ASSERT_TRUE(finderfixture::WaitFor([&] { return w.Closed() && platform::Thread::RunningCount() == 0; }));
    // Shows that the export got as far as writing. Without it, one that stopped at the save panel
    // would look like a cancelled one.
    EXPECT_TRUE(w.sawWriting);
    if (c.pressWhileRunning) {
      EXPECT_FALSE(FolderItem(target).Exists());
      EXPECT_EQ(alerts.texts, std::vector<std::string>{ExportThread::kCancelledMessage});
    } else {
      EXPECT_EQ(Lines(ReadFile(target)).size(), 12u);
      EXPECT_TRUE(alerts.texts.empty());
    }
  }
}

TEST_F(ExportWindow, AFileThatCannotBeMadeIsReportedAndTheWindowCloses) {
  const std::string root = MakeTree("window-unwritable");
  FileExportWin* w = FileExportWin::Instance();
  w->init(FolderItem(root));
  testsupport::AnswerNextModal("OK");
  // The parent folder is missing, so the file cannot be created. The answer arranged above closes
  // the message that reports it.
  w->ExportTo(FolderItem(root + "/no such folder/list.txt"));
  ASSERT_TRUE(finderfixture::WaitFor([&] { return platform::Window::WindowCount() == 0; }));
  // The export must not make the missing folder in order to succeed.
  EXPECT_FALSE(FolderItem(root + "/no such folder").Exists());
}

// Export asks where the list goes in a save panel centred over the window; Return takes
// the proposed name, and the list is written there.
TEST_F(ExportWindow, ExportAsksInAPanelOverTheWindowAndReturnWritesTheProposedFile) {
  const std::string root = MakeTree("window-save");
  FileExportWin* w = FileExportWin::Instance();
  w->init(FolderItem(root));
  w->SetBounds(900, 500, w->Width(), w->Height());  // away from the screen's middle
  ASSERT_TRUE(testsupport::ShowActive(*w));
  const std::string proposed = FolderItem(root).DisplayName() + " file list.txt";
  QPoint offCentre;
  std::string shownName;
  testsupport::InputScript user;
  // A step has a name, a condition that is tried until it holds, and an action. The script is
  // started before the click, because the click opens a modal panel and the test's own code does
  // not go on until that is closed.
  user.Then("Return in the save panel",
            [] {
              QFileDialog* panel = testsupport::ActivePanel();
              return panel && panel->acceptMode() == QFileDialog::AcceptSave;
            },
            [&, w] {
              QFileDialog* panel = testsupport::ActivePanel();
              offCentre = panel->frameGeometry().center() - w->Widget()->frameGeometry().center();
              // This is the object name in Qt's own file dialog; a native panel of the desktop
              // would have no such child.
              auto* field = panel->findChild<QLineEdit*>("fileNameEdit");
              shownName = field->text().toStdString();
              QTest::keyClick(field, Qt::Key_Return);
            });
  user.Start();
  testsupport::Click(*w->pb[0]);
  ASSERT_TRUE(finderfixture::WaitFor([&] { return user.Done(); }));
  EXPECT_EQ(shownName, proposed);
  // The sum of the horizontal and vertical distance. Two pixels are allowed, since halving odd
  // widths and heights rounds.
  EXPECT_LE(offCentre.manhattanLength(), 2) << "the panel is not centred over the window: " << offCentre.x() << ","
                                            << offCentre.y();
  const std::string target = std::string(std::getenv("HOME")) + "/" + proposed;
  ASSERT_TRUE(finderfixture::WaitFor([&] { return platform::Window::WindowCount() == 0; }));
  EXPECT_EQ(Lines(ReadFile(target)).size(), 12u);
}

// The proposed file: a volume's top folder ("/", which has no name of its own) goes by
// the volume's name, and the panel opens in a folder the user can write to: Documents
// where there is one, else home.
TEST_F(ExportWindow, TheProposedFileIsNamedAfterTheVolumeAndLiesInAFolderTheUserCanWrite) {
  const std::string home = std::getenv("HOME");
  const std::string documents = platform::SpecialFolder::Documents().Path();
  struct Case {
    std::string source, name, folder;
    bool makeDocuments;
  };
  // The case without Documents has to run first, as the second one makes the folder and nothing
  // takes it away again.
  for (const Case& c : {Case{"/", "File System file list.txt", home, false},
                        Case{"/", "File System file list.txt", documents, true}}) {
    // A result of 0 also proves that the folder was not there before, and so that the first case
    // really ran without it.
    if (c.makeDocuments) ASSERT_EQ(::mkdir(documents.c_str(), 0700), 0);
    FileExportWin* w = FileExportWin::Instance();
    w->init(FolderItem(c.source));
    ASSERT_TRUE(testsupport::ShowActive(*w));
    std::string shownName, shownFolder;
    testsupport::InputScript user;
    user.Then("Escape in the save panel",
              [] {
                QFileDialog* panel = testsupport::ActivePanel();
                return panel && panel->acceptMode() == QFileDialog::AcceptSave;
              },
              [&] {
                QFileDialog* panel = testsupport::ActivePanel();
                shownName = panel->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
                shownFolder = panel->directory().absolutePath().toStdString();
                // Read before Escape, while the panel still exists. Leaving the panel this way
                // also closes the export window, which the wait below relies on.
                QTest::keyClick(panel, Qt::Key_Escape);
              });
    user.Start();
    testsupport::Click(*w->pb[0]);
    ASSERT_TRUE(finderfixture::WaitFor([&] { return user.Done() && platform::Window::WindowCount() == 0; }));
    EXPECT_EQ(shownName, c.name) << c.source;
    EXPECT_EQ(shownFolder, c.folder) << c.source;
  }
}
