/*
 * Turns a drag of local files over a Qt widget into two callbacks. AcceptFileDrops hangs a
 * DropFilter on the control's widget; for drag events the filter takes the text/uri-list from the
 * mime data, has LocalPathsOfUriList parse it and asks the accept callback about the first path.
 * The drop itself repeats that test before the drop callback gets the paths. Both callbacks run
 * through Dispatch.
 */
#include "platform/FolderDrop.h"

#include <QByteArray>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <utility>

#include "platform/Control.h"
#include "platform/Dispatch.h"

namespace platform {

namespace {

std::vector<std::string> LocalPaths(const QMimeData* mime) {
  if (!mime || !mime->hasFormat(QStringLiteral("text/uri-list"))) return {};
  return LocalPathsOfUriList(mime->data(QStringLiteral("text/uri-list")).toStdString());
}

class DropFilter : public QObject {
 public:
  DropFilter(QObject* parent, std::function<bool(const std::string&)> accept,
             std::function<void(const std::vector<std::string>&)> drop)
      : QObject(parent), accept_(std::move(accept)), drop_(std::move(drop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves both
        // cases.
        auto* e = static_cast<QDropEvent*>(event);
        if (Acceptable(LocalPaths(e->mimeData()))) e->acceptProposedAction();
        else e->ignore();
        // Returning true ends the event here even when the drag was refused, so the widget's own
        // handlers do not see it.
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        std::vector<std::string> paths = LocalPaths(e->mimeData());
        if (!Acceptable(paths)) {
          e->ignore();
          return true;
        }
        e->acceptProposedAction();
        Dispatch([&] { drop_(paths); });
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  bool Acceptable(const std::vector<std::string>& paths) const {
    if (paths.empty()) return false;
    bool ok = false;
    // The lambda writes to the local `ok`, so this relies on Dispatch having run it before
    // returning. An empty `accept_` takes any drag with at least one local path.
    Dispatch([&] { ok = !accept_ || accept_(paths.front()); });
    return ok;
  }

  std::function<bool(const std::string&)> accept_;
  std::function<void(const std::vector<std::string>&)> drop_;
};

}  // namespace

std::vector<std::string> LocalPathsOfUriList(const std::string& uriList) {
  std::vector<std::string> paths;
  size_t from = 0;
  while (from <= uriList.size()) {
    // Either character ends a line, so CRLF leaves an empty line in between, which is skipped
    // below.
    size_t end = uriList.find_first_of("\r\n", from);
    if (end == std::string::npos) end = uriList.size();
    const std::string line = uriList.substr(from, end - from);
    from = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(line), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) continue;
    // The path's own bytes: decoding the escapes by hand keeps names that are no UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // An escaped %00 would cut the path short in any C call, so such a URL is dropped.
    if (bytes.isEmpty() || bytes.front() != '/' || bytes.contains('\0')) continue;
    paths.push_back(bytes.toStdString());
  }
  return paths;
}

void AcceptFileDrops(Control& control, std::function<bool(const std::string& firstPath)> accept,
                     std::function<void(const std::vector<std::string>& paths)> drop) {
  QWidget* w = control.Widget();
  if (!w) return;
  w->setAcceptDrops(true);
  // The widget is the filter's parent, so Qt deletes the filter along with it.
  w->installEventFilter(new DropFilter(w, std::move(accept), std::move(drop)));
}

}  // namespace platform
