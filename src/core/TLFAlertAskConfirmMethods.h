#pragma once
// The message helpers through which every part of the program shows a message, so that
// all of them look and behave alike; the questions (one line of text, Yes/No) are in
// widgets/AskConfirm.h, beside their dialogs. Each is modal and returns once its dialog
// has closed.
#include <string>
#include <type_traits>

#include "platform/Thread.h"

namespace platform {
class Window;
}

namespace TLFAlertAskConfirmMethods {

// Runs `body` on the GUI thread, where dialogs live, and gives back its result; a worker
// that asks waits there for the answer.
template <class F>
auto OnGui(F&& body) -> decltype(body()) {
  if constexpr (std::is_void_v<decltype(body())>) {
    platform::Thread::OnMain(body);
  } else {
    decltype(body()) result{};
    platform::Thread::OnMain([&] { result = body(); });
    return result;
  }
}

// Shows `message` in a message box, sounding the system beep first when asked.
void myAlert(const std::string& message, bool beep);

// Puts `child` over the middle of `parent`; nothing when either is missing.
void CenterInWindow(platform::Window* parent, platform::Window* child);

}  // namespace TLFAlertAskConfirmMethods
