/*
 * Finds out whether the server can be reached and, if so, sets the shared HasNetworkConnection
 * flag and starts the timer for the version request. The first tick starts the fetch and later
 * ticks look at its result. Either ending turns this timer off and drops the stream.
 */
#include "settings_online/NetworkAvailabilityTimer.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "settings_online/MakerServer.h"
#include "settings_online/VersionCheck.h"
#include "settings_online/VersionCheckTimer.h"
#include "settings_online/isOnlineStream.h"
#include "settings_online/verswin.h"

NetworkAvailabilityTimer::NetworkAvailabilityTimer(bool quitWhenDone, class verswin* owner)
    : QuitWhenDone(quitWhenDone), ownerWin(owner) {
  Guarded("NetworkAvailabilityTimer.Constructor", [this] {
    Period = MakerServer::Times().probeTick;
    Mode = ModeMultiple;
  });
}

NetworkAvailabilityTimer::~NetworkAvailabilityTimer() = default;

void NetworkAvailabilityTimer::Event_Action() {
  Guarded("NetworkAvailabilityTimer.Action", [this] {
    const auto& times = MakerServer::Times();
    if (!checker) {
      checker = std::make_unique<isOnlineStream>();
      // The stream may live until the give-up tick, no longer.
      checker->FetchUrl(MakerServer::Url("/"), times.probeTick * times.probeTicks);
    }
    ++CheckCount;
    // With six ticks of 500 ms, ticks one to five look at the result and the sixth gives up before
    // looking. The fetch starts at tick one, so an answer has about two seconds to count.
    if (CheckCount >= times.probeTicks) {
      checker.reset();
      Mode = ModeOff;
      return;
    }
    if (checker->isOnlineResult == isOnlineStream::kOnline) {
      VersionCheck()->HasNetworkConnection = true;
      Mode = ModeOff;
      checker.reset();
      VersionChecker = std::make_shared<VersionCheckTimer>(ownerWin);
    }
  });
}
