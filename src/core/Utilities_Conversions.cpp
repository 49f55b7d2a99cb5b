#include "core/Utilities_Conversions.h"

#include "core/Guard.h"

namespace Utilities {

bool NumToBool(int32_t value) { return value != 0; }

int32_t BoolToNum(bool value) { return value ? 1 : 0; }

bool IsNumber(const std::string& text) {
  return Guarded("Utilities.IsNumber", [&] {
    // Bytes of a multi-byte character are never ASCII digits, so testing bytes is enough.
    for (char c : text)
      if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
  });
}

}  // namespace Utilities
