// The launcher file read in one pass for the shape the program writes, against the
// general XML parser: the pass takes only what that parser reads too, and the two give
// the same values.
#include <gtest/gtest.h>

#include <string>

#include "launcher/model/LauncherFile.h"
#include "launcher/model/LauncherFileScan.h"

namespace {

using LauncherFile::Parse;
using LauncherFile::ParseTree;
using LauncherFile::ScanOwnShape;

// One application with a document and one set with an item go through Write, and the scan and both
// parse functions read the resulting text back.
TEST(LauncherFileScan, TheProgramsOwnFileIsReadInOnePass) {
  LauncherFile::Contents c;
  LauncherFile::StoredElement app;
  // The tab, line feed and carriage return must be written as character references, because an XML
  // parser turns raw ones in an attribute value into blanks. The other characters cover two-byte
  // UTF-8 and the five that XML escapes.
  app.FileName = "Caf\xC3\xA9 & <Co> \"1\" 'x'\t\n\r";
  app.LauncherType = 1;
  app.FileID = 1001;
  app.ResID = -7;
  // The length 12 (three bytes and nine letters) is given because the string starts with a zero
  // byte, where a constructor without a length would stop.
  app.FileInfo = std::string("\0\x01\xFFreference", 12);
  app.Icon = "icon";
  app.Children.push_back({"Doc \xF0\x9F\x98\x80.txt", 2, "doc", 1001, true, "pref&id"});
  LauncherFile::StoredElement set;
  set.LauncherType = 3;
  set.FileName = "Set";
  set.Children.push_back({"Item", 0, "item", 0, false, ""});
  c.Elements = {app, set};
  const std::string text = LauncherFile::Write(c);
  // The scan is asked directly, since the equality below would also hold if Parse had gone to the
  // tree parser.
  ASSERT_TRUE(ScanOwnShape(text).has_value()) << text;
  EXPECT_EQ(Parse(text), ParseTree(text));
  // Two empty results compare equal too, so a value is required before Parse's result is
  // dereferenced.
  ASSERT_TRUE(Parse(text).has_value());
  EXPECT_EQ(Parse(text)->Elements[0].FileName, "Caf\xC3\xA9 & <Co> \"1\" 'x'\t\n\r");
  EXPECT_EQ(Parse(text)->Elements[0].FileInfo, app.FileInfo);
  EXPECT_TRUE(ScanOwnShape(LauncherFile::EmptyFileText()).has_value());
}

TEST(LauncherFileScan, OtherShapesGoToTheParserAndReadTheSame) {
  const struct {
    const char* what;
    std::string text;
    // False means that the scan declines the text, not that the text is bad XML: the leading
    // comment is well-formed, the unclosed element is not.
    bool scanned;
  } cases[] = {
      {"single quotes, blanks, no declaration", "\n<root>\n  <File FileName = 'a b' FileID=\"5\" ></File >\n</root>\n", true},
      {"character references", R"(<root><File FileName="&#x1F600;&#65;&amp;"/></root>)", true},
      {"a comment first", R"(<!-- c --><root><File FileName="a"/></root>)", false},
      {"a line break in a value", "<root><File FileName=\"a\r\nb\tc\"/></root>", false},
      {"deeper elements", R"(<root><File FileName="a"><Document FileName="d"><x/></Document></File></root>)", false},
      {"text in the root", R"(<root>text<File FileName="a"/></root>)", false},
      {"another declaration", R"(<?xml version="1.0"?><root><File FileName="a"/></root>)", false},
      {"a name of other letters", "<root><F\xC3\xAFle FileName=\"a\"/></root>", false},
      {"a name with a colon", R"(<root><Fil: FileName="a"/><x:File x:y="1"/></root>)", false},
      {"unclosed", R"(<root><File FileName="a">)", false},
      {"mismatched end", R"(<root><File FileName="a"></Fil></root>)", false},
      {"a repeated attribute", R"(<root><File FileName="a" FileName="b"/></root>)", false},
      {"an unknown entity", R"(<root><File FileName="&nbsp;"/></root>)", false},
      {"a reference to no character", R"(<root><File FileName="&#0;"/></root>)", false},
      {"attributes without a blank between", R"(<root><File FileName="a"FileID="1"/></root>)", false},
      {"a less-than sign in a value", R"(<root><File FileName="a<b"/></root>)", false},
      {"bytes that are no UTF-8", "<root><File FileName=\"\xC0\xAF\"/></root>", false},
      {"something after the root", R"(<root/><root/>)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScanOwnShape(c.text).has_value(), c.scanned);
    // Where both refuse a text the two empty results are equal, so this also checks that Parse
    // accepts nothing the tree parser rejects.
    EXPECT_EQ(Parse(c.text), ParseTree(c.text));
  }
}

}  // namespace
