#pragma once
// Lets a control that has no drop handling of its own (a label, a rectangle) take local
// files dropped onto it: the drag is accepted when `accept` says yes to its first file,
// and the drop hands every dropped local path (as bytes, in the drag's order) to `drop`,
// through Dispatch. Other drags (text, remote URLs) are refused.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Control;

void AcceptFileDrops(Control& control, std::function<bool(const std::string& firstPath)> accept,
                     std::function<void(const std::vector<std::string>& paths)> drop);

// The local file paths (bytes) of a text/uri-list, for the drop code and its tests:
// "file:" URLs only, percent-escapes decoded to the bytes they stand for.
std::vector<std::string> LocalPathsOfUriList(const std::string& uriList);

}  // namespace platform
