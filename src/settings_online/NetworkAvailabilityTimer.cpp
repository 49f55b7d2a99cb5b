#include "settings_online/NetworkAvailabilityTimer.h"

NetworkAvailabilityTimer::NetworkAvailabilityTimer(bool quitWhenDone, verswin* owner)
    : QuitWhenDone(quitWhenDone), Owner(owner) {
  Period = 500;
  Mode = ModeMultiple;
}

void NetworkAvailabilityTimer::Event_Action() {
  if (++Ticks >= 6) Mode = ModeOff;
}
