#include "platform/MessageDialog.h"

#include <QMessageBox>
#include <QString>

namespace platform {

void MessageDialog::ShowModal() {
  QMessageBox box;
  box.setIcon(QMessageBox::Information);
  box.setText(QString::fromStdString(Message));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

}  // namespace platform
