#include "platform/detail/ListDrop.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include "platform/FolderDrop.h"
#include "platform/FolderItem.h"

namespace platform::detail {

std::string RawMime(const std::string& type) {
  return "application/x-tallowfen-" + QString::fromStdString(type).toLower().toStdString();
}

bool FileTypesAccept(const std::vector<FileType>& types, const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  QString extension = dot == std::string::npos ? QString() : QString::fromStdString(name.substr(dot + 1));
  for (const FileType& type : types) {
    if (type.Extensions.empty()) return true;  // a type without extensions takes any file
    for (std::string ext : type.Extensions) {
      if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
      if (!extension.isEmpty() && extension.compare(QString::fromStdString(ext), Qt::CaseInsensitive) == 0)
        return true;
    }
  }
  return false;
}

bool ReadListDrop(const QMimeData& mime, const ListDropWants& wants, ListBoxDrop& drop) {
  if (!wants.FileTypes.empty() && mime.hasUrls()) {
    // The list's own bytes, not QUrl's local file: that is a QString, which turns a name
    // that is no UTF-8 into another name.
    for (std::string& path : LocalPathsOfUriList(mime.data(QStringLiteral("text/uri-list")).toStdString()))
      if (FileTypesAccept(wants.FileTypes, path)) drop.Files.push_back(std::move(path));
  }
  if (wants.Text && mime.hasText()) {
    drop.TextAvailable = true;
    drop.Text = mime.text().toStdString();
  }
  for (const std::string& type : wants.RawTypes) {
    const QString format = QString::fromStdString(RawMime(type));
    if (mime.hasFormat(format)) drop.RawData[type] = mime.data(format).toStdString();
  }
  return !drop.Files.empty() || drop.TextAvailable || !drop.RawData.empty();
}

void SetFileDragData(QMimeData& mime, const std::vector<std::string>& paths) {
  // Written by hand for the same reason: every byte of the path is escaped as it is.
  std::string list;
  for (const std::string& p : paths) list += FolderItem(p).URLPath() + "\r\n";
  mime.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(list));
}

}  // namespace platform::detail
