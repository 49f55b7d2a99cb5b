#pragma once
// One volume as the browser lists it in its volume pop-up and its Computer view: the
// volume's top folder and whether its drive can be ejected.
#include "platform/FolderItem.h"

class CVolume {
 public:
  // Asks once, now, whether the drive behind the volume mounted at `volume` can be
  // ejected.
  explicit CVolume(const platform::FolderItem& volume);

  platform::FolderItem item;
  bool IsEjectableVolume = false;
};
