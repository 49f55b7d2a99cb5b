// What a person sees in a few windows: the About window's credits and menu bar, the open
// panel's check boxes and columns, and a long name in the progress window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/App.h"
#include "core/BMenu.h"
#include "filesys/wait.h"
#include "platform/Application.h"
#include "platform/FileOperationStatus.h"
#include "support/AppUnderTest.h"
#include "widgets/About.h"
#include "widgets/FileOpenPanel.h"

namespace {

class SmallLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt allows one application object per process, so one left by an earlier test is reused. The
    // menu bar is built anew for each test.
    if (!platform::Application::Instance()) {
      testsupport::CreateApp();
    }
    App()->MenuBar = BMenu();
  }
};

TEST_F(SmallLooks, TheAboutCreditsHaveRoomForTwoLinesAndTheWindowItsMenuBar) {
  // A function named About hides the class of that name, so the type needs the class keyword here.
  class About* about = About();
  about->Init();
  EXPECT_GE(about->st->Height(), 2 * about->st->LineHeight()) << "the second line's descenders are cut";
  EXPECT_TRUE(about->st->Fits(about->st->Text()));
  EXPECT_NE(about->Widget()->findChild<QMenuBar*>(), nullptr);
  about->Close();
}

TEST_F(SmallLooks, TheOpenPanelsBoxesHoldTheirTextAndItsColumnsTheirHeadings) {
  platform::Array<std::string> none;
  // HOME must be set, since a std::string cannot be built from a null pointer.
  auto panel = std::make_shared<FileOpenPanel>("Choose", platform::FolderItem(std::string(std::getenv("HOME"))), "",
                                               none, none, "", nullptr, true, false, false);
  auto* dialog = qobject_cast<QFileDialog*>(panel->Panel().Widget());
  ASSERT_NE(dialog, nullptr);
  const auto boxes = dialog->findChildren<QCheckBox*>();
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(boxes.isEmpty());
  for (QCheckBox* box : boxes) {
    SCOPED_TRACE(box->text().toStdString());
    EXPECT_GE(box->width(), box->sizeHint().width()) << "the last letter is clipped";
    // Qt's right() is the last column inside the rectangle, hence the minus one: a box at 10 that
    // is 90 wide ends at 99 and just fits a parent of 100.
    EXPECT_LE(box->geometry().right(), box->parentWidget()->width() - 1) << "the row is too narrow for it";
  }
  auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(tree, nullptr);
  const QFontMetrics fm(tree->header()->font());
  for (int column = 0; column < tree->header()->count(); ++column) {
    // A hidden section has size 0 and would fail the width check for no reason.
    if (tree->header()->isSectionHidden(column)) continue;
    const QString heading = tree->model()->headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE(heading.toStdString());
    // The heading needs more than its bare text width; one average character is asked for as
    // margin.
    EXPECT_GT(tree->header()->sectionSize(column), fm.horizontalAdvance(heading) + fm.averageCharWidth());
  }
  // Releases the panel, then runs the event loop briefly so that events still pending from it are
  // handled within this test.
  panel.reset();
  QTest::qWait(20);
}

TEST_F(SmallLooks, ALongNameInTheProgressWindowIsCutInsideItsQuotes) {
  auto* w = platform::Window::Launch<class wait>();
  platform::FileOperationStatus status;
  // 1048576 bytes is 1 MB and 5242880 is five times that, which gives the "(1 MB of 5 MB)"
  // expected below.
  status.BytesComplete = 1048576;
  status.TotalBytes = 5242880;
  std::string name;
  for (int i = 0; i < 30; ++i) name += "long name " + std::to_string(i) + " ";
  name += "\xC3\xA9t\xC3\xA9.txt";  // the cut must fall between characters
  w->init(name, "Copying", &status);
  const std::string text = w->st->Text();
  // The three bytes are the UTF-8 ellipsis. It stands before the closing quote, so the cut
  // shortens only the name and leaves the quote and the sizes whole.
  const std::string tail = "\xE2\x80\xA6\" (1 MB of 5 MB)";
  // Stops here if the text is shorter than the tail; the unsigned subtraction below would wrap
  // round and substr would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  EXPECT_EQ(text.rfind("Copying \"long name 0 ", 0), 0u);
  EXPECT_TRUE(w->st->Fits(text));
  // Putting five more characters in before the ellipsis must overflow the line, which shows that
  // the name was not cut much shorter than it had to be.
  EXPECT_FALSE(w->st->Fits(text.substr(0, text.size() - tail.size()) + " more" + tail)) << "cut as little as needed";

  // A name that fits is shown whole.
  w->init("notes.txt", "Copying", &status);
  EXPECT_EQ(w->st->Text(), "Copying \"notes.txt\" (1 MB of 5 MB)");
  w->Close();
}

}  // namespace
