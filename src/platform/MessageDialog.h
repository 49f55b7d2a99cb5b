#pragma once
// The framework's simple message box: a message shown modally with the platform's own
// title ("Tallowfen"), icon and OK button.
#include <string>

namespace platform {

class MessageDialog {
 public:
  std::string Message;
  // Shows the box modal to the whole application; returns when it has been closed. A
  // quit closes a box that waits, and once the application is quitting none is shown.
  void ShowModal();
};

}  // namespace platform
