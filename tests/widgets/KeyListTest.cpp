#include "widgets/KeyList.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "EditMenuFixture.h"
#include "platform/KeyText.h"
#include "platform/Window.h"

namespace {

// Far from the program's start, where a clock kept in single precision no longer
// resolves half a second.
constexpr int64_t kForty_Days = 40LL * 24 * 3600 * 1000;

struct Fixture {
  platform::Window window;
  KeyList* list = window.Add<KeyList>();
  int64_t now = kForty_Days;

  explicit Fixture(bool descending) {
    list->SetColumnCount(2);
    list->KeyColumn = 1;
    list->Clock = [this] { return now; };
    for (const char* name : {"Apple", "Bacon", "Banana", "Cherry"}) list->AddRow({"x", name});
    if (descending) {
      list->SetColumnSortDirection(1, -1);
      list->SetHeadingIndex(1);
    }
  }
  std::string Selected() const { return list->ListIndex() < 0 ? "" : list->Cell(list->ListIndex(), 1); }
};

struct Key {
  std::string text;
  int64_t afterMs;  // since the previous key
};

struct Case {
  std::vector<Key> keys;
  std::string selects;
};

const Case kCases[] = {
    {{{"b", 0}}, "Bacon"},
    {{{"b", 0}, {"a", 100}, {"n", 100}}, "Banana"},
    {{{"B", 0}, {"A", 50}, {"N", 50}}, "Banana"},   // case is ignored
    {{{"b", 0}, {"z", 100}}, "Cherry"},             // past every "b": the next row
    {{{"z", 0}}, "Cherry"},                          // past everything: the last row
    {{{"a", 0}}, "Apple"},
    {{{"b", 0}, {"c", 501}}, "Cherry"},              // a new word after the pause
    {{{"b", 0}, {"a", 501}}, "Apple"},               // "a" alone, not "ba"
    {{{"b", 0}, {"a", 500}, {"n", 500}}, "Banana"},  // exactly half a second still extends
};

void Type(Fixture& f, const std::vector<Key>& keys) {
  f.now += 10000;  // each case starts a new word
  for (const Key& k : keys) {
    f.now += k.afterMs;
    EXPECT_TRUE(f.list->Event_KeyDown(k.text)) << k.text;
  }
}

}  // namespace

TEST(KeyList, TypeAheadSelectsTheSameRowInEitherSortDirection) {
  for (bool descending : {false, true}) {
    Fixture f(descending);
    ASSERT_EQ(f.list->Cell(0, 1), descending ? "Cherry" : "Apple");
    for (const Case& c : kCases) {
      Type(f, c.keys);
      std::string typed;
      for (const Key& k : c.keys) typed += k.text + "@" + std::to_string(k.afterMs) + " ";
      EXPECT_EQ(f.Selected(), c.selects) << typed << (descending ? "descending" : "ascending");
    }
  }
}

TEST(KeyList, ControlKeysAndHandledKeysLeaveTheWordAlone) {
  Fixture f(false);
  std::vector<std::string> seen;
  f.list->KeyDown = [&](const std::string& key) {
    seen.push_back(key);
    return key == "x";
  };
  Type(f, {{"b", 0}, {"a", 100}});
  EXPECT_FALSE(f.list->Event_KeyDown(platform::KeyText::Code(platform::KeyText::Down)));
  EXPECT_FALSE(f.list->Event_KeyDown(platform::KeyText::Code(platform::KeyText::Return)));
  EXPECT_TRUE(f.list->Event_KeyDown("x"));
  EXPECT_EQ(f.list->gLastTypedEntry, "ba");
  f.now += 100;
  f.list->Event_KeyDown("n");
  EXPECT_EQ(f.Selected(), "Banana");
  EXPECT_EQ(seen.size(), 6u);  // the handler sees every key first
}

TEST(KeyList, EmptyListConsumesTheKeyAndSelectsNothing) {
  platform::Window window;
  auto* list = window.Add<KeyList>();
  EXPECT_TRUE(list->Event_KeyDown("a"));
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(list->gLastTypedEntry, "a");
}

TEST(KeyList, KeysTypedIntoTheListViewSelectRows) {
  auto bar = testsupport::MakeEditMenuBar();
  platform::Window window;
  auto* list = window.Add<KeyList>();
  list->SetBounds(10, 10, 200, 150);
  for (const char* name : {"Apple", "Banana", "Cherry"}) list->AddRow(name);
  testsupport::ShowActive(window, *bar);
  list->SetFocus();
  QTest::keyClicks(list->Widget(), "ch");
  EXPECT_EQ(list->ListIndex(), 2);
}

TEST(KeyList, CopyCommandReachesTheFocusedList) {
  auto bar = testsupport::MakeEditMenuBar();
  platform::Window window;
  auto* list = window.Add<KeyList>();
  list->SetBounds(10, 10, 200, 150);
  testsupport::ShowActive(window, *bar);
  list->SetFocus();
  // Without a handler the command is still taken, and does nothing.
  EXPECT_TRUE(bar->Choose("EditCopy"));
  int copies = 0;
  list->HandleCopy = [&] { ++copies; };
  EXPECT_TRUE(bar->Choose("EditCopy"));
  EXPECT_EQ(copies, 1);
}
