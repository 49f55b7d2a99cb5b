#pragma once
// Which documents an application claims, as comma-separated texts: the file-name
// extensions of its document types and the base names of its document icon files.
#include <string>

#include "platform/FolderItem.h"

namespace Globals {

// The extensions of the application's document types, in order of first appearance,
// each once, joined with "," (no dots, no blanks). An *.app bundle that declares
// document types without extensions gives its icon types instead; a desktop entry or
// AppDir gives the extensions of its MIME types. Empty for nil, for a plain file and
// for an application that declares no document types.
std::string GetFileExtensions(const platform::FolderItem& item);
// The base names (before the first ".") of the document icon files an *.app bundle
// declares, each once, joined with ","; empty when there are none.
std::string GetFileIconTypes(const platform::FolderItem& item);

}  // namespace Globals
