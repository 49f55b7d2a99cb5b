/*
 * Exercises an icon canvas inside a real window: the item it starts with, its transform bits, its
 * Resized callback and what it paints. Resized is raised in the course of painting, so those tests
 * change the width and then paint to see an effect. A counting application object stands in where
 * a failing callback has to be observed.
 */
#include "widgets/TCIconCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/Application.h"
#include "platform/ExecutableFile.h"
#include "platform/Window.h"
#include "support/WindowTestSupport.h"

namespace {

// Counts the exceptions that reach the application and returns true for them, so the test can go
// on and read the total.
class CountingApp : public platform::Application {
 public:
  using platform::Application::Application;
  int failures = 0;

 protected:
  bool Event_UnhandledException(platform::RuntimeException&) override {
    ++failures;
    return true;
  }
};

// Shows a canvas and lets it paint.
void Paint(platform::Window& window) {
  window.Show();
  // repaint() paints at once instead of queueing a request; the wait afterwards lets events that
  // are still queued run.
  window.Widget()->repaint();
  QTest::qWait(20);
}

}  // namespace

TEST(TCIconCanvas, StartsWithTheProgramsOwnItem) {
  platform::Window window;
  auto* canvas = window.Add<TCIconCanvas>(20, 14, 64, 64);
  EXPECT_EQ(canvas->Item(), platform::ExecutableFile());
}

TEST(TCIconCanvas, SelectedTogglesOnlyItsBitAndTypeDropsTheState) {
  platform::Window window;
  auto* canvas = window.Add<TCIconCanvas>(20, 14, 64, 64);
  // 0x4000 is the selected bit and 0x0003 stands for the rest of the transform, which has to
  // survive both changes below.
  canvas->SetTransform(0x4000 | 0x0003);
  EXPECT_TRUE(canvas->Selected());
  canvas->SetSelected(false);
  EXPECT_EQ(canvas->Transform(), 0x0003);
  canvas->SetSelected(true);
  // Selecting twice shows that the bit is set and not flipped or added: adding it again would give
  // 0x8003 instead of 0x4003.
  canvas->SetSelected(true);
  EXPECT_EQ(canvas->Transform(), 0x4003);
  canvas->SetType("note");  // a new icon object, not selected
  EXPECT_FALSE(canvas->Selected());
}

TEST(TCIconCanvas, ResizedFollowsTheWidthOncePerChange) {
  platform::Window window;
  window.SetBounds(100, 100, 200, 200);
  auto* canvas = window.Add<TCIconCanvas>(20, 14, 64, 64);
  int resized = 0;
  canvas->Resized = [&] { ++resized; };
  Paint(window);
  EXPECT_EQ(resized, 0);  // the size was noted when the canvas opened
  canvas->SetWidth(48);
  Paint(window);
  // A second paint at the same width must not raise Resized again, so the count stays at 1.
  Paint(window);
  EXPECT_EQ(resized, 1);
}

TEST(TCIconCanvas, NoteTypeWithoutItemShowsAnIcon) {
  platform::Window window;
  window.SetBounds(100, 100, 120, 120);
  auto* canvas = window.Add<TCIconCanvas>(20, 14, 64, 64);
  // An empty item leaves the type as the only source for the icon.
  canvas->SetItem(platform::FolderItem());
  canvas->SetType("note");
  window.Show();
  QImage shot = canvas->Widget()->grab().toImage();
  int painted = 0;
  const QRgb bg = shot.pixel(63, 63);  // the icon is one pixel narrower than the canvas
  // Looks at the 63 by 63 pixels the icon can cover, 3969 in all, and counts those that differ
  // from the background corner. More than 200 means that something was really drawn.
  for (int y = 0; y < 63; ++y)
    for (int x = 0; x < 63; ++x) painted += shot.pixel(x, y) != bg;
  EXPECT_GT(painted, 200);
}

TEST(TCIconCanvas, FailingPaintIsReportedOnce) {
  int argc = 1;
  char name[] = "tests";
  char* argv[] = {name, nullptr};
  // The application is created before the window, so it is destroyed after it. The argument array
  // ends in a null pointer, as the one passed to main does.
  CountingApp app(argc, argv);
  platform::Window window;
  window.SetBounds(100, 100, 200, 200);
  auto* canvas = window.Add<TCIconCanvas>(20, 14, 64, 64);
  canvas->Resized = [] { throw platform::NilObjectException("gone"); };
  Paint(window);
  // Each width differs from the one before, so each round gives the canvas a new reason to call
  // the throwing handler. One failure for all three shows that later ones are kept quiet.
  for (int w : {40, 50, 60}) {
    canvas->SetWidth(w);
    Paint(window);
  }
  EXPECT_EQ(app.failures, 1);
}

TEST(TCIconCanvas, Screenshot) {
  platform::Window window;
  window.SetBounds(100, 100, 250, 100);
  auto* program = window.Add<TCIconCanvas>(10, 10, 64, 64);
  (void)program;
  auto* note = window.Add<TCIconCanvas>(90, 10, 64, 64);
  note->SetItem(platform::FolderItem());
  note->SetType("note");
  auto* folder = window.Add<TCIconCanvas>(170, 10, 64, 64);
  folder->SetItem(platform::FolderItem("/tmp"));
  folder->SetSelected(true);
  window.Show();
  QTest::qWait(20);
  // Only the saving of the picture is checked; how the three icons look is left to whoever opens
  // canvas.png.
  EXPECT_TRUE(testsupport::GrabToPng(window, testsupport::TestRoot() + "/canvas.png"));
}
