#pragma once
// Showing items in the desktop's file manager.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class FileManager {
 public:
  enum class Outcome { Shown = 1, FolderOpened = 2, Failed = 3 };
  // Asks the file manager to show `paths` selected in their folders
  // (org.freedesktop.FileManager1.ShowItems) and returns at once. When no file manager
  // answers within `timeoutMs`, the first item's folder is opened with the default folder
  // handler instead. `done`, when given, hears on the GUI thread how it went.
  static void RevealAsync(const std::vector<std::string>& paths, std::function<void(Outcome)> done = {},
                          int timeoutMs = 5000);
  // RevealAsync without a report; false only for an empty list.
  static bool Reveal(const std::vector<std::string>& paths);
};

}  // namespace platform
