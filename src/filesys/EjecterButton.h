#pragma once
// The push button that unmounts the volume bound to it. Binding a volume enables the
// button when that volume can be unmounted by the user (its drive is ejectable, or it
// is served over the network); any other volume clears the binding and disables it.
#include <string>

#include "platform/FolderItem.h"
#include "platform/PushButton.h"

class EjecterButton : public platform::PushButton {
 public:
  using platform::PushButton::PushButton;

  // Unmounts the bound volume; tells the user when that fails. Nothing happens while
  // the button is disabled, with no volume bound, or when the volume has gone.
  virtual void Eject();
  // The bound volume; nil when none is.
  virtual platform::FolderItem Volume();
  // Binds `volume` when it passes the test; nil only disables the button.
  virtual void Volume(const platform::FolderItem& volume);

 protected:
  platform::FolderItem EjectableVolume;

 private:
  friend struct EjecterButtonTestPeer;
  // The answer "true" or "false": whether the drive behind the mount point can be
  // ejected. This and the two below are seams for tests.
  virtual std::string AskEjectable(const platform::FolderItem& volume);
  virtual bool IsNetwork(const platform::FolderItem& volume);
  // Unmounts; false with `error` set when the volume stays mounted.
  virtual bool UnmountVolume(const platform::FolderItem& volume, std::string* error);
};
