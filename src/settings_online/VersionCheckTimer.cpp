/*
 * Waits once, then creates the version request for the owner window and sends it, provided
 * VersionCheck reports a connection at that moment.
 */
#include "settings_online/VersionCheckTimer.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "settings_online/MakerServer.h"
#include "settings_online/VersSocket.h"
#include "settings_online/VersionCheck.h"
#include "settings_online/verswin.h"

VersionCheckTimer::VersionCheckTimer(platform::WindowWeakRef<class verswin> ownerWindow) : owner(ownerWindow) {
  const auto& times = MakerServer::Times();
  Period = owner.Get() ? times.requestDelayOwner : times.requestDelayNoOwner;
  Mode = ModeSingle;
}

VersionCheckTimer::~VersionCheckTimer() = default;

void VersionCheckTimer::Event_Action() {
  Reported("VersionCheckTimer.Action", [this] {
    if (!VersionCheck()->HasNetworkConnection) return;
    // VersSocket derives from enable_shared_from_this, so it has to be owned by a shared_ptr.
    sock = std::make_shared<VersSocket>(owner);
    sock->CheckVersion();
  });
}
