#pragma once
// A notice in the desktop's notification area (org.freedesktop.Notifications), the
// way a program asks for the user's attention while it is in the background. The notice
// is withdrawn when the object goes.
#include <cstdint>
#include <string>

namespace platform {

class DesktopNotification {
 public:
  DesktopNotification() = default;
  ~DesktopNotification() { Withdraw(); }
  DesktopNotification(const DesktopNotification&) = delete;
  DesktopNotification& operator=(const DesktopNotification&) = delete;

  // Shows the notice; false when no notification service answers.
  bool Show(const std::string& summary, const std::string& body, const std::string& iconName = {});
  void Withdraw();
  bool Shown() const { return id_ != 0; }

 private:
  uint32_t id_ = 0;
};

}  // namespace platform
