// The folder shortcuts pop-up menu and the character a key types on the current layout.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/ShortcutsMenu.h"
#include "platform/Text.h"

namespace {

struct Entry {
  const char* text;
  const char* shortcut;
};

std::vector<Entry> ItemsOf(const platform::MenuItem& menu) {
  std::vector<Entry> out;
  for (int32_t i = 0; i < menu.Count(); ++i)
    out.push_back({menu.Item(i)->Text.c_str(), menu.Item(i)->KeyboardShortcut.c_str()});
  return out;
}

TEST(ShortcutsMenu, FolderShortcutsWithTheirKeysAndComputerOnlyWhenAsked) {
  const Entry all[] = {{"Home", "Cmd-Shift-H"},     {"Startup Drive", "Cmd-Shift-S"},
                       {"Applications", "Cmd-Shift-A"}, {"Documents", "Cmd-Shift-T"},
                       {"Desktop", "Cmd-Shift-D"},  {"Computer", "Cmd-Shift-C"}};
  for (bool includeComputer : {false, true}) {
    SCOPED_TRACE(includeComputer);
    auto menu = Globals::BuildShortcutsMenu(includeComputer);
    EXPECT_TRUE(menu->Text.empty());
    const auto items = ItemsOf(*menu);
    ASSERT_EQ(items.size(), includeComputer ? 6u : 5u);
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_STREQ(items[i].text, all[i].text);
      EXPECT_STREQ(items[i].shortcut, all[i].shortcut);
      EXPECT_TRUE(menu->Item(static_cast<int32_t>(i))->Tag.empty());
    }
  }
  // Each call makes its own menu, so a caller can change or drop it freely.
  EXPECT_NE(Globals::BuildShortcutsMenu(true), Globals::BuildShortcutsMenu(true));
}

void UseLayout(const char* layout) {
  setenv("XKB_DEFAULT_LAYOUT", layout, 1);
  QEvent change(QEvent::KeyboardLayoutChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

// The browser finds its view keys by asking every key code which letter it types.
int CodeTyping(const char* letter) {
  for (int32_t code = 0; code <= 127; ++code)
    if (platform::TextEquals(Globals::KeyCharacter(code), letter)) return code;
  return -1;
}

TEST(ShortcutsMenu, KeyCharacterFollowsTheLayoutAndGivesCodeZeroForNoCharacter) {
  UseLayout("us");
  EXPECT_EQ(Globals::KeyCharacter(45), "n");  // unshifted
  EXPECT_EQ(CodeTyping("N"), 45);
  EXPECT_EQ(CodeTyping("A"), 0);
  EXPECT_EQ(Globals::KeyCharacter(0x10000), "a") << "only the low 16 bits name the key";
  // A modifier, an unmapped code and a code past the table type nothing: one NUL.
  for (int32_t code : {56, 52, 200}) EXPECT_EQ(Globals::KeyCharacter(code), std::string(1, '\0')) << code;

  UseLayout("fr");  // AZERTY: A sits where Q is on a US keyboard
  EXPECT_EQ(CodeTyping("A"), 12);
  EXPECT_EQ(CodeTyping("N"), 45);
  UseLayout("us");
}

}  // namespace
