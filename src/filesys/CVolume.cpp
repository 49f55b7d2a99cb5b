#include "filesys/CVolume.h"

#include "core/Guard.h"
#include "core/ScriptBridge.h"
#include "platform/Text.h"

CVolume::CVolume(const platform::FolderItem& volume) {
  Guarded("CVolume:Constructor", [&] {
    item = volume;
    // Asked by the mount point, which names the device behind it; a volume's name
    // may be shared by two volumes.
    IsEjectableVolume = platform::TextEquals(IsEjectable(item.Path()), "true");
  });
}
