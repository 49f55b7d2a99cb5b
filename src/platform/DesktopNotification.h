#pragma once
// A notice in the desktop's notification area (org.freedesktop.Notifications), the
// way a program asks for the user's attention while it is in the background. The notice
// is withdrawn when the object goes. The service is called without waiting for it: the
// notice's number arrives later, and a withdrawal asked for before then is carried out
// when it does.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DesktopNotification {
 public:
  DesktopNotification();
  ~DesktopNotification();
  DesktopNotification(const DesktopNotification&) = delete;
  DesktopNotification& operator=(const DesktopNotification&) = delete;

  // Sends the notice; false when there is no session bus to send it on.
  bool Show(const std::string& summary, const std::string& body, const std::string& iconName = {});
  void Withdraw();
  // Whether the service has confirmed the notice and it has not been withdrawn.
  bool Shown() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
