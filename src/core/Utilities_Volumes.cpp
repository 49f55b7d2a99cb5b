#include "core/Utilities_Volumes.h"

#include <optional>

#include "core/Guard.h"
#include "platform/AliasRecord.h"

namespace Utilities {

bool FolderItemAvailable(const std::string& saveInfo) {
  return Guarded("Utilities.FolderItemAvailable", [&] {
    if (saveInfo.empty()) return false;
    // Bytes that are no saved reference name no volume; whether they name an item at
    // all is for the caller's resolving to find out.
    const std::optional<platform::AliasRecord> record = platform::AliasRecord::TryParse(saveInfo);
    if (!record) return true;
    return record->VolumeMounted();
  });
}

}  // namespace Utilities
