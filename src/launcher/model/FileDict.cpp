#include "launcher/model/FileDict.h"

#include <utility>

FileDict::FileDict(int32_t fileID, std::string name, int32_t launcherType)
    : FileID(fileID), LauncherType(launcherType), name_(std::move(name)) {}
