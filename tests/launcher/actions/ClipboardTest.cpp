/*
 * Checks how a launcher document travels through the clipboard: DocDictToString turns an entry
 * into a record, StringToDocDict reads one back, and PutDocOnClipboard and PasteDocInto carry it
 * between applications. A record is four fields, target, ID, name and kind, joined by a fixed
 * separator; kind 0 is a file, named by its alias string, and kind 1 a web link, named by its URL.
 * The tests go from the exact bytes, through records that must be refused, to pasting, where the
 * receiving application hands out the ID and a file it cannot take twice is turned down.
 */
#include <gtest/gtest.h>

#include "ActionsSupport.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/window/Launcher.h"
#include "platform/Clipboard.h"

using launcher_test::LauncherActions;

namespace {
// Five 0x06 bytes in a row; a single 0x06 does not separate fields.
const std::string S(5, '\x06');
platform::Ref<FileDict> Link(const std::string& url, const std::string& name, int32_t parent, int32_t id) {
  auto link = platform::New<FileDict>(url, name, parent, id);
  link->SetWebLink(url);
  return link;
}
}

TEST_F(LauncherActions, TheClipboardRecordIsExactlyTheseBytes) {
  auto app = AddApp("Editor");
  auto doc = AddDoc(app, "notes.txt", 1005);
  const std::string record = Prefs::MacAliasString(doc->GetFile());
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(Launcher::DocDictToString(*doc), record + S + "1005" + S + "notes.txt" + S + "0");

  auto link = Link("https://example.org/a", "Example", app->ID(), -7);
  EXPECT_EQ(Launcher::DocDictToString(*link), "https://example.org/a" + S + "-7" + S + "Example" + S + "1");

  // A name holding the separator, or a 0x06 byte next to one, cannot be written so.
  link->SetName("a" + S + "b");
  // Written out, this name would give five fields instead of four, so the whole record is refused
  // rather than the name altered.
  EXPECT_EQ(Launcher::DocDictToString(*link), "");
  link->SetName("ends\x06");
  // The last 0x06 of the name would run into the separator, making six in a row, and a reader
  // could not tell where the name ends.
  EXPECT_EQ(Launcher::DocDictToString(*link), "");
  // A document whose file is gone is the empty record.
  ASSERT_EQ(::unlink(doc->GetFile().Path().c_str()), 0);
  EXPECT_EQ(Launcher::DocDictToString(*doc), "");

  // What the record reads back as.
  auto back = Launcher::StringToDocDict("https://example.org/a" + S + "-7" + S + "Example" + S + "1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->LauncherType(), 5);
  EXPECT_EQ(back->GetURL(), "https://example.org/a");
  EXPECT_EQ(back->GetName(), "Example");
  EXPECT_EQ(back->ID(), -7);
}

TEST_F(LauncherActions, MalformedRecordsAddNothing) {
  auto app = AddApp("Editor");
  const std::string file = MakeFile("kept.txt");
  const std::string alias = Prefs::MacAliasString(platform::FolderItem(file));
  const std::string good = alias + S + "12" + S + "kept" + S + "0";
  // The unbroken record must parse first; otherwise the cases below could fail for some reason
  // other than the part each one changes.
  ASSERT_TRUE(Launcher::StringToDocDict(good));
  // Most cases spoil one part of the good record. 4294967296 is 2^32, which would become 0 if cut
  // to 32 bits; with six separator bytes, a split after the first five leaves an ID of 0x06
  // followed by 12, which is no number.
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"empty", ""},
      {"three fields", alias + S + "12" + S + "kept"},
      {"five fields", good + S + "0"},
      {"ID not a number", alias + S + "12a" + S + "kept" + S + "0"},
      {"ID empty", alias + S + "" + S + "kept" + S + "0"},
      {"ID with a blank", alias + S + " 12" + S + "kept" + S + "0"},
      {"ID beyond 32 bits", alias + S + "4294967296" + S + "kept" + S + "0"},
      {"kind 2", alias + S + "12" + S + "kept" + S + "2"},
      {"kind 10", alias + S + "12" + S + "kept" + S + "10"},
      {"kind empty", alias + S + "12" + S + "kept" + S},
      {"no target", S + "12" + S + "kept" + S + "0"},
      {"not a record", "garbage" + S + "12" + S + "kept" + S + "0"},
      {"link of a refused scheme", "ftp://example.org" + S + "12" + S + "x" + S + "1"},
      {"link without a dot", "http://localhost" + S + "12" + S + "x" + S + "1"},
      {"six separator bytes", alias + S + "\x06" + "12" + S + "kept" + S + "0"},
  };
  auto* launcher = Launcher();
  // Taken once the launcher exists, so the comparison at the end covers the refused pastes alone.
  const std::string before = LauncherFile();
  for (const auto& c : cases) {
    EXPECT_FALSE(Launcher::StringToDocDict(c.record)) << c.what;
    platform::Clipboard clip;
    // The same record goes through the real clipboard too, as PasteDocInto reads it from there and
    // not from an argument.
    clip.AddMacData("DDCT", c.record);
    EXPECT_FALSE(launcher->PasteDocInto(app->ID())) << c.what;
    EXPECT_EQ(app->GetDocCount(), 0) << c.what;
  }
  EXPECT_EQ(LauncherFile(), before);
  launcher->Close();
}

TEST_F(LauncherActions, PastedDocumentsTakeFreshIDsAndNeverADuplicate) {
  auto from = AddApp("From");
  auto to = AddApp("To");
  auto doc = AddDoc(from, "report.txt", 1005);
  auto* launcher = Launcher();

  Launcher::PutDocOnClipboard(*doc);
  platform::Clipboard clip;
  EXPECT_TRUE(clip.MacDataAvailable("DDCT"));
  EXPECT_EQ(clip.Text(), doc->GetFile().Path()) << "plain text for other programs";
  ASSERT_EQ(clip.FilePaths().size(), 1u);

  auto pasted = launcher->PasteDocInto(to->ID());
  ASSERT_TRUE(pasted);
  // The record says 1005, but the ID is given anew: numbering in an empty application starts at
  // 1001.
  EXPECT_EQ(pasted->ID(), 1001) << "an application without documents";
  EXPECT_EQ(pasted->GetParentID(), to->ID());
  ASSERT_TRUE(launcher->Undoer);
  EXPECT_EQ(launcher->Undoer->type, "Paste Document");
  EXPECT_NE(LauncherFile().find("report.txt"), std::string::npos);
  // The same file again, into either application: a duplicate.
  EXPECT_FALSE(launcher->PasteDocInto(to->ID()));
  // The source application still holds the original, so pasting back into it is a duplicate as
  // well.
  EXPECT_FALSE(launcher->PasteDocInto(from->ID()));
  EXPECT_EQ(to->GetDocCount(), 1);

  // A web link may be pasted any number of times; IDs go on from the highest.
  AddDoc(to, "late.txt", 1010);
  auto link = Link("http://example.org/", "Ex", from->ID(), 3);
  Launcher::PutDocOnClipboard(*link);
  auto a = launcher->PasteDocInto(to->ID());
  auto b = launcher->PasteDocInto(to->ID());
  ASSERT_TRUE(a && b);
  // The highest ID in the application is now 1010, so the two pastes get 1011 and 1012; the link's
  // own ID, 3, plays no part.
  EXPECT_EQ(a->ID(), 1011);
  EXPECT_EQ(b->ID(), 1012);
  EXPECT_EQ(to->GetDocFileDict(1010)->GetName(), "late.txt") << "no document replaced";
  launcher->Close();
}
