#pragma once
// The rules the browser's commands apply to names and programs, and its move to the Trash.
#include <string>
#include <vector>

#include "platform/Array.h"
#include "platform/FolderItem.h"

// A name a file may be given: not empty, ".", or "..", no "/", ":" or zero byte, at most
// 255 bytes.
bool BrowserNameIsValid(const std::string& name);
// Whether a program may start without a question: a desktop entry in the application
// folders, or one the user owns and may execute; an AppImage, AppDir or other executable
// the user owns.
bool RunsWithoutQuestion(const platform::FolderItem& item);
// Moves each item to the trash of its volume; returns the names of those that did not go.
std::vector<std::string> TrashItems(const platform::Array<platform::FolderItem>& items);
