/*
 * Checks which mounts count as network volumes, what a CVolume keeps of a folder, and how an eject
 * button is bound to a volume and ejects it. The network tests pass in mount tables built by hand,
 * so the machine's own mounts do not decide the result. The button tests use a subclass whose
 * system answers are plain fields: a test sets the answers, binds a volume, calls Eject and then
 * reads the count and path of the unmounts. The answers have to be set before the binding, because
 * they decide whether it takes hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FilesysTestSupport.h"
#include "filesys/CVolume.h"
#include "filesys/EjecterButton.h"
#include "filesys/FileManager.h"
#include "platform/FolderItem.h"
#include "platform/MountTable.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"

using platform::FolderItem;

namespace {

// An eject button whose system answers are the test's.
class ScriptedEjecter : public EjecterButton {
 public:
  using EjecterButton::EjecterButton;
  std::string answer = "false";
  bool network = false;
  bool unmountWorks = false;
  // Counts attempts, failed ones included, so a test can tell a refused Eject from one that
  // reached the system and failed.
  int unmounts = 0;
  std::string unmounted;

 private:
  std::string AskEjectable(const FolderItem&) override { return answer; }
  bool IsNetwork(const FolderItem&) override { return network; }
  // The error text is written on failure alone, and the pointer must not be null then.
  bool UnmountVolume(const FolderItem& v, std::string* error) override {
    ++unmounts;
    unmounted = v.Path();
    if (!unmountWorks) *error = "busy";
    return unmountWorks;
  }
};

platform::MountEntry Mount(const std::string& point, const std::string& type) {
  platform::MountEntry m;
  m.MountPoint = point;
  m.FsType = type;
  m.Source = "src";
  return m;
}

}  // namespace

TEST(FileManager, NetworkVolumeByFileSystemType) {
  for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "sshfs", "davfs", "9p", "afs", "ceph",
                           "glusterfs"}) {
    std::vector<platform::MountEntry> table{Mount("/", "ext4"), Mount("/mnt/share", type)};
    EXPECT_TRUE(FileManager::IsNetworkVolume(FolderItem("/mnt/share"), table)) << type;
    EXPECT_TRUE(FileManager::IsNetworkVolume(FolderItem("/mnt/share/deeper/file"), table)) << type;
    // This path lies under "/" alone, so the ext4 entry decides. A share elsewhere in the table
    // must not colour it.
    EXPECT_FALSE(FileManager::IsNetworkVolume(FolderItem("/mnt/other"), table)) << type;
  }
  // Plain "fuse" is local although "fuse.sshfs" above is a network type, so the prefix by itself
  // must not decide.
  for (const char* type : {"ext4", "btrfs", "vfat", "tmpfs", "fuse", "overlay"}) {
    std::vector<platform::MountEntry> table{Mount("/", "ext4"), Mount("/media/x", type)};
    EXPECT_FALSE(FileManager::IsNetworkVolume(FolderItem("/media/x"), table)) << type;
  }
  EXPECT_FALSE(FileManager::IsNetworkVolume(FolderItem()));
  // With an empty table no mount holds the path, and the answer is false.
  EXPECT_FALSE(FileManager::IsNetworkVolume(FolderItem("/"), {}));
}

TEST(CVolume, KeepsTheVolumeAndAsksOnce) {
  FolderItem root(testsupport::MakeTempDir("vol"));
  CVolume v(root);
  EXPECT_EQ(v.item, root);
  // A test folder is no mount point, so no drive stands behind it.
  EXPECT_FALSE(v.IsEjectableVolume);
}

TEST(EjecterButton, BindingTable) {
  platform::Window w;
  auto* b = w.Add<ScriptedEjecter>("Eject", 0, 0, 80, 20);
  FolderItem usb(testsupport::MakeTempDir("usb")), disk(testsupport::MakeTempDir("disk"));

  // The text is compared without regard to case, and either "true" or a network volume is enough:
  // "false" with network set still enables. An empty answer counts as no.
  struct Case {
    const char* answer;
    bool network, enabled;
  } cases[] = {{"true", false, true}, {"TRUE", false, true}, {"True", true, true},
               {"false", true, true}, {"false", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    b->answer = c.answer;
    b->network = c.network;
    b->Volume(usb);
    EXPECT_EQ(b->Enabled(), c.enabled) << c.answer << c.network;
    // A volume that fails the question is not kept, so the getter gives a nil item for it.
    EXPECT_EQ(b->Volume(), c.enabled ? usb : FolderItem()) << c.answer << c.network;
  }

  // Nil disables and keeps the binding; a failing volume clears it.
  b->answer = "true";
  b->Volume(usb);
  b->Volume(FolderItem());
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(b->Volume(), usb);
  b->Volume(usb);
  b->answer = "false";
  b->Volume(disk);
  EXPECT_FALSE(b->Enabled());
  EXPECT_TRUE(b->Volume().IsNil());
  b->Eject();
  EXPECT_EQ(b->unmounts, 0) << "the volume bound earlier must not be unmounted";
  w.Close();
}

TEST(EjecterButton, EjectActsOnlyOnTheBoundVolumeWhileEnabled) {
  platform::Window w;
  auto* b = w.Add<ScriptedEjecter>("Eject", 0, 0, 80, 20);
  const std::string dir = testsupport::MakeTempDir("Backup");
  FolderItem usb(dir);

  b->Eject();  // nothing bound
  EXPECT_EQ(b->unmounts, 0);

  b->answer = "true";
  b->Volume(usb);
  // The binding stays while the button is disabled, so this shows that Eject looks at the enabled
  // state as well.
  b->SetEnabled(false);
  b->Eject();
  EXPECT_EQ(b->unmounts, 0);
  b->SetEnabled(true);

  b->unmountWorks = true;
  b->Eject();
  EXPECT_EQ(b->unmounts, 1);
  EXPECT_EQ(b->unmounted, dir);

  b->unmountWorks = false;
  auto text = std::make_shared<std::string>();
  // The timer has to run before Eject, because the message box blocks inside that call until the
  // timer closes it.
  auto timer = filesystest::CaptureNextMessage(text);
  b->Eject();
  EXPECT_EQ(*text, "Couldn't eject the disk \"" + usb.DisplayName() + ".\"");
  EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(b->Volume(), usb);

  // A volume that has gone away is left alone, silently.
  std::filesystem::remove(dir);
  b->Eject();
  // One success and one failure make two; the call after the folder was removed never got as far
  // as unmounting.
  EXPECT_EQ(b->unmounts, 2);
  w.Close();
}
