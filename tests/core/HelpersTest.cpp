/*
 * Exercises small helpers: number and size texts, links, copy names, message windows, the
 * overwrite question and the private trash folder. Many tests run a table of inputs through one
 * loop and stream the input into the failure message, so a broken row names itself. The dialog
 * tests register what to do with the window through WhenModal first and only then make the call
 * that opens it, because that call does not return until the question is answered. The trash tests
 * share one real path in the temporary folder, so each must cope with what the other left there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "core/BitMap.h"
#include "core/ErrorException.h"
#include "core/Globals_CopyNames.h"
#include "core/Globals_SizeTexts.h"
#include "core/Globals_Urls.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Conversions.h"
#include "filesys/FileCommands.h"
#include "platform/SpecialFolder.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"
#include "support/WindowTestSupport.h"
#include "widgets/AskConfirm.h"
#include "widgets/Asker.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/ConfirmDlgSheet.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/Globals_ConfirmDelete.h"

// Zero alone counts as false, so -1 and 2 both become true, while the way back gives exactly 1 or
// 0.
TEST(Conversions, NumbersFlagsAndDigits) {
  EXPECT_TRUE(Utilities::NumToBool(-1));
  EXPECT_TRUE(Utilities::NumToBool(2));
  EXPECT_FALSE(Utilities::NumToBool(0));
  EXPECT_EQ(Utilities::BoolToNum(true), 1);
  EXPECT_EQ(Utilities::BoolToNum(false), 0);

  // IsNumber looks at the characters and does not parse: digits and points pass in whatever
  // arrangement, even none at all, while a sign, blank, exponent or comma fails. The last row is
  // the digit 1 followed by the two UTF-8 bytes of an accented letter, which must not pass as
  // digits.
  struct Case {
    const char* text;
    bool number;
  } cases[] = {{"", true},     {".", true},     {"1.2.3", true}, {"007", true},
               {"-1", false},  {" 1", false},   {"1e3", false},  {"1,5", false},
               {"12a", false}, {"1\xC3\xA9", false}};
  for (const auto& c : cases) EXPECT_EQ(Utilities::IsNumber(c.text), c.number) << c.text;
}

// BitSet changes its first argument in place. 0x0100 with 0x8000 gives 0x8100, and setting the
// same bit again must leave 0x8100, which adding or toggling would not.
TEST(Conversions, BitSetKeepsBitsAndSign) {
  int32_t flags = 0x0100;
  BitMap::BitSet(flags, 0x8000);
  EXPECT_EQ(flags, 0x8100);
  BitMap::BitSet(flags, 0x8000);
  EXPECT_EQ(flags, 0x8100);
  // In two's complement -2 has every bit set except the lowest, so setting bit 0 gives -1 and the
  // sign bit survives.
  int32_t negative = -2;
  BitMap::BitSet(negative, 1);
  EXPECT_EQ(negative, -1);
}

// The unit limits are not alike: 1024 is still shown in bytes and K starts at 1025, but M starts
// at exactly 1048576. One byte less is 1023.999 K and rounds to "1024 K". M and G carry two
// decimals, as in 5000000000 / 1073741824 = 4.66, and G is the largest unit, so 1024 G stays in G.
TEST(SizeTexts, FormatSize) {
  struct Case {
    double size;
    const char* text;
  } cases[] = {{0, "0 bytes"},
               {1024, "1024 bytes"},
               {1025, "1 K"},
               {3000, "3 K"},
               {1048575, "1024 K"},
               {1048576, "1.00 M"},
               {1572864, "1.50 M"},
               {1073741824, "1.00 G"},
               {5000000000.0, "4.66 G"},
               {1099511627776.0, "1024.00 G"}};
  for (const auto& c : cases) EXPECT_EQ(Globals::FormatSize(c.size), c.text) << c.size;
}

// The value -1 stands for an unknown amount and gives "?", while other negative values are
// formatted. Bytes are shown as whole units of 1048576: 734003200 gives 700, and 2500000, which is
// 2.38 of them, gives 2. The sign is kept even when the quotient is zero, hence "-0 MB" for -1234.
// INT64_MIN is listed because its positive counterpart does not fit in 64 bits, so negating it
// before formatting would overflow.
TEST(SizeTexts, FormatItemsAndBytes) {
  struct Case {
    int64_t value;
    const char* items;
    const char* bytes;
  } cases[] = {{-1, "?", "?"},
               {0, "0", "0 MB"},
               {999, "999", "0 MB"},
               {1000, "1,000", "0 MB"},
               {-1234, "-1,234", "-0 MB"},
               {1234567, "1,234,567", "1 MB"},
               {2500000, "2,500,000", "2 MB"},
               {734003200, "734,003,200", "700 MB"},
               {5000000000LL, "5,000,000,000", "4,768 MB"},
               {1073741824000LL, "1,073,741,824,000", "1,024,000 MB"},
               {-5000000000LL, "-5,000,000,000", "-4,768 MB"},
               {INT64_MIN, "-9,223,372,036,854,775,808", "-8,796,093,022,208 MB"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Globals::FormatItems(c.value), c.items) << c.value;
    EXPECT_EQ(Globals::FormatBytes(c.value), c.bytes) << c.value;
  }
}

// The scheme must start the text and is matched without regard to case. A web address needs a
// point in its host, so localhost fails. For mailto both an @ and a point are needed, but the
// point may stand before the @, which is why first.last@host passes and me@host does not. The
// bytes C5 BF are the long s, which Unicode case rules turn into S; a comparison using them would
// read that row as https.
TEST(Urls, IsValidURL) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"http://example.com", true},
               {"HTTPS://Example.com/x", true},
               {"hTtP://a.b", true},
               {"see http://example.com", false},
               {"http://localhost", false},
               {"www.example.com", false},
               {"mailto:me@example.com", true},
               {"MAILTO:first.last@host", true},
               {"mailto:me.example.com", false},
               {"mailto:me@host", false},
               {"ftp://example.com", false},
               {"file:///tmp/a.txt", false},
               {"javascript:alert(document.cookie)", false},
               // A link holds no blank or control character, and its scheme is ASCII.
               {"http://a.org next", false},
               {"http://a.org\nrm -rf ~", false},
               {"https://a.org/\x7f", false},
               {"mailto:a@b.org\r\nBcc:c@d.org", false},
               {"http\xC5\xBF://a.org", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(Globals::IsValidURL(c.text), c.valid) << c.text;
}

TEST(Urls, CheckURL) {
  struct Case {
    const char* text;
    const char* link;
  } cases[] = {
      // The address ends at the first blank or control character.
      {"Look at http://example.com/page now", "http://example.com/page"},
      {"see http://a.org for details", "http://a.org"},
      {"http://a.org\nsecond line", "http://a.org"},
      {"http://a.org/x\ty", "http://a.org/x"},
      {"mailto:me@example.com\rBcc:x@y.z", "mailto:me@example.com"},
      // Other schemes never become links.
      {"ftp://example.com/file", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"  https://example.com/a \t", "https://example.com/a"},
      {"https://secure.example.com then http://plain.example.com", "http://plain.example.com"},
      {"http://localhost", ""},
      {"someone@example.com", "mailto:someone@example.com"},
      {"write to mailto:someone@example.com today", "mailto:someone@example.com"},
      {"Mail MAILTO:a@b.org", "MAILTO:a@b.org"},
      {"www.example.com", ""},
      {"mailto:@example.com", ""},
      {"mailto:me@example..com", ""},
      {"mailto:me@example.", ""},
      {"mailto:first.last@host", ""},
      // What comes out is a link IsValidURL takes, or nothing.
      {"see http://a for x.y", ""},
      {"http\xC5\xBF://a.org", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Globals::CheckURL(c.text), c.link) << c.text;
}

// Blanks at the end are cut and those inside are percent-encoded, so the tab in the second row
// becomes %09. An existing %20 stays as it is and is not encoded twice. A leading blank means the
// text does not start with a web scheme, so it comes back unchanged.
TEST(Urls, TypedLinkKeepsAWebLinkWholeWithItsBlanksEncoded) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"http://ex.am/a b;c", "http://ex.am/a%20b;c"},
      {"HTTPS://ex.am/x\ty  \t", "HTTPS://ex.am/x%09y"},
      {"http://ex.am/%20", "http://ex.am/%20"},
      {"mailto:me@host.org x", "mailto:me@host.org x"},  // no web link: left to the checks
      {" http://ex.am", " http://ex.am"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Globals::TypedLink(c.typed), c.kept) << c.typed;
}

// A number at the end of the stem is counted on, a stem ending in "copy" in either case gets " 1",
// and other names get " copy". Only the last extension is split off, so archive.tar.gz keeps
// ".tar" in the stem, while a.c and .profile are treated as having none. Leading zeros are lost:
// IMG_0007 goes on as IMG_8.
TEST(CopyNames, NextNameOfTheSequence) {
  struct Case {
    const char* name;
    const char* copy;
  } cases[] = {{"Report.txt", "Report copy.txt"},
               {"Report copy.txt", "Report copy 1.txt"},
               {"Report copy 1.txt", "Report copy 2.txt"},
               {"Report copy 9", "Report copy 10"},
               {"Notes", "Notes copy"},
               {"MyCopy", "MyCopy 1"},
               {"NOTES COPY", "NOTES COPY 1"},
               {"Photo 2009.jpg", "Photo 2010.jpg"},
               {"IMG_0007.jpg", "IMG_8.jpg"},
               {"2009.txt", "2010.txt"},
               {"archive.tar.gz", "archive.tar copy.gz"},
               {"a.c", "a.c copy"},
               {".profile", ".profile copy"},
               {"v1.2", "v2"},
               // Longer than any machine integer: still counted on exactly.
               {"frame 99999999999999999999.png", "frame 100000000000000000000.png"},
               {"", " copy"}};
  for (const auto& c : cases) EXPECT_EQ(Globals::MakeCopyName(c.name), c.copy) << c.name;
}

using namespace platform;
namespace M = TLFAlertAskConfirmMethods;


// The exception's Where text must equal one tag with its closing carriage return, so a second
// handler adding its own tag on the way up would fail the comparison.
TEST(CopyNames, NilItemRaisesTaggedOnce) {
  struct Case {
    std::function<void()> call;
    std::string where;
  } cases[] = {{[] { Globals::MakeCopyName(FolderItem()); }, "Globals.MakeCopyName\r"},
               {[] { Globals::GetOverwritePermission(FolderItem()); }, "App.GetOverwritePermission\r"}};
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only when the call returns without throwing; without it such a call would pass
      // unnoticed.
      ADD_FAILURE() << c.where;
    } catch (ErrorException& e) {
      EXPECT_EQ(e.Where, c.where);
      EXPECT_TRUE(e.type.IsA<NilObjectException>());
    }
  }
  // The overload for items works on the item's name and returns a name alone, without the folder.
  EXPECT_EQ(Globals::MakeCopyName(FolderItem("/tmp/Photo 2009.jpg")), "Photo 2010.jpg");
}

TEST(MessageHelpers, MyConfirmAnswersYesOnlyForYes) {
  // The word class in the template argument names the type even where a function called ConfirmDlg
  // would hide it.
  testsupport::WhenModal<class ConfirmDlg>([](class ConfirmDlg& d) {
    EXPECT_FALSE(d.CancelBtn->Visible());
    d.btns->OKBtn->Push();
  });
  EXPECT_TRUE(M::MyConfirm("Replace it?", false, nullptr, false));

  // The N key has to answer No without any button being pressed.
  testsupport::WhenModal<class ConfirmDlg>([](class ConfirmDlg& d) { QTest::keyClick(d.Widget(), Qt::Key_N); });
  EXPECT_FALSE(M::MyConfirm("Replace it?", false, nullptr, false));

  // With a parent the sheet asks; its automatic No comes after 5 seconds.
  Window parent;
  // No handler is registered for this call, so only the automatic answer can end it. The lower
  // bound of 4900 ms leaves 100 ms for an imprecise timer and still shows that the sheet really
  // waited.
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(M::MyConfirm("Go on?", false, &parent, true));
  EXPECT_GE(clock.elapsed(), 4900);
}

// The layout changes at 90 characters, and a short prompt of four lines gets the same height as
// one of 90. The last row returns to 132 after taller prompts, so a height carried over from an
// earlier window would show.
TEST(MessageHelpers, ConfirmDlgGrowsForLongPromptsInAFreshWindow) {
  struct Case {
    std::string prompt;
    int32_t height;
  } cases[] = {{std::string(89, 'x'), 132},
               {std::string(90, 'x'), 126},
               {"a\rb\rc\rd", 126},
               {std::string(150, 'x'), 158},
               {"short", 132}};
  for (const auto& c : cases) {
    int32_t seen = 0;
    testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) {
      seen = d.Height();
      d.btns->CancelBtn->Push();
    });
    // Pressing Cancel makes init return 1.
    EXPECT_EQ(ConfirmDlg()->init(c.prompt, false, true), 1);
    EXPECT_EQ(seen, c.height) << c.prompt;
  }
}

// The old text is selected when the window opens, so typing replaces it. Of the keys a:b/c:d the
// colons are refused and use up none of the four places; a, b, / and c fill them, and d no longer
// fits.
TEST(MessageHelpers, AskRefusesCharactersAndLimitsLength) {
  testsupport::WhenModal<class Asker>([](class Asker& a) {
    EXPECT_EQ(a.ef->SelText(), "old");
    QTest::keyClicks(a.ef->Widget(), "a:b/c:d");
    a.OKBtn->Push();
  });
  EXPECT_EQ(M::ask("New name:", "old", ":", 4, false, nullptr), "ab/c");

  // Cancel gives an empty string although the field still holds "old". Since OK is disabled for an
  // empty field, an empty result means that the question was cancelled.
  testsupport::WhenModal<class Asker>([](class Asker& a) { a.CancelBtn->Push(); });
  EXPECT_EQ(M::ask("New name:", "old", "", 0, false, nullptr), "");

  // An empty field cannot be confirmed.
  testsupport::WhenModal<class Asker>([](class Asker& a) {
    EXPECT_FALSE(a.OKBtn->Enabled());
    a.CancelBtn->Push();
  });
  EXPECT_EQ(M::ask("Name:", "", "", 0, false, nullptr), "");
}

// The codes are 0 for yes, 1 for no, 2 for delete all and 3 for cancel all; Escape counts as no
// for the single item.
TEST(MessageHelpers, ConfirmDeleteOffersAllOnlyForSeveral) {
  struct Case {
    bool several;
    std::function<void(DeleteConfirm&)> press;
    int32_t code;
  } cases[] = {
      {false, [](DeleteConfirm& d) { d.YesBtn->Push(); }, 0},
      {false, [](DeleteConfirm& d) { QTest::keyClick(d.Widget(), Qt::Key_Escape); }, 1},
      {true, [](DeleteConfirm& d) { d.DeleteAllBtn->Push(); }, 2},
      {true, [](DeleteConfirm& d) { d.CancelAllBtn->Push(); }, 3},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the check below also fails if the handler
    // never ran.
    bool allEnabled = !c.several;
    testsupport::WhenModal<DeleteConfirm>([&](DeleteConfirm& d) {
      allEnabled = d.DeleteAllBtn->Enabled() && d.CancelAllBtn->Enabled();
      c.press(d);
    });
    EXPECT_EQ(Globals::ConfirmDelete("Delete \"x\"?", c.several), c.code);
    EXPECT_EQ(allEnabled, c.several);
  }
}

// The child's left edge is 100 + (500 - 300) / 2 = 200. Its top is 100 + (400 - 201) / 2, where
// the half pixel is dropped, giving 199. Without a parent the child stays where it is.
TEST(MessageHelpers, CenterInWindow) {
  Window parent, child;
  parent.SetBounds(100, 100, 500, 400);
  child.SetBounds(0, 0, 300, 201);
  M::CenterInWindow(&parent, &child);
  EXPECT_EQ(child.Left(), 200);
  EXPECT_EQ(child.Top(), 199);
  M::CenterInWindow(nullptr, &child);
  EXPECT_EQ(child.Left(), 200);
}

// The alert is a plain QMessageBox, so a repeating timer looks for it instead of WhenModal. The
// timer fires inside the event loop that the box itself runs, copies the text while the box exists
// and then closes it, which lets myAlert return.
TEST(MessageHelpers, AlertShowsTheMessage) {
  std::string text;
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&text, timer] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text().toStdString();
      timer->stop();
      box->accept();
    }
  });
  timer->start();
  M::myAlert("Something happened.", false);
  delete timer;
  EXPECT_EQ(text, "Something happened.");
}

TEST(OverwritePermission, AsksOnlyWhenSomethingIsThere) {
  FolderItem folder(testsupport::MakeTempDir("dest"));
  EXPECT_TRUE(Globals::GetOverwritePermission(folder.TrueChild("missing.txt")));  // no dialog

  // The temporary stream is closed at the end of this statement, so the file exists before
  // permission is asked.
  std::ofstream(folder.TrueChild("Report.txt").Path()) << "x";
  std::string question;
  testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) {
    question = d.prompt->Text();
    d.btns->CancelBtn->Push();
  });
  EXPECT_FALSE(Globals::GetOverwritePermission(folder.TrueChild("Report.txt")));
  EXPECT_EQ(question, "Do you want to replace the file \"Report.txt\" currently in this location?");

  testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) {
    question = d.prompt->Text();
    d.btns->OKBtn->Push();
  });
  // Here the existing item is the folder itself, and the question must say "folder" instead of
  // "file".
  EXPECT_TRUE(Globals::GetOverwritePermission(folder));
  EXPECT_EQ(question, "Do you want to replace the folder \"" + folder.Name() + "\" currently in this location?");
}

TEST(PrivateTrash, IsAPrivateFolderOfTheUser) {
  FolderItem trash = Globals::GetTLFTrashFolder();
  ASSERT_FALSE(trash.IsNil());
  EXPECT_EQ(trash, SpecialFolder::Temporary().TrueChild("TLFTrash"));
  struct stat st {};
  // lstat reports on the path itself, so a symbolic link would show up as a link and not as the
  // folder it points to. The mask 07777 also covers the set-id and sticky bits, so the mode must
  // be exactly 0700.
  ASSERT_EQ(lstat(trash.Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  // A folder left open to others is narrowed again.
  chmod(trash.Path().c_str(), 0777);
  EXPECT_EQ(Globals::GetTLFTrashFolder(), trash);
  ASSERT_EQ(lstat(trash.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(PrivateTrash, RefusesALinkOrSomeoneElsesFolder) {
  std::string path = SpecialFolder::Temporary().TrueChild("TLFTrash").Path();
  // An earlier test may have left the folder behind, and symlink fails if the path is already
  // taken. rmdir removes it only when it is empty.
  rmdir(path.c_str());
  std::string elsewhere = testsupport::MakeTempDir("elsewhere");
  ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
  // The link leads to a real folder of the same user, so being a link is the only reason to refuse
  // it.
  EXPECT_TRUE(Globals::GetTLFTrashFolder().IsNil());
  // unlink removes the link and leaves its target, which frees the path for mkdir below.
  unlink(path.c_str());

  if (geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  // The folder has the right type and mode, so only the foreign owner can lead to the nil result.
  ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
  EXPECT_TRUE(Globals::GetTLFTrashFolder().IsNil());
}
