#pragma once
// Showing items in the desktop's file manager.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class FileManager {
 public:
  enum class RevealedBy { FileManager, Folder, Nothing };
  // Asks the file manager to show `paths` selected in their folders
  // (org.freedesktop.FileManager1.ShowItems); when none answers in time, opens the first
  // item's folder with the default folder handler. The request goes out at once and this
  // returns without waiting (false only for no paths); `done`, when given, learns later
  // on the GUI thread how the items were shown.
  static bool Reveal(const std::vector<std::string>& paths, std::function<void(RevealedBy)> done = {});
};

}  // namespace platform
