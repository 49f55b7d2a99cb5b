// What each window of this folder looks like: every one is drawn into a PNG, so that a
// window that cannot be drawn fails here, and the pictures can be looked at. They go to
// $TALLOWFEN_PICTURES when it is set, else to the test's temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cstdlib>

#include "QuestionTestSupport.h"
#include "filesys/wait.h"
#include "widgets/About.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/ConfirmDlgSheet.h"
#include "widgets/DeleteConfirm.h"

namespace {

using namespace questiontest;

std::string PicturePath(const std::string& name) {
  const char* dir = std::getenv("TALLOWFEN_PICTURES");
  QString folder = dir ? QString::fromUtf8(dir) : QDir::tempPath();
  QDir().mkpath(folder);
  return (folder + "/" + QString::fromStdString(name) + ".png").toStdString();
}

void Grab(const platform::Window& w, const std::string& name) {
  const std::string path = PicturePath(name);
  ASSERT_TRUE(testsupport::GrabToPng(w, path)) << path;
  EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
}

TEST(WindowPicturesTest, QuestionWindows) {
  WhenUp<class ConfirmDlg>([](class ConfirmDlg& w) { Grab(w, "ConfirmDlg"); }, Key(Qt::Key_Escape));
  ConfirmDlg()->init("Do you want to replace the file \"Report.txt\" in the folder \"Documents\"?", false, true);

  WhenUp<class ConfirmDlgSheet>([](class ConfirmDlgSheet& w) { Grab(w, "ConfirmDlgSheet"); }, Key(Qt::Key_Escape));
  ConfirmDlgSheet()->init("Stop copying the remaining items?", false);

  WhenUp<DeleteConfirm>([](DeleteConfirm& w) { Grab(w, "DeleteConfirm"); }, Key(Qt::Key_Escape));
  platform::Window::Launch<DeleteConfirm>()->init(
      "Are you sure you want to delete \"Holiday pictures\"? It holds 214 items and cannot be undone.", true);
}

TEST(WindowPicturesTest, ProgressAndAbout) {
  auto* progress = platform::Window::Launch<class wait>();
  platform::FileOperationStatus status{platform::FileOperationStatus::StageCopying, 3145728, 10485760, 12, 200};
  progress->init("Holiday pictures", "Copying", &status);
  QTest::qWait(30);
  Grab(*progress, "wait");
  progress->Close();

  class About* about = About();
  about->Init();
  QTest::qWait(30);
  Grab(*about, "About");
  about->Close();
}

}  // namespace
