/*
 * Builds the folder shortcut menu from one comma-separated list of names and looks up the
 * character of a key. Both are stateless: each call makes a new menu or asks the keyboard again.
 */
#include "core/ShortcutsMenu.h"

#include "core/Guard.h"
#include "platform/Keyboard.h"
#include "platform/Text.h"

namespace Globals {
namespace {
constexpr const char* kShortcutNames = "Home,Startup Drive,Applications,Documents,Desktop,Computer";

// Documents takes T, since D already means Desktop.
std::string KeyLetter(const std::string& name) {
  if (platform::TextEquals(name, "Documents")) return "T";
  return name.substr(0, 1);
}
}  // namespace

platform::Ref<platform::MenuItem> BuildShortcutsMenu(bool includeComputer) {
  return Guarded("Globals.BuildShortcutsMenu", [&] {
    auto menu = platform::New<platform::MenuItem>();
    const int32_t count = platform::CountFields(kShortcutNames, ",");
    // Fields are numbered from 1, so the loop includes count. The keys come out as H, S, A, T, D
    // and C.
    for (int32_t i = 1; i <= count; ++i) {
      const std::string name = platform::NthField(kShortcutNames, ",", i);
      if (!includeComputer && platform::TextEquals(name, "Computer")) continue;
      auto item = platform::New<platform::MenuItem>(name);
      item->KeyboardShortcut = "Cmd-Shift-" + KeyLetter(name);
      menu->Append(item);
    }
    return menu;
  });
}

std::string KeyCharacter(int32_t keyCode) {
  return Guarded("Globals.KeyCharacter", [&] {
    // Only the low 16 bits name a key.
    const std::string character = platform::Keyboard::KeyCharacter(keyCode & 0xFFFF);
    // A string holding one zero character, not an empty string, so callers can always read a first
    // character.
    return character.empty() ? std::string(1, '\0') : character;
  });
}

}  // namespace Globals
