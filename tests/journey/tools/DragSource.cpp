// Another program on the journeys' desktop that things are dragged from, as a user drags
// files from a file manager or a link from a web browser: a small window which, pressed,
// starts a drag that offers what its command line names.
//
//   journey_dragsource TITLE [--link URL] [FILE...]
//
// The files go as text/uri-list (file: URLs), a link as text/uri-list and text/plain, as
// web browsers offer links. The window keeps to the screen's lower left, clear of the
// program's windows, and stays until it is ended.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

namespace {

class Source : public QLabel {
 public:
  Source(QString title, QList<QUrl> urls, QString text) : urls_(std::move(urls)), text_(std::move(text)) {
    setWindowTitle(title);
    setText(title);
    setAlignment(Qt::AlignCenter);
    resize(180, 100);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // The drag starts at the press: the pointer's way to the target is all drag.
    auto* mime = new QMimeData;
    mime->setUrls(urls_);
    if (!text_.isEmpty()) mime->setText(text_);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
  }

 private:
  QList<QUrl> urls_;
  QString text_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return 2;
  const QString title = args.takeFirst();
  QList<QUrl> urls;
  QString text;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    if (arg == QLatin1String("--link") && !args.isEmpty()) {
      text = args.takeFirst();
      urls.append(QUrl(text));
    } else {
      urls.append(QUrl::fromLocalFile(arg));
    }
  }
  Source source(title, urls, text);
  const QRect screen = app.primaryScreen()->geometry();
  source.move(screen.left() + 10, screen.bottom() - 160);
  source.show();
  return app.exec();
}
