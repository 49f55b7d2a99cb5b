#pragma once
// The error guard that wraps the body of most operations. Whatever the body raises gets
// the operation's location tag added to its history (a framework exception becomes an
// ErrorException at the innermost guard), and then either goes on to the caller
// (Guarded) or is reported through Globals::HandleError (Reported) at the entry points
// the framework calls: events, control and menu handlers, timer actions, thread bodies.
#include <type_traits>
#include <utility>

#include "core/ErrorException.h"
#include "core/Globals_Errors.h"

namespace guard_detail {
// Called inside a catch block: the exception being handled, tagged. An ErrorException
// comes back as the same object with one more history entry.
[[noreturn]] void RethrowTagged(const char* tag);
// Called inside a catch block: tags the exception being handled and reports it.
void ReportTagged(const char* tag);
}  // namespace guard_detail

// Runs `body`; an exception leaves tagged, to the caller.
template <class F>
auto Guarded(const char* tag, F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    guard_detail::RethrowTagged(tag);
  }
}

// Runs `body`; an exception is tagged and handed to Globals::HandleError, and the call
// returns normally. A result the body had assigned before failing stays with the caller
// when the body writes it through a captured variable.
template <class F>
void Reported(const char* tag, F&& body) {
  try {
    body();
  } catch (...) {
    guard_detail::ReportTagged(tag);
  }
}

// As Guarded, but an exception of kind `Exempt` is given to `onExempt` instead, with
// no tag, no raise and no report.
template <class Exempt, class F, class H>
auto GuardedExcept(const char* tag, F&& body, H&& onExempt) -> decltype(body()) {
  try {
    return body();
  } catch (Exempt& e) {
    if constexpr (std::is_void_v<decltype(body())>) {
      onExempt(e);
      return;
    } else {
      return onExempt(e);
    }
  } catch (...) {
    guard_detail::RethrowTagged(tag);
  }
}

// As Reported, but an exception of kind `Exempt` is given to `onExempt` instead.
template <class Exempt, class F, class H>
void ReportedExcept(const char* tag, F&& body, H&& onExempt) {
  try {
    body();
  } catch (Exempt& e) {
    onExempt(e);
  } catch (...) {
    guard_detail::ReportTagged(tag);
  }
}
