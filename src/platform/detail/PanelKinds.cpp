#include "platform/detail/PanelKinds.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QObject>

namespace platform::detail {

namespace {

// A child of the dialog, so that it lives as long as the dialog's model that asks it.
class Kinds final : public QObject, public QFileIconProvider {
 public:
  using QObject::QObject;
  QString type(const QFileInfo& info) const override {
    QString kind = QFileIconProvider::type(info);
    // Qt's own word for a file it knows nothing more of.
    if (kind.isEmpty()) kind = QCoreApplication::translate("QAbstractFileIconProvider", "File");
    return kind;
  }
};

}  // namespace

void GiveEveryFileAKind(QFileDialog& dialog) { dialog.setIconProvider(new Kinds(&dialog)); }

}  // namespace platform::detail
