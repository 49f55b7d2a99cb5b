#pragma once
// Showing items in the desktop's file manager.
#include <string>
#include <vector>

namespace platform {

class FileManager {
 public:
  // Asks the file manager to show `paths` selected in their folders
  // (org.freedesktop.FileManager1.ShowItems); without one, opens the first item's
  // folder with the default folder handler. False when neither worked.
  static bool Reveal(const std::vector<std::string>& paths);
};

}  // namespace platform
