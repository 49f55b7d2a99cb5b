#include "core/Guard.h"

#include "platform/Ref.h"

namespace guard_detail {

void RethrowTagged(const char* tag) {
  try {
    throw;
  } catch (ErrorException& e) {
    e.AddToHistory(tag);
    throw;
  } catch (...) {
    throw ErrorException(platform::Ref<platform::RuntimeException>(platform::CurrentException()), tag);
  }
}

void ReportTagged(const char* tag) {
  try {
    RethrowTagged(tag);
  } catch (ErrorException& e) {
    Globals::HandleError(e);
  }
}

}  // namespace guard_detail
