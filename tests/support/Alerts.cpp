/*
 * Two polling timers answer modal windows from inside the event loop those windows run, so a test
 * blocked in a modal call can go on. AlertAnswerer records a window's label texts before it clicks
 * or closes, since the window may be gone afterwards.
 */
#include "support/Alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

namespace testsupport {

AlertAnswerer::AlertAnswerer(std::string buttonCaption) : caption_(std::move(buttonCaption)) {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    // The window answered last is skipped while it is still going away, so one alert is not
    // recorded twice; last_ turns null once that window is destroyed.
    if (!modal || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    std::string text;
    for (QLabel* label : modal->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      if (!text.empty()) text += "\n";
      text += label->text().toStdString();
    }
    texts_.push_back(text);
    if (!caption_.empty()) {
      const QString wanted = QString::fromStdString(caption_);
      for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
        // The ampersand marking a shortcut key is dropped, so "&Save" matches the caption "Save".
        if (b->text().remove(QLatin1Char('&')) == wanted) {
          b->click();
          return;
        }
      }
    }
    modal->close();
  });
  timer_.start();
}

AlertAnswerer::~AlertAnswerer() { timer_.stop(); }

MessageBoxAccepter::MessageBoxAccepter() {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts.push_back(box->text().toStdString());
      box->accept();
    }
  });
  timer_.start();
}

bool AlertAnswerer::Said(const std::string& part) const {
  for (const std::string& t : texts_)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace testsupport
