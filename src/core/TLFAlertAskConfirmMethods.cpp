#include "core/TLFAlertAskConfirmMethods.h"

#include <type_traits>

#include "core/Guard.h"
#include "platform/MessageDialog.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "widgets/Asker.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/ConfirmDlgSheet.h"

namespace TLFAlertAskConfirmMethods {

namespace {

// Dialogs live on the GUI thread; a worker that asks waits there for the answer.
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

}  // namespace

void myAlert(const std::string& message, bool beep) {
  Guarded("Globals.myAlert", [&] {
    OnGui([&] {
      platform::MessageDialog box;
      if (beep) platform::Beep();
      box.Message = message;
      box.ShowModal();
    });
  });
}

std::string ask(const std::string& prompt, const std::string& defaultText, const std::string& refused,
                int32_t limit, bool /*unused*/, platform::Window* parent) {
  return Guarded("AlertAskConfirmMethods.ask", [&] {
    return OnGui([&] {
      class Asker* window = Asker();
      window->ef->SetDontAllow(refused);
      window->ef->SetLimitText(limit);
      if (parent) CenterInWindow(parent, window);
      return window->init(defaultText, prompt, false);
    });
  });
}

bool MyConfirm(const std::string& prompt, bool beep, platform::Window* parent, bool autoNo) {
  return Guarded("AlertAskConfirmMethods.MyConfirm", [&] {
    if (beep) platform::Beep();
    // The parent only chooses the sheet; the sheet itself is not tied to it.
    int32_t answer = OnGui([&] {
      return parent ? ConfirmDlgSheet()->init(prompt, autoNo) : ConfirmDlg()->init(prompt, autoNo, false);
    });
    return answer == 0;
  });
}

void CenterInWindow(platform::Window* parent, platform::Window* child) {
  Guarded("AlertAskConfirmMethods.CenterInWindow", [&] {
    if (!parent || !child) return;
    child->SetLeft(platform::ToInt32(parent->Left() + (parent->Width() - child->Width()) / 2.0));
    child->SetTop(platform::ToInt32(parent->Top() + (parent->Height() - child->Height()) / 2.0));
  });
}

}  // namespace TLFAlertAskConfirmMethods
