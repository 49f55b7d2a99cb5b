/*
 * Runs Qt's file dialog modally and turns its answer into a FolderItem. Paths pass through QFile's
 * decodeName and encodeName on the way in and out, so they follow the file system's encoding,
 * while the prompt and the suggested name are taken as UTF-8.
 */
#include "platform/SaveDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>

#include "platform/Window.h"
#include "platform/detail/DialogPlace.h"
#include "platform/detail/PanelKinds.h"

namespace platform {

FolderItem AskSaveFile(const std::string& prompt, const std::string& suggestedName, const FolderItem& folder,
                       const Window* over) {
  const QString start = folder.IsNil() ? QDir::homePath() : QFile::decodeName(QByteArray::fromStdString(folder.Path()));
  QWidget* asker = over && over->Widget() ? over->Widget() : QApplication::activeWindow();
  // On the heap and watched: the asker may close while the dialog is up, and takes its
  // children with it.
  QPointer<QFileDialog> dialog = new QFileDialog(asker, QString::fromStdString(prompt), start);
  // The dialog must outlive its closing, because selectedFiles is read after exec returns; it is
  // deleted by hand below.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  detail::GiveDialogFrame(*dialog, true);  // its close button is Cancel
  detail::GiveEveryFileAKind(*dialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->selectFile(QString::fromStdString(suggestedName));
  detail::CentreOver(*dialog, asker);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // Null when the asker was destroyed during exec and took the dialog along; that counts as a
  // cancel.
  if (!dialog) return {};
  const QStringList chosen = dialog->selectedFiles();
  delete dialog.data();
  if (!accepted || chosen.isEmpty()) return {};
  return FolderItem(QFile::encodeName(chosen.front()).toStdString());
}

}  // namespace platform
