#include "finder/WorkerErrors.h"

#include "core/Guard.h"
#include "platform/Thread.h"

void ReportOnMain(const char* tag) {
  try {
    guard_detail::RethrowTagged(tag);
  } catch (ErrorException& e) {
    try {
      platform::Thread::OnMain([&] { Globals::HandleError(e); });
    } catch (...) {
      // The application is going away; nothing can be shown any more.
    }
  }
}
