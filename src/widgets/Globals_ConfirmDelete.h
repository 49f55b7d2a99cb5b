#pragma once
// The question asked before each item of a selection is deleted.
#include <cstdint>
#include <string>

namespace Globals {

// Asks in a new delete confirmation: 0 Yes, 1 Cancel, 2 Delete All, 3 Cancel All; the
// last two only with `several`.
int32_t ConfirmDelete(const std::string& message, bool several);

}  // namespace Globals
