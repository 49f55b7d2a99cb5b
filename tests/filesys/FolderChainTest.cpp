#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filesys/CFolder.h"
#include "platform/FolderItem.h"
#include "platform/MountTable.h"
#include "support/TestEnvironment.h"

using platform::FolderItem;

struct CFolderTestPeer {
  static FolderItem Item(CFolder& level) { return level.Item; }
};

namespace {
// The number of folders between `path` and the root of the mount holding it.
int32_t DepthBelowMount(const std::string& path) {
  const std::string mount = platform::MountOf(path, platform::ReadMountTable()).MountPoint;
  std::string rest = path.substr(mount == "/" ? 0 : mount.size());
  int32_t n = 0;
  for (char c : rest) n += c == '/';
  return n;
}
}  // namespace

TEST(CFolder, NewChainAndAppendedLevels) {
  FolderItem a(testsupport::MakeTempDir("a")), b(testsupport::MakeTempDir("b"));
  CFolder chain(a);
  EXPECT_EQ(chain.GetDeepestDepth(), 0);
  EXPECT_EQ(chain.GetNthHilite(0), 0);
  EXPECT_EQ(chain.GetNthHilite(1), -1);
  EXPECT_EQ(chain.GetNthHilite(-1), -1);
  EXPECT_EQ(chain.GetHilite(), 0);
  EXPECT_TRUE(chain.GetNextFolder().IsNil());

  chain.SetNextFolder(a, 4);
  chain.SetNextFolder(b, 7);
  EXPECT_EQ(chain.GetDeepestDepth(), 2);
  EXPECT_EQ(chain.GetNthHilite(0), 4);
  EXPECT_EQ(chain.GetNthHilite(1), 7);
  EXPECT_EQ(chain.GetNthHilite(2), 0);
  CFolder* second = chain.GetNthCFolder(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CFolderTestPeer::Item(*second), b);
  ASSERT_NE(second->Parent, nullptr);
  EXPECT_EQ(CFolderTestPeer::Item(*second->Parent), a);
  EXPECT_EQ(second->Parent->Parent, &chain);
  EXPECT_EQ(chain.GetNthCFolder(3), nullptr);
  // Walking back from the deepest level works too.
  EXPECT_EQ(second->GetNthCFolder(0), &chain);
  // Going up one level finds the row the user came from.
  EXPECT_EQ(chain.GetNthHilite(chain.GetDeepestDepth() - 1), 7);
}

TEST(CFolder, TerminateCutsAtTheNearestEnd) {
  FolderItem a(testsupport::MakeTempDir("t"));
  CFolder chain(a);
  for (int row : {3, 5, 9}) chain.SetNextFolder(a, row);
  chain.Terminate(5);
  EXPECT_EQ(chain.GetDeepestDepth(), 3);
  chain.Terminate(1);
  EXPECT_EQ(chain.GetDeepestDepth(), 1);
  EXPECT_EQ(chain.GetNthHilite(1), 5);  // kept until the next SetNextFolder
  chain.SetNextFolder(a, 8);
  EXPECT_EQ(chain.GetNthHilite(1), 8);
  chain.Terminate(-1);
  EXPECT_EQ(chain.GetDeepestDepth(), 0);
  EXPECT_EQ(chain.GetNthHilite(0), 3);
  // Terminate on a later level walks back through the parents.
  chain.SetNextFolder(a, 1);
  chain.SetNextFolder(a, 2);
  chain.GetNthCFolder(2)->Terminate(0);
  EXPECT_EQ(chain.GetDeepestDepth(), 0);
}

TEST(CFolder, ChainFromFolderWalksTheRealParents) {
  // A name with ":" in it is one folder, not two.
  const std::string root = testsupport::MakeTempDir("walk");
  const std::string deep = root + "/one:two/thr\xff" "ee/four";
  std::filesystem::create_directories(deep);
  const int32_t below = DepthBelowMount(deep);
  ASSERT_GT(below, 3);

  CFolder chain{FolderItem(root)};
  chain.SetChainFromFolderItem(FolderItem(deep));
  EXPECT_EQ(chain.GetDeepestDepth(), below);
  for (int32_t d = 0; d < below; ++d) EXPECT_EQ(chain.GetNthHilite(d), 0) << d;
  // The levels hold the folders from the top of the volume down to the folder.
  EXPECT_EQ(CFolderTestPeer::Item(*chain.GetNthCFolder(below)), FolderItem(deep));
  EXPECT_EQ(CFolderTestPeer::Item(*chain.GetNthCFolder(below - 1)), FolderItem(root + "/one:two/thr\xff" "ee"));
  EXPECT_EQ(CFolderTestPeer::Item(*chain.GetNthCFolder(below - 2)), FolderItem(root + "/one:two"));
  EXPECT_TRUE(CFolderTestPeer::Item(chain).IsVolumeRoot());

  // On a chain that already has levels the new ones follow the deepest.
  chain.SetChainFromFolderItem(FolderItem(deep));
  EXPECT_EQ(chain.GetDeepestDepth(), 2 * below);

  // The top folder of a volume adds nothing.
  CFolder top{FolderItem(root)};
  top.SetChainFromFolderItem(FolderItem("/"));
  EXPECT_EQ(top.GetDeepestDepth(), 0);
  EXPECT_EQ(CFolderTestPeer::Item(top), FolderItem("/"));
}
