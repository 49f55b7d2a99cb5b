/*
 * Checks how mounts become user volumes, first from a fixed mountinfo text and then against the
 * running system. The second test needs the right to mount, and skips its later part without it.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <string>

#include "platform/VolumeInfo.h"
#include "support/TestEnvironment.h"

using namespace platform;

TEST(VolumeInfo, ListsUserVolumesRootFirst) {
  auto table = ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:5 / /proc rw - proc proc rw\n"
      "3 1 8:17 / /run/media/me/Stick rw - vfat /dev/sdb1 rw\n"
      "4 1 0:40 / /mnt/share ro - nfs4 server:/export ro\n"
      "5 1 0:41 / /mnt/share rw - nfs4 server:/other rw\n"
      "6 1 0:6 / /sys rw - sysfs sysfs rw\n");
  auto vols = VolumeInfo::FromTable(table);
  // Of six rows, proc and sysfs are left out and one of the two mounts on /mnt/share is hidden,
  // which leaves three.
  ASSERT_EQ(vols.size(), 3u);
  EXPECT_EQ(vols[0].MountPoint, "/");
  EXPECT_EQ(vols[1].Name, "Stick");
  EXPECT_EQ(vols[2].Device, "server:/other");  // the later mount hides the earlier one
  EXPECT_TRUE(vols[2].Network);
}

TEST(VolumeInfo, SizesSameVolumeAndUnmountOfAMountedTmpfs) {
  int64_t freeBytes = 0, total = 0;
  ASSERT_TRUE(VolumeInfo::Sizes("/", freeBytes, total));
  EXPECT_GT(total, 0);
  EXPECT_LE(freeBytes, total);
  EXPECT_FALSE(VolumeInfo::Sizes("/no/such/place", freeBytes, total));

  // Making every mount private keeps the tmpfs below from spreading to the system's own namespace.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no private mount namespace here (needs CAP_SYS_ADMIN)";
  std::string dir = testsupport::MakeTempDir("vol");
  ASSERT_EQ(::mount("tallowfen-vol", dir.c_str(), "tmpfs", 0, "size=1m"), 0);
  EXPECT_FALSE(VolumeInfo::SameVolume(dir, testsupport::TestRoot()));
  // The file x does not exist; the path still resolves to the mount that encloses it.
  EXPECT_EQ(VolumeInfo::Of(dir + "/x").MountPoint, dir);
  EXPECT_FALSE(VolumeInfo::IsEjectable(dir));
  std::string error;
  EXPECT_TRUE(VolumeInfo::Unmount(dir, false, &error)) << error;
  // Once unmounted, the folder is again a plain one on the volume of the test root, and a second
  // unmount must fail.
  EXPECT_TRUE(VolumeInfo::SameVolume(dir, testsupport::TestRoot()));
  EXPECT_FALSE(VolumeInfo::Unmount(dir, false, &error));
}
