#include "platform/detail/PanelKinds.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QObject>

namespace platform::detail {

namespace {

// The MIME type a file's name or mode tells without the file being opened; an invalid
// one when neither tells (a file without a known extension, neither empty nor a program).
QMimeType TypeWithoutReading(const QMimeDatabase& types, const QFileInfo& info) {
  // By name only: what the name's extension or pattern says, or the default type. Devices,
  // pipes and sockets are told by their mode here too, and never opened.
  const QMimeType byName = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  if (!byName.isDefault()) return byName;
  if (info.isExecutable()) return types.mimeTypeForName(QStringLiteral("application/x-executable"));
  if (info.size() == 0) return types.mimeTypeForName(QStringLiteral("application/x-zerosize"));
  return {};
}

// A child of the dialog, so that it lives as long as the dialog's model that asks it.
class Kinds final : public QObject, public QFileIconProvider {
 public:
  using QObject::QObject;

  QString type(const QFileInfo& info) const override {
    QString kind;
    if (!info.isFile()) {
      kind = QFileIconProvider::type(info);  // folders, links to nowhere: by their mode
    } else if (const QMimeType told = TypeWithoutReading(types_, info); told.isValid()) {
      kind = told.comment().isEmpty() ? told.name() : told.comment();
    } else {
      kind = QFileIconProvider::type(info);
    }
    // Qt's own word for a file it knows nothing more of.
    if (kind.isEmpty()) kind = QCoreApplication::translate("QAbstractFileIconProvider", "File");
    return kind;
  }

  QIcon icon(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::icon(info);
    const QMimeType told = TypeWithoutReading(types_, info);
    if (!told.isValid()) return QFileIconProvider::icon(info);
    QIcon themed = QIcon::fromTheme(told.iconName());
    if (themed.isNull()) themed = QIcon::fromTheme(told.genericIconName());
    return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
  }

  using QFileIconProvider::icon;

 private:
  QMimeDatabase types_;
};

}  // namespace

void GiveEveryFileAKind(QFileDialog& dialog) { dialog.setIconProvider(new Kinds(&dialog)); }

}  // namespace platform::detail
