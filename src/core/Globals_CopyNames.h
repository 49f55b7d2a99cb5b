#pragma once
// Around copying and moving: the next name of a copy sequence, the question before an
// item is replaced, and the program's private trash folder.
#include <string>

#include "platform/FolderItem.h"

namespace Globals {

// The name proposed for a copy of `item`, derived from its name alone (whether that name
// is free is the caller's concern): "Report.txt" -> "Report copy.txt", "Report copy.txt"
// -> "Report copy 1.txt", "Photo 2009.jpg" -> "Photo 2010.jpg".
std::string MakeCopyName(const platform::FolderItem& item);
// The same rule on a bare name.
std::string MakeCopyName(const std::string& name);


// The program's private trash folder "TLFTrash" among its temporary items, made when
// missing. It must be a real folder of this user's, reachable by nobody else; nil when
// it cannot be made so.
platform::FolderItem GetTLFTrashFolder();

}  // namespace Globals
