#include "platform/MessageDialog.h"

#include <QMessageBox>
#include <QString>

#include "platform/detail/OwnIcon.h"

namespace platform {

void MessageDialog::ShowModal() {
  QMessageBox box;
  box.setWindowTitle(QString::fromLatin1(detail::kDisplayName));
  box.setIcon(QMessageBox::Information);
  box.setText(QString::fromStdString(Message));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

}  // namespace platform
