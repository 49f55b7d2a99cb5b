// The browser's folder listing: the row records it makes for each view and column
// setting, and the split into a first screenful and the rest.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "browser/DirectoryLoader.h"
#include "platform/FolderItem.h"
#include "support/TestEnvironment.h"

namespace {

using platform::FolderItem;

// The stream is a temporary, so it is flushed and closed at the end of its statement and the bytes
// are in the file before the mode changes. Setting the mode separately keeps it independent of the
// umask, which the executable fixtures need.
void Write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), mode);
}

// A folder holding one of each kind of entry the browser must get right.
std::string MakeFixture() {
  // Ten entries go directly into this folder, one of them a dotfile, so a default listing has nine
  // rows. The row count and the highest ID checked in the first test depend on that total.
  const std::string dir = testsupport::MakeTempDir("listing");
  Write(dir + "/notes.txt", "hello");
  Write(dir + "/empty.txt", "");
  // The hex escape ends at "n", which is not a hex digit. A name part starting with a to f would
  // be read as more of the escape.
  Write(dir + "/ctl\x01name.txt", "x");
  // The carriage return stays in the row's real name, which the test looks up, but is dropped from
  // the shown name.
  Write(dir + "/trailing\r", "x");
  Write(dir + "/.dotfile", "x");
  Write(dir + "/big.bin", std::string(5000, 'b'));
  ::symlink((dir + "/gone").c_str(), (dir + "/broken link").c_str());
  ::mkdir((dir + "/Sub").c_str(), 0755);
  for (const char* n : {"a", "b", "c"}) Write(dir + "/Sub/" + n, "x");
  ::mkdir((dir + "/Tool.AppDir").c_str(), 0755);
  Write(dir + "/Tool.AppDir/AppRun", "#!/bin/sh\n", 0755);
  Write(dir + "/Tool.AppDir/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
  Write(dir + "/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
  return dir;
}

// Runs a listing to its end in steps of three rows. Next appends to rows, so the loop body is
// empty, and a call that returns false may still have added the last rows. The late cells are
// taken after the loop, when the whole folder has been gone through.
std::vector<ListedRow> ListAll(const std::string& dir, const ListingSettings& s, std::vector<LateCell>* late = nullptr) {
  FolderListing listing{FolderItem(dir), s};
  std::vector<ListedRow> rows;
  while (listing.Next(rows, 3)) {
  }
  if (late) *late = listing.TakeLateCells();
  return rows;
}

// Keys the rows by their real name, not the shown text. Two rows with the same name would collapse
// into one, so a map's size alone can't reveal a duplicate.
std::map<std::string, ListedRow> ByName(std::vector<ListedRow> rows) {
  std::map<std::string, ListedRow> m;
  for (auto& r : rows) m[r.facts.name] = std::move(r);
  return m;
}

TEST(FolderListing, RowRecordsOfEveryKindOfEntryWithAllColumns) {
  const std::string dir = MakeFixture();
  ListingSettings s;  // normal view, all columns, generic icons
  std::vector<LateCell> late;
  auto rows = ListAll(dir, s, &late);
  // Row IDs are 1000 plus the position in the listing, skipped entries counted.
  std::vector<int32_t> ids;
  for (const auto& r : rows) ids.push_back(r.ID);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // With ten entries the last position is 9, giving 1009. If the skipped dotfile happens to come
  // last in the folder's order, the last row has 1008, hence an upper bound and not an exact
  // value.
  EXPECT_LE(ids.back(), 1000 + 9);
  // The dotfile is left out; everything else, the broken link included, is listed.
  ASSERT_EQ(rows.size(), 9u);
  const auto m = ByName(std::move(rows));
  EXPECT_EQ(m.count(".dotfile"), 0u);

  // A null type, size or bytes means that cell is not checked, while "" means it must be empty.
  // The shown name and kind are compared in every case.
  struct Case {
    const char* name;
    const char* shown;
    const char* kind;
    const char* type;
    const char* size;
    const char* bytes;
  };
  const Case cases[] = {
      {"notes.txt", "notes.txt", "D", "text/plain", "5 bytes", "5"},
      {"empty.txt", "empty.txt", "D", "text/plain", "0 bytes", "0"},
      {"ctl\x01name.txt", "ctl\x01name.txt", "D", "text/plain", "1 bytes", "1"},
      {"trailing\r", "trailing", "D", nullptr, "1 bytes", "1"},
      {"big.bin", "big.bin", "D", nullptr, "5 K", "5000"},
      {"broken link", "broken link", "L", "Alias", nullptr, nullptr},
      {"Sub", "Sub", "F", "Folder", "", ""},
      {"Tool.AppDir", "Tool.AppDir", "A", nullptr, "N/A", ""},
      {"editor.desktop", "editor.desktop", "A", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops the test here if the row is missing, since the lookup below would throw.
    ASSERT_EQ(m.count(c.name), 1u);
    const ListedRow& r = m.at(c.name);
    ASSERT_EQ(r.cells.Texts().size(), 10u);
    EXPECT_EQ(r.cells.At(1), c.shown);
    EXPECT_EQ(r.cells.At(6), c.kind);
    if (c.type) {
      EXPECT_EQ(r.cells.At(3), c.type);
    }
    if (c.size) {
      EXPECT_EQ(r.cells.At(4), c.size);
    }
    if (c.bytes) {
      EXPECT_EQ(r.cells.At(8), c.bytes);
    }
    EXPECT_EQ(r.cells.At(7), std::to_string(r.ID));
    EXPECT_GE(r.ID, 1000);
    EXPECT_FALSE(r.cells.At(9).empty());
    EXPECT_FALSE(r.cells.At(5).empty());
    // Nothing in the table is invisible, so the visibility mark stays blank.
    EXPECT_EQ(r.cells.At(2), "");
  }
  // The sub-folder's count comes later, from the late cells.
  bool countLater = false;
  for (const auto& l : late)
    if (l.kind == LateCell::Count && l.name == "Sub") countLater = true;
  EXPECT_TRUE(countLater);
}

TEST(FolderListing, ViewModesAndColumnSettings) {
  const std::string dir = MakeFixture();
  {
    ListingSettings s;
    s.showInvisible = true;
    const auto m = ByName(ListAll(dir, s));
    ASSERT_EQ(m.count(".dotfile"), 1u);
    EXPECT_EQ(m.at(".dotfile").cells.At(2), "\u2022");
    EXPECT_EQ(m.at("notes.txt").cells.At(2), "");
  }
  {
    ListingSettings s;
    s.showInvisible = true;
    // A column that is off leaves an empty cell and the others keep their positions, so the same
    // indexes work for both settings. The dotfile is still listed here, but without its bullet.
    s.columnInvisible = s.columnType = s.columnSize = s.columnModified = false;
    std::vector<LateCell> late;
    const auto m = ByName(ListAll(dir, s, &late));
    for (const auto& [name, r] : m) {
      SCOPED_TRACE(name);
      for (int c : {2, 3, 4, 5, 8}) EXPECT_EQ(r.cells.At(c), "") << c;
      EXPECT_FALSE(r.cells.At(9).empty());
      EXPECT_FALSE(r.cells.At(1).empty());
    }
    // With the Size column off no folder is counted.
    EXPECT_TRUE(late.empty());
  }
}

TEST(FolderListing, FirstScreenfulThenTheRestListsEachItemOnce) {
  const std::string dir = testsupport::MakeTempDir("split");
  for (int i = 0; i < 25; ++i) Write(dir + "/f" + std::to_string(i), "x");
  Write(dir + "/.hidden1", "x");
  // The sizes sit around the 25 visible files: well below, one short, exact and one over. The
  // hidden file must not use up a place in the screenful.
  for (size_t screenful : {size_t{1}, size_t{10}, size_t{24}, size_t{25}, size_t{26}}) {
    SCOPED_TRACE(screenful);
    FolderListing listing{FolderItem(dir), ListingSettings{}};
    std::vector<ListedRow> first;
    const bool more = listing.Next(first, screenful);
    EXPECT_EQ(first.size(), std::min<size_t>(screenful, 25));
    std::vector<ListedRow> rest;
    // At exactly 25 either answer is accepted, because the hidden entry may still be unexamined;
    // the rest must then come out empty.
    if (more)
      while (listing.Next(rest, 1000)) {
      }
    std::vector<std::string> names;
    for (auto* part : {&first, &rest})
      for (const auto& r : *part) names.push_back(r.facts.name);
    // std::unique compares neighbours, so duplicates would go unnoticed without the sort.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.size(), 25u);
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(listing.LastIndex(), 26);  // every entry examined, the hidden one too
  }
}

TEST(FolderListing, TheRestListedOnSeveralThreadsKeepsOrderAndIDs) {
  const std::string dir = testsupport::MakeTempDir("parallel");
  // Every third file is empty, so neighbouring rows differ in size as well as name and a row put
  // in the wrong place shows up in the cells.
  for (int i = 0; i < 9000; ++i) Write(dir + "/p" + std::to_string(i), i % 3 ? "x" : "");
  Write(dir + "/.skip", "x");
  // The order and IDs the plain sequential listing gives.
  std::vector<ListedRow> sequential = ListAll(dir, ListingSettings{});
  FolderListing listing{FolderItem(dir), ListingSettings{}};
  std::vector<ListedRow> rows;
  ASSERT_TRUE(listing.Next(rows, 40));
  size_t handOvers = 0;
  // The callback changes rows and handOvers without a lock, so it relies on batches being handed
  // over one at a time and in listing order, whichever thread made them.
  listing.ListRest(4, 1000, [&](std::vector<ListedRow>& batch) {
    ++handOvers;
    EXPECT_LE(batch.size(), 1000u);
    for (auto& r : batch) rows.push_back(std::move(r));
    return true;
  });
  // After the first 40 rows 8960 remain, and at no more than 1000 a batch that takes at least nine
  // hand-overs.
  EXPECT_GE(handOvers, 9u);
  ASSERT_EQ(rows.size(), sequential.size());
  ASSERT_EQ(rows.size(), 9000u);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].ID, sequential[i].ID) << i;
    ASSERT_EQ(rows[i].cells.Texts(), sequential[i].cells.Texts()) << i;
    ASSERT_EQ(rows[i].cells.At(7), std::to_string(rows[i].ID));
  }
  EXPECT_EQ(listing.LastIndex(), 9001);
}

