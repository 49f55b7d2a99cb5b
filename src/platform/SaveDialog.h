#pragma once
// The save dialog: asks modally where a new file goes, with a suggested name; the dialog
// asks itself before an existing file is replaced.
#include <string>

#include "platform/FolderItem.h"

namespace platform {

class Window;

// The chosen place, or nil when the user cancelled. `folder` may be nil (the home folder).
// The dialog opens centred over `over`, the window asking, or over the active window
// when none is given.
FolderItem AskSaveFile(const std::string& prompt, const std::string& suggestedName, const FolderItem& folder,
                       const Window* over = nullptr);

}  // namespace platform
