// The simple message box: a short message still leaves room for the whole title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "platform/MessageDialog.h"

TEST(MessageDialog, AShortMessageLeavesRoomForTheWholeTitle) {
  int width = 0, titleNeeds = 0;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    answer.stop();
    QFont bold = box->font();
    bold.setBold(true);
    EXPECT_EQ(box->windowTitle(), "Tallowfen");
    titleNeeds = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    width = box->width();
    box->accept();
  });
  answer.start();
  platform::MessageDialog box;
  box.Message = "No files found";
  box.ShowModal();
  ASSERT_GT(titleNeeds, 0) << "no box came up";
  // The title, and the window's icon and buttons beside it.
  EXPECT_GE(width, titleNeeds + 100);
}