TEST(FolderListing, UnreadableEntriesDoNotCutTheListingShort) {
  const std::string dir = testsupport::MakeTempDir("unreadable");
  ::mkdir((dir + "/locked").c_str(), 0755);
  // The file goes in before the folder is locked, as it could not be created afterwards without
  // root.
  Write(dir + "/locked/x", "x");
  ::chmod((dir + "/locked").c_str(), 0);
  Write(dir + "/after", "x");
  std::vector<LateCell> late;
  const auto m = ByName(ListAll(dir, ListingSettings{}, &late));
  EXPECT_EQ(m.size(), 2u);
  // The count of an unreadable folder is "?" once the late cells are made.
  platform::FileList list(dir, 0);
  // Root can read the folder whatever its mode, so the failing count is checked for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(list.CountIn("locked"), -1);
  }
  ::chmod((dir + "/locked").c_str(), 0755);
  // The same list object must count afresh once the folder is readable again.
  EXPECT_EQ(list.CountIn("locked"), 1);
}

// The folder's ".hidden" is read once for the listing, not again for each program, link
// or package whose entry is worked out from the item itself; what it lists stays hidden.
TEST(FolderListing, ReadsTheFoldersHiddenListOnce) {
  const std::string dir = testsupport::MakeTempDir("hidden-once");
  for (int i = 0; i < 20; ++i) Write(dir + "/tool" + std::to_string(i), "#!/bin/sh\n", 0755);
  for (int i = 0; i < 10; ++i) ::symlink("tool0", (dir + "/link" + std::to_string(i)).c_str());
  // Written before the watch is added, so the test's own open is not counted.
  Write(dir + "/.hidden", "tool3\nlink4\n");
  // Non-blocking, so the read loop below ends with an error once the queue is empty instead of
  // waiting forever.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Closes watched too: the kernel folds an event into an unread one just like it.
  ASSERT_GE(::inotify_add_watch(watch, (dir + "/.hidden").c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
  ListingSettings s;
  s.showInvisible = true;  // every row listed, each with its visibility
  const auto rows = ByName(ListAll(dir, s));
  int opens = 0;
  // Events vary in length: a fixed header plus len bytes of name. The loop steps by both, and the
  // buffer is aligned so that the casts are valid.
  alignas(struct inotify_event) char buf[4096];
  for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
    for (ssize_t off = 0; off < n; off += static_cast<ssize_t>(sizeof(struct inotify_event)) +
                                         reinterpret_cast<struct inotify_event*>(buf + off)->len)
      if (reinterpret_cast<struct inotify_event*>(buf + off)->mask & IN_OPEN) ++opens;
  ::close(watch);
  EXPECT_EQ(opens, 1);
  // Twenty tools, ten links and ".hidden" itself.
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_FALSE(rows.at("tool3").facts.visible);
  EXPECT_FALSE(rows.at("link4").facts.visible);
  EXPECT_TRUE(rows.at("tool5").facts.visible);
}

TEST(FolderListing, MissingFolderGivesNoRows) {
  // Making a listing for a folder that doesn't exist must not fail by itself; the first Next
  // reports that there is nothing.
  FolderListing listing{FolderItem(testsupport::TestRoot() + "/no such folder"), ListingSettings{}};
  std::vector<ListedRow> rows;
  EXPECT_FALSE(listing.Next(rows, 10));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(listing.IsOpen());
}

}  // namespace
