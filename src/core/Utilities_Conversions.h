#pragma once
// Small conversions between flags, numbers and texts used by the settings store, the
// launcher's clipboard texts and the copy names.
#include <cstdint>
#include <string>

namespace Utilities {

// True for any value but 0.
bool NumToBool(int32_t value);
// Exactly 1 or 0.
int32_t BoolToNum(bool value);
// True when every character is an ASCII digit or "."; the empty text passes. The
// arrangement is not checked: "1.2.3" passes, "-1" and "1e3" do not.
bool IsNumber(const std::string& text);

}  // namespace Utilities
