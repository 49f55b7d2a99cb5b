// How the three Yes/No and delete questions grow for a long prompt: one rule, so one
// table, checked against each window as it is shown.
#include <gtest/gtest.h>

#include "QuestionTestSupport.h"
#include "widgets/AskConfirm.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/ConfirmDlgSheet.h"
#include "widgets/DeleteConfirm.h"

namespace {

using namespace questiontest;

struct Case {
  const char* what;
  std::string prompt;
  int32_t promptHeight;  // 0: as laid out
  int32_t windowHeight;
};

const std::vector<Case> kCases = {
    {"empty", "", 0, 0},
    {"short", "Delete it?", 0, 0},
    {"89 characters", std::string(89, 'a'), 0, 0},
    {"90 characters", std::string(90, 'a'), 64, 126},
    {"four short lines", "one\rtwo\rthree\rfour", 64, 126},
    {"60 characters over three lines", std::string(29, 'a') + "\r" + std::string(29, 'b') + "\r" + "c", 80, 142},
    {"150 characters", std::string(150, 'a'), 96, 158},
    {"200 characters and a line break", std::string(100, 'a') + "\r" + std::string(99, 'b'), 128, 190},
};

// The laid-out heights, and the distance of the buttons' top from the bottom edge.
struct Laid {
  int32_t prompt, window, buttonsFromBottom;
};

template <class W>
void Check(const Case& c, Laid laid, std::function<int32_t(const std::string&)> ask) {
  WhenUp<W>(
      [&](W& w) {
        EXPECT_EQ(w.prompt->Height(), c.promptHeight ? c.promptHeight : laid.prompt) << c.what;
        EXPECT_EQ(w.Height(), c.windowHeight ? c.windowHeight : laid.window) << c.what;
        // The buttons keep their distance from the bottom edge.
        EXPECT_EQ(w.Height() - w.DefaultButton()->Top(), laid.buttonsFromBottom) << c.what;
      },
      CloseIt());
  ask(c.prompt);
}

TEST(PromptHeightsTest, ConfirmDlgGrowsByTheRule) {
  for (const Case& c : kCases)
    Check<class ConfirmDlg>(c, {48, 132, 36}, [](const std::string& p) { return ConfirmDlg()->init(p, false, false); });
}

TEST(PromptHeightsTest, ConfirmDlgSheetGrowsByTheRule) {
  for (const Case& c : kCases)
    Check<class ConfirmDlgSheet>(c, {48, 134, 35}, [](const std::string& p) { return ConfirmDlgSheet()->init(p, false); });
}

TEST(PromptHeightsTest, DeleteConfirmGrowsByTheRule) {
  for (const Case& c : kCases)
    Check<DeleteConfirm>(c, {56, 148, 40}, [](const std::string& p) {
      return platform::Window::Launch<DeleteConfirm>()->init(p, true);
    });
}

}  // namespace
