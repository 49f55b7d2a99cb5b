#pragma once
// The online probe that comes before every version request. Every 500 ms it looks at its
// GET of the maker's server root; as soon as the server has answered, the machine counts
// as online and the version request follows through a VersionCheckTimer. At the sixth
// tick it gives up without a word. Dropping the probe ends its request and anything it
// started.
#include <cstdint>
#include <memory>

#include "platform/Timer.h"
#include "platform/WindowWeakRef.h"

class verswin;
class isOnlineStream;
class VersionCheckTimer;

class NetworkAvailabilityTimer : public platform::Timer {
 public:
  // `quitWhenDone`: kept for the callers' sake, nothing quits; `owner`: the Version Check
  // window that asked, or none for a check in the background.
  NetworkAvailabilityTimer(bool quitWhenDone, class verswin* owner);
  ~NetworkAvailabilityTimer() override;

  bool QuitWhenDone;
  // Reached only while it is open: an outcome never goes to a closed window.
  platform::WindowWeakRef<class verswin> ownerWin;

  // Whether the probe is still looking.
  bool Probing() const { return Mode != ModeOff; }
  // The request timer made once the server answered; null before.
  VersionCheckTimer* RequestTimer() const { return VersionChecker.get(); }

  // The probe tick (public so that tests can tick it).
  void Event_Action() override;

 private:
  std::unique_ptr<isOnlineStream> checker;
  int32_t CheckCount = 0;
  std::shared_ptr<VersionCheckTimer> VersionChecker;
};
