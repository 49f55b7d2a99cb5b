#pragma once
// A user's steps through windows that run modally. The test starts the script and then
// gives the first real input (a click, a key) that opens a modal window; it waits inside
// that window's modal run while the script, polled from the event loop, takes each step
// once its window is up: the step's `ready` holds, and then `act` sends real input to it.
// When a step's window never comes, the test fails, naming the step, and the script
// takes every modal window and file panel still up down, so that the waiting test goes on.
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace platform {
class Window;
}

namespace testsupport {

class InputScript {
 public:
  InputScript();
  ~InputScript();
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  InputScript& Then(std::string what, std::function<bool()> ready, std::function<void()> act);
  // Starts polling; each step has `timeoutMs` (scaled) to become ready.
  void Start(int timeoutMs = 10000);
  // Whether every step was taken.
  bool Done() const;

 private:
  void Tick();
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool unwinding_ = false;
  int timeoutMs_ = 0;
  qint64 stepStart_ = 0;
  std::unique_ptr<QTimer> timer_;
};

// The file panel that is up and active (the front window), nullptr when there is none.
QFileDialog* ActivePanel();
// The names the panel's file list shows in the folder it is in.
std::set<std::string> ShownInPanel(QFileDialog& panel);
// Clicks into the panel's name field, types `text` there key by key and presses Return.
void TypeIntoPanel(QFileDialog& panel, const std::string& text);
// Whether `w` is the active window and the one the modal stack puts in front.
bool ActiveAndInFront(const QWidget* w);
// The window of class W when it is active and in front, else nullptr.
template <class W>
W* FrontWindowOf();

platform::Window* FrontPlatformWindow();

template <class W>
W* FrontWindowOf() {
  return dynamic_cast<W*>(FrontPlatformWindow());
}

}  // namespace testsupport
