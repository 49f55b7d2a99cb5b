#pragma once
// Small helpers shared by the file-service tests.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <string>

namespace filesystest {

// Once a message box comes up, keeps its text in `*text` and closes it. Returns the
// polling timer, which stops itself; the test deletes it after the call that shows the box.
inline std::unique_ptr<QTimer> CaptureNextMessage(std::shared_ptr<std::string> text) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(10);
  QTimer* raw = timer.get();
  QObject::connect(raw, &QTimer::timeout, [text, raw] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *text = box->text().toStdString();
      raw->stop();
      box->accept();
    }
  });
  timer->start();
  return timer;
}

}  // namespace filesystest
