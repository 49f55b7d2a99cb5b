/*
 * Launches a new DeleteConfirm window for each call and hands back the answer its init returns.
 */
#include "widgets/Globals_ConfirmDelete.h"

#include "core/Guard.h"
#include "widgets/DeleteConfirm.h"

namespace Globals {

int32_t ConfirmDelete(const std::string& message, bool several) {
  return Guarded("Globals.ConfirmDelete", [&] {
    return platform::Window::Launch<DeleteConfirm>()->init(message, several);
  });
}

}  // namespace Globals
