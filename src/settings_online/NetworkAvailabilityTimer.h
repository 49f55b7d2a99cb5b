#pragma once
// The online probe that comes before every version request: it ticks every 500 ms and
// gives up silently at the sixth tick.
// Not built yet: asking the maker's server, and the version request that follows an answer.
#include <cstdint>

#include "platform/Timer.h"

class verswin;

class NetworkAvailabilityTimer : public platform::Timer {
 public:
  // `quitWhenDone`: quit the application once the check is over; `owner`: the
  // version-check window that asked, or none for a check in the background.
  NetworkAvailabilityTimer(bool quitWhenDone, verswin* owner);

  bool QuitWhenDone;
  verswin* Owner;
  int32_t Ticks = 0;

 protected:
  void Event_Action() override;
};
