// The button row and the icon area the Yes/No questions are built from.
#include <gtest/gtest.h>

#include <QTest>

#include "widgets/DialogIconContainer.h"
#include "widgets/OKCancelCC.h"

namespace {

// A window carrying both parts, each built with a reference to it. They are members of the derived
// class, so they are destroyed before the window base they refer to.
class Host : public platform::Window {
 public:
  Host() : platform::Window(Frame::Document) {
    SetBounds(100, 100, 364, 132);
    row = std::make_unique<OKCancelCC>(*this, 0, 86, 364);
    icons = std::make_unique<DialogIconContainer>(*this, 0, 0);
  }
  std::unique_ptr<OKCancelCC> row;
  std::unique_ptr<DialogIconContainer> icons;
};

TEST(OKCancelCCTest, OKStaysDeafUntilTheHostEnablesIt) {
  auto* w = platform::Window::Launch<Host>();
  int ok = 0, cancel = 0, opened = 0;
  // Handlers go in before Show, because showing the window is what makes the row report Open.
  w->row->HandleOKPress = [&] { ++ok; };
  w->row->HandleCancelPress = [&] { ++cancel; };
  w->row->Open = [&] { ++opened; };
  w->Show();
  QTest::qWait(20);
  EXPECT_EQ(opened, 1);
  // Positions follow from the row's place, top 86 and width 364: OK starts 100 short of the right
  // end (264), Cancel another 92 to the left (172), and both tops sit 10 below the row's (96).
  EXPECT_EQ(w->row->OKBtn->Left(), 264);
  EXPECT_EQ(w->row->CancelBtn->Left(), 172);
  EXPECT_EQ(w->row->OKBtn->Top(), 96);

  // While OK is off, neither the click nor Return may reach the handler, yet Escape still cancels.
  QTest::mouseClick(w->row->OKBtn->Widget(), Qt::LeftButton);
  QTest::keyClick(w->Widget(), Qt::Key_Return);
  EXPECT_EQ(ok, 0);
  QTest::keyClick(w->Widget(), Qt::Key_Escape);
  EXPECT_EQ(cancel, 1);

  w->row->EnableOKBtn(true);
  QTest::keyClick(w->Widget(), Qt::Key_Return);
  QTest::mouseClick(w->row->OKBtn->Widget(), Qt::LeftButton);
  // One from Return and one from the click.
  EXPECT_EQ(ok, 2);
  // The row only reports: nothing closed the window.
  EXPECT_FALSE(w->Closed());
  w->Close();
}

TEST(DialogIconContainerTest, OpeningShowsTheAppIconAndReportsTheRightEdge) {
  auto* w = platform::Window::Launch<Host>();
  int32_t right = -1;
  int opened = 0;
  w->icons->SetControlDimensions = [&](int32_t r) { right = r; };
  w->icons->Open = [&] { ++opened; };
  EXPECT_FALSE(w->icons->MacIconCanvas->Visible());
  w->Show();
  QTest::qWait(20);
  // The icon starts at 20 and is 64 wide, so its right edge is 20 + 64 = 84.
  EXPECT_EQ(right, 84);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(w->icons->MacIconCanvas->Visible());
  EXPECT_FALSE(w->icons->WinIconCanvas->Visible());
  EXPECT_EQ(w->icons->MacIconCanvas->Left(), 20);
  EXPECT_EQ(w->icons->MacIconCanvas->Width(), 64);
  w->Close();
}

}  // namespace
