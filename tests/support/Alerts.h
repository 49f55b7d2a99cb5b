#pragma once
// Answers every alert (any modal window) that comes up while it lives: pushes the button
// with the given caption, or, with none given or no such button, closes the window. It
// counts them and keeps the texts they showed, so a test can check what the user was
// told. Tests that bring up alerts they do not drive themselves keep one of these for
// their whole length, so that no alert is left waiting and the test never hangs.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <string>
#include <vector>

namespace testsupport {

class AlertAnswerer {
 public:
  explicit AlertAnswerer(std::string buttonCaption = {});
  ~AlertAnswerer();
  AlertAnswerer(const AlertAnswerer&) = delete;
  AlertAnswerer& operator=(const AlertAnswerer&) = delete;

  int Shown() const { return static_cast<int>(texts_.size()); }
  // Each alert's texts (its labels' texts joined by line ends), in the order they came.
  const std::vector<std::string>& Texts() const { return texts_; }
  // Whether any alert's texts held `part`.
  bool Said(const std::string& part) const;

 private:
  std::string caption_;
  std::vector<std::string> texts_;
  QTimer timer_;
  QPointer<QWidget> last_;  // answered already; it may take a moment to go away
};

// Accepts every message box that comes up and keeps its text, for as long as it lives;
// other modal windows are left to the test.
class MessageBoxAccepter {
 public:
  MessageBoxAccepter();
  MessageBoxAccepter(const MessageBoxAccepter&) = delete;
  MessageBoxAccepter& operator=(const MessageBoxAccepter&) = delete;

  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

}  // namespace testsupport
