#pragma once
// Fires once, a moment after the online probe found the server, and starts the version
// request. Holding it keeps the request alive; dropping it ends the request.
#include <memory>

#include "platform/Timer.h"
#include "platform/WindowWeakRef.h"

class verswin;
class VersSocket;

class VersionCheckTimer : public platform::Timer {
 public:
  // 1 s after the probe for a check the user asked for, 5 s for an automatic one.
  explicit VersionCheckTimer(platform::WindowWeakRef<class verswin> owner);
  ~VersionCheckTimer() override;

  platform::WindowWeakRef<class verswin> owner;
  // The request, once started.
  VersSocket* Request() const { return sock.get(); }

  void Event_Action() override;

 private:
  std::shared_ptr<VersSocket> sock;
};
