#include "filesys/EjecterButton.h"

#include "core/Guard.h"
#include "core/ScriptBridge.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/FileManager.h"
#include "platform/Text.h"
#include "platform/VolumeInfo.h"

using platform::FolderItem;

std::string EjecterButton::AskEjectable(const FolderItem& volume) { return IsEjectable(volume.Path()); }

bool EjecterButton::IsNetwork(const FolderItem& volume) { return FileManager::IsNetworkVolume(volume); }

bool EjecterButton::UnmountVolume(const FolderItem& volume, std::string* error) {
  return platform::VolumeInfo::Unmount(volume.Path(), true, error);
}

void EjecterButton::Eject() {
  Reported("EjecterButton:Eject", [&] {
    // Only the volume now shown and passed as unmountable: a stale binding must never
    // unmount a volume the user no longer looks at.
    if (!Enabled() || EjectableVolume.IsNil() || !EjectableVolume.Exists()) return;
    std::string error;
    if (UnmountVolume(EjectableVolume, &error)) return;
    // The name the volume pop-up shows: the volume's label where it has one.
    const platform::Volume shown = platform::VolumeInfo::Of(EjectableVolume.Path());
    std::string name = shown.MountPoint == EjectableVolume.Path() ? shown.Name : std::string();
    if (name.empty()) name = EjectableVolume.DisplayName();
    TLFAlertAskConfirmMethods::myAlert("Couldn't eject the disk \"" + name + ".\"", true);
  });
}

FolderItem EjecterButton::Volume() {
  FolderItem result;
  Reported("EjecterButton:Volume (Get)", [&] { result = EjectableVolume; });
  return result;
}

void EjecterButton::Volume(const FolderItem& volume) {
  Reported("EjecterButton:Volume (Set)", [&] {
    if (volume.IsNil()) {
      SetEnabled(false);
      return;
    }
    bool ok = platform::TextEquals(AskEjectable(volume), "true");
    if (!ok) ok = IsNetwork(volume);
    // A volume that fails clears the binding, so that Eject can never reach a volume
    // bound earlier while another one is shown.
    EjectableVolume = ok ? volume : FolderItem();
    SetEnabled(ok);
  });
}
