// The folder watch: which entries changed, named once each, and when only a look at the
// whole folder can tell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FolderWatcher.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

using platform::FolderWatcher;

namespace {

void Touch(const std::string& path) { ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)); }

// Waits for notices until `want` holds of what they named, taken together.
FolderWatcher::Changes Collect(FolderWatcher& w, const std::function<bool(const FolderWatcher::Changes&)>& want) {
  FolderWatcher::Changes all;
  testsupport::WaitUntil([&] {
    FolderWatcher::Changes c = w.TakeChanges();
    all.whole = all.whole || c.whole;
    for (std::string& n : c.names) all.names.push_back(std::move(n));
    return want(all);
  });
  return all;
}

TEST(FolderWatcher, NamesEachChangedEntryOnceAndTheWholeFolderWhenItGoes) {
  const std::string dir = testsupport::MakeTempDir("watched");
  Touch(dir + "/old");
  Touch(dir + "/gone");
  FolderWatcher w;
  int notices = 0;
  w.DirectoryChanged = [&] { ++notices; };
  ASSERT_TRUE(w.Subscribe(dir));
  Touch(dir + "/new");
  Touch(dir + "/new");  // written twice: named once
  ::unlink((dir + "/gone").c_str());
  ::rename((dir + "/old").c_str(), (dir + "/renamed").c_str());
  const std::vector<std::string> expected = {"new", "gone", "old", "renamed"};
  FolderWatcher::Changes c = Collect(w, [&](const FolderWatcher::Changes& all) {
    return all.names.size() >= expected.size();
  });
  EXPECT_FALSE(c.whole);
  EXPECT_EQ(c.names, expected);
  EXPECT_GE(notices, 1);
  EXPECT_TRUE(w.TakeChanges().Empty());

  // Watching another folder forgets what the first one named.
  const std::string other = testsupport::MakeTempDir("other");
  Touch(dir + "/late");
  ASSERT_TRUE(w.Subscribe(other));
  testsupport::LetTimePass(50);
  EXPECT_TRUE(w.TakeChanges().Empty());

  // The folder itself going: only the whole folder can tell.
  ::rmdir(other.c_str());
  c = Collect(w, [](const FolderWatcher::Changes& all) { return all.whole; });
  EXPECT_TRUE(c.whole);
  EXPECT_TRUE(c.names.empty());
}

// A watch made on a worker names what changed before the watcher took it over, and one
// dropped without being taken over reports nothing.
TEST(FolderWatcher, AWatchMadeOnAWorkerKeepsWhatChangedUntilItIsAdopted) {
  const std::string dir = testsupport::MakeTempDir("prepared");
  FolderWatcher::Pending pending;
  std::thread([&] { pending = FolderWatcher::Prepare(dir); }).join();
  ASSERT_TRUE(pending.Valid());
  Touch(dir + "/before adopting");
  {
    FolderWatcher::Pending dropped = FolderWatcher::Prepare(dir);
    ASSERT_TRUE(dropped.Valid());
  }
  FolderWatcher w;
  ASSERT_TRUE(w.Adopt(std::move(pending)));
  EXPECT_EQ(w.Directory(), dir);
  Touch(dir + "/after");
  FolderWatcher::Changes c = Collect(w, [](const FolderWatcher::Changes& all) { return all.names.size() >= 2; });
  EXPECT_FALSE(c.whole);
  EXPECT_EQ(c.names, (std::vector<std::string>{"before adopting", "after"}));
  // Given up, its instance is closed later, off the GUI thread; nothing more is named.
  w.Unsubscribe();
  FolderWatcher::CloseGivenUp();
  Touch(dir + "/unwatched");
  testsupport::LetTimePass(50);
  EXPECT_TRUE(w.TakeChanges().Empty());
  EXPECT_FALSE(w.Adopt(FolderWatcher::Prepare(dir + "/no such folder")));
  EXPECT_EQ(w.Directory(), "");
}

}  // namespace
