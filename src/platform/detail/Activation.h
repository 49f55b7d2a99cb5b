#pragma once
// Asking the window manager to make one of our windows active, in the form that a window
// manager which prevents focus stealing grants. Qt asks with the time of whatever X event
// it handled last and always as the application itself; it never sees the hot key's press
// (a grab on the root window). Here the request carries the time of the user's last key
// or button press that reached us, the hot key's included (source 1, an application
// acting on its user's input), or, while a second start's request is handled, says that
// it comes from the user through another program (source 2). X11 only; elsewhere Qt's own
// activation is all there is.
#include <cstdint>
#include <string>

class QWidget;

namespace platform::detail {

// Starts noting the times of key and button presses, and making a window that the keys
// come back to active also where Qt misses it; the application object does this.
void WatchUserInput();
// The hot key's own press, which Qt does not see.
void NoteUserInput(uint32_t xTime);

// Asks for the top-level `window` (shown) to be made active.
void RequestActivation(QWidget* window);

// While one lives, activation requests are made for the user by another program (a
// second start asking for the launcher). That program's Wayland activation token, when it
// had one, is offered to Qt for the activations meanwhile (Qt's Wayland platform reads it
// from XDG_ACTIVATION_TOKEN); one left unused goes with the scope.
class ForAnotherProgram {
 public:
  explicit ForAnotherProgram(const std::string& activationToken = {});
  ~ForAnotherProgram();
  ForAnotherProgram(const ForAnotherProgram&) = delete;
  ForAnotherProgram& operator=(const ForAnotherProgram&) = delete;

 private:
  bool outer_;
  std::string token_;
};

// The activation token this process was started with, kept from before Qt starts.
void KeepLaunchActivationToken();
std::string LaunchActivationToken();

}  // namespace platform::detail
