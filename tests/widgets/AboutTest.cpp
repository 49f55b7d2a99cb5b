// The About window: one shared window with the version line, closed by File > Close.
#include <gtest/gtest.h>

#include <QTest>

#include "TallowfenVersion.h"
#include "platform/Screen.h"
#include "widgets/About.h"

namespace {

TEST(AboutTest, InitShowsTheVersionInTheOneSharedWindow) {
  class About* first = About();
  first->Init();
  class About* again = About();
  again->Init();
  EXPECT_EQ(first, again);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Title(), "About Tallowfen");
  EXPECT_EQ(first->vst->Text(), std::string("v. ") + tallowfen_version::kVersionText);
  EXPECT_EQ(first->st->Text().find('\r') != std::string::npos, true);
  first->Close();
}

TEST(AboutTest, FileCloseClosesItAndTheNextOneIsFreshAndCentred) {
  class About* w = About();
  w->Init();
  QTest::qWait(20);
  const int32_t firstHandle = w->Handle();  // the window is gone once closed
  ASSERT_TRUE(w->MenuHandler.Has("FileClose"));
  EXPECT_FALSE(w->MenuHandler.Invoke("FileClose"));  // handled, but reported as not
  QTest::qWait(20);

  class About* fresh = About();
  fresh->Init();
  QTest::qWait(20);
  EXPECT_NE(fresh->Handle(), firstHandle);
  EXPECT_EQ(fresh->Width(), 450);
  EXPECT_EQ(fresh->Height(), 451);
  platform::Screen main(0);
  EXPECT_NEAR(fresh->Left() + fresh->Width() / 2, main.AvailableLeft + main.AvailableWidth / 2, 1);
  fresh->Close();
}

}  // namespace
