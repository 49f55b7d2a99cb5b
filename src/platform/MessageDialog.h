#pragma once
// The framework's simple message box: a message shown modally with the platform's own
// title ("Tallowfen"), icon and OK button.
#include <string>

namespace platform {

class MessageDialog {
 public:
  std::string Message;
  // Shows the box modal to the whole application; returns when it has been closed.
  void ShowModal();
};

}  // namespace platform
