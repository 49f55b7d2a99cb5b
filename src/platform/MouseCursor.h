#pragma once
// The application-wide mouse cursor. Setting one shows it over every window of the
// program until it is set to Arrow (or None) again. There is no automatic busy cursor
// here, so switching it off or on changes nothing.
namespace platform {

enum class MouseCursor { None, Arrow, Watch, IBeam, PointingHand, Cross, SplitterHorizontal,
                         SplitterVertical };

void SetMouseCursor(MouseCursor cursor);
MouseCursor CurrentMouseCursor();
void SetAutomaticBusyCursor(bool on);

}  // namespace platform
