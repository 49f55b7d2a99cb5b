// A launcher list the program did not write: the file's bytes stand here as a user's file
// has them, and the launcher lists its entries under their names, as a user reads them on
// screen, and launches what they name.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace journey_test {
namespace {

// The entries' names as the screen shows them, character references and entities read.
const std::vector<std::string> kListed{"Morning \"Tea\"", "Tom & Ann's Notes", "Web <Reader>"};
const std::string kDocument = "Caf\xC3\xA9 list.txt";

// The file in the shape this program writes it: one line, every attribute in its place.
// @NOTES@, @WEB@ and @DOC@ stand for the stored references, which name paths of the
// test's own home.
const char* const kWrittenShape =
    R"(<?xml version="1.0" encoding="UTF-8"?><root ><File FileName="File Manager" LauncherType="6" FileID="-1000" ResID="0" FileTypes="" Extensions="" FileInfo="" Icon="" Mask=""/><File FileName="Tom &amp; Ann&apos;s Notes" LauncherType="1" FileID="1001" ResID="0" FileTypes="" Extensions="" FileInfo="@NOTES@" Icon="" Mask=""><Document FileName="Café list.txt" LauncherType="2" FileInfo="@DOC@" ParentID="1001"/></File><File FileName="Web &lt;Reader&gt;" LauncherType="1" FileID="1002" ResID="0" FileTypes="" Extensions="" FileInfo="@WEB@" Icon="" Mask=""/><FileSet LauncherType="3" FileName="Morning &quot;Tea&quot;" ResID="0"><SetFile FileName="list.txt" FileInfo="@DOC@"/></FileSet></root>)";

// The same list as a person keeps it by hand: indented, with a comment, attributes in
// another order, single quotes, character references, the empty ones left out.
const char* const kHandShape = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- my launchers -->
<root>
  <File LauncherType="6" FileName="File Manager" FileID="-1000" ResID="0"/>
  <File FileID='1001' LauncherType='1' ResID='0' FileName='Tom &amp; Ann&#39;s Notes' FileInfo='@NOTES@'>
    <Document ParentID="1001" LauncherType="2" FileName="Caf&#xE9; list.txt"
              FileInfo="@DOC@"/>
  </File>
  <File FileName="Web &lt;Reader>" FileID="1002" LauncherType="1" ResID="0" FileInfo="@WEB@"></File>
  <FileSet ResID="0" FileName='Morning "Tea"' LauncherType="3">
    <SetFile FileInfo="@DOC@" FileName="list.txt"/>
  </FileSet>
</root>
)";

struct Shape {
  const char* name;
  const char* text;
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class LauncherFileJourney : public JourneyTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // A stored reference as the file keeps it: the Base64 (by coreutils' base64) of
  // the record "TFAR", version 1, then the path's field (tag 1, its length in four bytes,
  // lowest first).
  std::string Reference(const std::string& path) {
    std::string record = std::string("TFAR\x01\x01", 6);
    for (int shift = 0; shift < 32; shift += 8) record += static_cast<char>((path.size() >> shift) & 0xff);
    record += path;
    const std::string file = S().Root() + "/record";
    EXPECT_TRUE(testsupport::WriteBytes(file, record));
    std::string out;
    EXPECT_EQ(S().Run({"base64", "-w0", file}, &out), 0);
    return out;
  }
  static void Replace(std::string& text, const std::string& mark, const std::string& value) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  }

  // The name the selected row shows, as the rename question offers it: copied from its
  // field and pasted elsewhere; the question is then left unanswered.
  std::string SelectedName(const std::string& before) {
    if (!S().Key("ctrl+shift+n") || !S().WaitForActive("^(?!Tallowfen Launcher$)", 10000)) return "(no question)";
    std::string name;
    S().Key({"ctrl+a", "ctrl+c"});
    S().WaitUntil([&] { return (name = Clipboard()) != before && !name.empty(); }, 10000);
    S().Key("Escape");
    if (!S().WaitForActive("^Tallowfen Launcher$")) return "(the question stayed)";
    return name;
  }
  std::string Clipboard() {
    std::string out;
    S().Run({JOURNEY_CLIPBOARD}, &out);
    return out;
  }
};

TEST_P(LauncherFileJourney, ListsTheEntriesOfAFileItDidNotWriteByTheirNames) {
  const std::string notes = S().MarkerApplication("notes", "Notes Pad", "%F", "text/plain;");
  const std::string web = S().MarkerApplication("web", "Web Reader", "%u");
  const std::string doc = S().Home() + "/Documents/list.txt";
  ASSERT_TRUE(testsupport::WriteBytes(doc, "flour\n"));
  std::string file = GetParam().text;
  Replace(file, "@NOTES@", Reference(notes));
  Replace(file, "@WEB@", Reference(web));
  Replace(file, "@DOC@", Reference(doc));
  ASSERT_TRUE(testsupport::WriteBytes(LauncherListPath(), file));

  const WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  // Below the File Manager, row by row with the keys: each row's name; then nothing more.
  std::vector<std::string> names;
  for (size_t row = 1; row <= kListed.size(); ++row) {
    ASSERT_TRUE(S().Key("Down"));
    names.push_back(SelectedName(names.empty() ? "" : names.back()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, kListed);
  const Point after = ProgramRow(static_cast<int>(kListed.size()) + 1);
  EXPECT_FALSE(S().ShowsDetail(launcher, {after.x - 45, after.y - 5, 100, 10})) << "more rows than entries";
  // Tom & Ann's Notes (by name: File Manager, Morning "Tea", Tom & Ann's Notes): its
  // document by its name, and Return launches it in its application.
  ASSERT_TRUE(S().Click(launcher, ProgramRow(2).x, ProgramRow(2).y));
  ASSERT_TRUE(S().Key("Right"));
  EXPECT_EQ(SelectedName(names.back()), kDocument);
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("notes").size() == 1; }, 10000)) << Context();
  EXPECT_EQ(S().MarkerRuns("notes").front(), std::vector<std::string>{doc});
}

INSTANTIATE_TEST_SUITE_P(Shapes, LauncherFileJourney,
                         ::testing::Values(Shape{"AsWritten", kWrittenShape}, Shape{"AsKeptByHand", kHandShape}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journey_test
