#include "platform/MessageDialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>

#include "platform/Application.h"
#include "platform/detail/DialogPlace.h"
#include "platform/detail/OwnIcon.h"
#include "platform/detail/WaitingAlerts.h"

namespace platform {

namespace {

// What a title bar needs beside its title: the window's icon and its buttons.
constexpr int kTitleBarExtras = 130;

// A box with a short message is made as wide as its title needs, so that the window
// manager does not cut the title short.
void WideEnoughForTitle(QMessageBox& box) {
  const QString title = box.windowTitle();
  QFont bold = box.font();
  bold.setBold(true);
  const int need = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarExtras;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

void MessageDialog::ShowModal() {
  // Once the program is quitting, nobody is there to read it, and it would hold the quit up.
  if (const Application* app = Application::Instance(); app && app->QuitRequested()) return;
  QMessageBox box;
  box.setWindowTitle(QString::fromLatin1(detail::kDisplayName));
  box.setIcon(QMessageBox::Information);
  box.setText(QString::fromStdString(Message));
  box.setStandardButtons(QMessageBox::Ok);
  detail::GiveDialogFrame(box, false);  // OK, Return and Escape answer it
  WideEnoughForTitle(box);
  detail::WaitingAlert waiting(box);
  box.exec();
}

}  // namespace platform
