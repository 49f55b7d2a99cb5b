#pragma once
// The program's own small pictures: row icons and masks of the launcher, the bug report's
// logo, the calendar button and the browser's action button. Each is drawn on its first
// call and the same picture object is given out for the rest of the run; the launcher
// tells a missing entry's row by comparing its picture with missingicon as an object.
// GUI thread only.
#include "platform/Picture.h"
#include "platform/Ref.h"

platform::Ref<platform::Picture> iicon();
platform::Ref<platform::Picture> imask();
platform::Ref<platform::Picture> missingicon();
platform::Ref<platform::Picture> missingmask();
platform::Ref<platform::Picture> SetIcon();
platform::Ref<platform::Picture> CVTlogo();
platform::Ref<platform::Picture> CalendarPic();
platform::Ref<platform::Picture> Widget();

// A new splash picture, 450 by 410, drawn at every call.
platform::Ref<platform::Picture> DrawSplashArt();
