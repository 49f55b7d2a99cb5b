#pragma once
// Small classes of the launcher's operations that the launcher window holds: the web-link
// opener timer and the one-step undo record. (The operations themselves are methods of
// the launcher window, in LauncherActions.cpp.)
#include <string>

#include "launcher/model/FileIdentifier.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/Timer.h"

#include "launcher/actions/URLLauncher.h"

// The launcher's undo record lives in its own file.
#include "launcher/actions/LauncherUndo.h"
