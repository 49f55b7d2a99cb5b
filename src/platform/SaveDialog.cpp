#include "platform/SaveDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace platform {

FolderItem AskSaveFile(const std::string& prompt, const std::string& suggestedName, const FolderItem& folder) {
  const QString start = folder.IsNil() ? QDir::homePath() : QFile::decodeName(QByteArray::fromStdString(folder.Path()));
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(prompt), start);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.selectFile(QString::fromStdString(suggestedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FolderItem(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

}  // namespace platform
