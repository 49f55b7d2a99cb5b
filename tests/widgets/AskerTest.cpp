/*
 * Checks the window that asks for a line of text by running it modally and answering it from
 * inside. Each test first arms WhenModal and then calls Ask, which blocks in init until the armed
 * answer ends the window, and returns the resulting text. Values needed after that are copied out
 * through captured references, since the window itself is only used inside the answer.
 */
#include "widgets/Asker.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "EditMenuFixture.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "support/WindowTestSupport.h"

namespace {

std::string Ask(const std::string& prompt, const std::string& defaultText, const std::string& refused,
                int32_t limit) {
  class Asker* a = Asker();
  // Both filters are set before init, because init does not return until the question is over. A
  // limit of 0 does not cut the text: the 15 characters of "untitled folder" come up whole below.
  a->ef->SetDontAllow(refused);
  a->ef->SetLimitText(limit);
  return a->init(defaultText, prompt, false);
}

}  // namespace

TEST(Asker, OkNeedsTextAndTheAnswerKeepsOutRefusedCharacters) {
  auto bar = testsupport::MakeEditMenuBar();
  testsupport::WhenModal<class Asker>([&](class Asker& a) {
    EXPECT_FALSE(a.OKBtn->Enabled());
    QTest::keyClicks(a.ef->Widget(), "a/b");
    EXPECT_TRUE(a.OKBtn->Enabled());
    // Typing "a/b" has left "ab". Without its slashes the paste is "cdefgh", and the limit of six
    // has room for only "cdef", which makes "abcdef".
    platform::Clipboard().SetText("c/d/efgh");
    EXPECT_TRUE(bar->Choose("EditPaste"));
    QTest::keyClick(a.ef->Widget(), Qt::Key_Return);
  });
  // Refused "/" neither typed nor pasted; at most six characters.
  EXPECT_EQ(Ask("Name:", "", SelectAllEditField::FileNameRefused, 6), "abcdef");
}

TEST(Asker, TypingReplacesTheSelectedDefaultAndCancelGivesEmpty) {
  testsupport::WhenModal<class Asker>([](class Asker& a) {
    EXPECT_TRUE(a.OKBtn->Enabled());
    EXPECT_EQ(a.ef->SelText(), "untitled folder");
    QTest::keyClicks(a.ef->Widget(), "x");
    a.OKBtn->Push();
  });
  EXPECT_EQ(Ask("Rename item", "untitled folder", "", 0), "x");

  testsupport::WhenModal<class Asker>([](class Asker& a) {
    // The field holds "edite" when Cancel is pushed, so the empty result can be neither the edited
    // text nor the default.
    QTest::keyClicks(a.ef->Widget(), "edited");
    QTest::keyClick(a.ef->Widget(), Qt::Key_Backspace);
    a.CancelBtn->Push();
  });
  EXPECT_EQ(Ask("Rename item", "old", "", 0), "");

  // Emptying the field takes OK away again; a single space is an answer.
  testsupport::WhenModal<class Asker>([](class Asker& a) {
    a.ef->SetText("");
    EXPECT_FALSE(a.OKBtn->Enabled());
    a.ef->SetText(" ");
    a.OKBtn->Push();
  });
  EXPECT_EQ(Ask("Name", "abc", "", 0), " ");
}

TEST(Asker, WindowGrowsWithThePrompt) {
  // The expected heights grow by 16 pixels per extra line: 138 up to 39 characters, 154 from 40,
  // 170 at 80. A carriage return starts a new line too, however short the text.
  struct Case {
    std::string prompt;
    int32_t height;
  } cases[] = {
      {"Rename item", 138},
      {"", 138},
      {std::string(39, 'p'), 138},
      {std::string(40, 'p'), 154},
      {"First line\rsecond line", 154},
      {std::string(80, 'p'), 170},
  };
  for (const Case& c : cases) {
    // Zero matches none of the expected values, so an answer that never ran shows up as a failure.
    int32_t height = 0, fieldTop = 0, buttonTop = 0;
    testsupport::WhenModal<class Asker>([&](class Asker& a) {
      height = a.Height();
      fieldTop = a.ef->Top();
      buttonTop = a.OKBtn->Top();
      a.CancelBtn->Push();
    });
    Ask(c.prompt, "x", "", 0);
    EXPECT_EQ(height, c.height) << c.prompt;
    // Field and buttons keep their distance from the bottom edge as the window grows: at height
    // 154 they start at 72 and 122.
    EXPECT_EQ(fieldTop, c.height - 82) << c.prompt;
    EXPECT_EQ(buttonTop, c.height - 32) << c.prompt;
  }
}

TEST(Asker, QuitIsOffWhileTheQuestionIsOpen) {
  int argc = 1;
  char name[] = "tests";
  char* argv[] = {name, nullptr};
  platform::Application app(argc, argv);
  app.MenuBar = testsupport::MakeEditMenuBar();
  // Starts as true, so that the check below fails if the answer never runs.
  bool quitWhileOpen = true;
  testsupport::WhenModal<class Asker>([&](class Asker& a) {
    quitWhileOpen = app.MenuBar->QuitEnabled();
    a.OKBtn->Push();
  });
  Ask("Name", "n", "", 0);
  EXPECT_FALSE(quitWhileOpen);
  EXPECT_TRUE(app.MenuBar->QuitEnabled());
}

TEST(Asker, Screenshot) {
  testsupport::WhenModal<class Asker>([](class Asker& a) {
    QTest::qWait(50);
    // Only the writing of the file is checked; the picture is not compared with anything.
    EXPECT_TRUE(testsupport::GrabToPng(a, testsupport::TestRoot() + "/asker.png"));
    a.CancelBtn->Push();
  });
  Ask("Please enter a new name for the item \"Quarterly report\":", "Quarterly report", "", 0);
}
