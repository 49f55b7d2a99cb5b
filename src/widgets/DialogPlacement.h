#pragma once
// Where a question window goes when it is shown: centred over its parent window, else
// over the window in front, so that it appears where the user is looking; on the main
// screen when there is neither.
#include "platform/Window.h"

void PlaceOverFrontWindow(platform::Window& dialog);
