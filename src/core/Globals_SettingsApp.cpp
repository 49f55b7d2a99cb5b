#include "core/Globals_SettingsApp.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopEntry.h"
#include "platform/Text.h"

namespace Globals {

bool IsDesktopSettingsApp(const platform::FolderItem& item) {
  if (item.IsNil() || item.Directory()) return false;
  const std::string name = item.Name();
  if (name.size() <= 8 || name.compare(name.size() - 8, 8, ".desktop") != 0) return false;
  static const char* const kKnown[] = {
      "org.gnome.Settings.desktop",     "gnome-control-center.desktop",   "org.kde.systemsettings.desktop",
      "systemsettings.desktop",         "kdesystemsettings.desktop",      "xfce-settings-manager.desktop",
      "xfce4-settings-manager.desktop", "lxqt-config.desktop",
  };
  for (const char* known : kKnown)
    if (name == known) return true;
  std::optional<platform::DesktopEntry> entry = platform::DesktopEntry::Load(item.Path());
  if (!entry || !platform::TextEquals(entry->Type(), "Application")) return false;
  const std::vector<std::string> categories = entry->Categories();
  auto has = [&](const char* c) { return std::find(categories.begin(), categories.end(), c) != categories.end(); };
  return has("Settings") && has("DesktopSettings");
}

}  // namespace Globals
