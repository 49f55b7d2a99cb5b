// The progress window: its text and bar for small, huge and unknown totals, its link from
// Globals::waitWin. Its Stop button is tested with a real batch, in the copy engine's tests.
#include <gtest/gtest.h>

#include "filesys/wait.h"

namespace {

// One row of the table: what init is given, then the text and bar expected back. The counts are in
// bytes and 64-bit, since a total such as 5000000000 does not fit in 32 bits.
struct Case {
  const char* what;
  std::string operation, name;
  bool withStatus;
  int64_t done, total;
  std::string text;
  int64_t barValue, barMaximum;
};

class waitStatusTest : public ::testing::TestWithParam<Case> {};

TEST_P(waitStatusTest, ShowsTheOperationTheItemAndTheCounts) {
  const Case& c = GetParam();
  // Writing "class wait" names the type even where a function called wait, such as the POSIX one,
  // is in scope.
  auto* w = platform::Window::Launch<class wait>();
  platform::FileOperationStatus status;
  status.BytesComplete = c.done;
  status.TotalBytes = c.total;
  // Without a status, init gets a null pointer, so the row's done and total never reach the
  // window.
  w->init(c.name, c.operation, c.withStatus ? &status : nullptr);
  EXPECT_EQ(w->st->Text(), c.text);
  EXPECT_EQ(w->pb->Value(), c.barValue);
  EXPECT_EQ(w->pb->Maximum(), c.barMaximum);
  EXPECT_EQ(w->Height(), 132);
  EXPECT_TRUE(w->StopBtn->Visible());
  EXPECT_EQ(w->Title(), "");
  w->Close();
}

// One MB here is 1048576 bytes and fractions are dropped: 2500000000 bytes is 2384.2 MB, shown as
// 2,384.
INSTANTIATE_TEST_SUITE_P(
    Totals, waitStatusTest,
    ::testing::Values(
        Case{"small, no item", "Moving", "", true, 1048576, 2097152, "Moving (1 MB of 2 MB)", 1048576, 2097152},
        Case{"sizing", "Copying", "Calculating size", true, 0, 5242880,
             "Copying \"Calculating size\" (0 MB of 5 MB)", 0, 5242880},
        // Past 4 GB the counts must not wrap: the bar keeps the true proportion.
        Case{"over 4 GB", "Copying", "disk.img", true, 2500000000, 5000000000,
             "Copying \"disk.img\" (2,384 MB of 4,768 MB)", 2500000000, 5000000000},
        Case{"unknown total", "Copying", "notes", false, 0, 0, "Copying \"notes\"", 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // Test names may hold only letters, digits and underscores, so "over 4 GB" becomes
      // over_4_GB. Labels must still differ after this.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(waitTest, LaterStatusesReplaceTheTextAndBarAndKeepTheWindowAsIs) {
  auto* w = platform::Window::Launch<class wait>();
  platform::FileOperationStatus status{platform::FileOperationStatus::StageCopying, 1048576, 10485760, 0, 200};
  w->init("a", "Copying", &status);
  // The same status object is changed and passed again; 3145728 bytes gives the 3 MB expected
  // below.
  status.BytesComplete = 3145728;
  w->init("b", "Copying", &status);
  EXPECT_EQ(w->st->Text(), "Copying \"b\" (3 MB of 10 MB)");
  EXPECT_EQ(w->pb->Value(), 3145728);
  EXPECT_EQ(w->Height(), 132);
  EXPECT_TRUE(w->StopBtn->Visible());
  w->Close();
}

TEST(waitTest, TheMessageFormsLeaveStopAndHeightAlone) {
  auto* w = platform::Window::Launch<class wait>();
  w->init("Preparing", "Copy");
  EXPECT_EQ(w->st->Text(), "Preparing");
  EXPECT_EQ(w->Title(), "Copy");
  EXPECT_EQ(w->Height(), 100);
  EXPECT_FALSE(w->StopBtn->Visible());
  EXPECT_EQ(w->pb->Maximum(), 0);
  // A fraction sets the bar in hundredths, 0.25 giving 25, while the maximum stays 0.
  w->init("Quarter", 0.25);
  EXPECT_EQ(w->pb->Value(), 25);
  EXPECT_EQ(w->pb->Maximum(), 0);
  w->Close();
}

TEST(waitTest, IsTheOpenProgressWindowFromOpeningToClosing) {
  auto* w = platform::Window::Launch<class wait>();
  w->init("", "Copying", nullptr);
  EXPECT_EQ(Globals::waitWin.Get(), w);
  w->Close();
  // Nothing is awaited after Close, so the link must be cleared by the time it returns. Here w is
  // no longer used.
  EXPECT_EQ(Globals::waitWin.Get(), nullptr);
}

}  // namespace
