/*
 * Puts a question through a shared dialog and hands back its answer as a string or a bool. Both
 * helpers do the window work inside OnGui and wait in the dialog's init until it has closed.
 */
#include "widgets/AskConfirm.h"

#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "widgets/Asker.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/ConfirmDlgSheet.h"

namespace TLFAlertAskConfirmMethods {

std::string ask(const std::string& prompt, const std::string& defaultText, const std::string& refused,
                int32_t limit, bool /*unused*/, platform::Window* parent) {
  return Guarded("AlertAskConfirmMethods.ask", [&] {
    return OnGui([&] {
      class Asker* window = Asker();
      // Set before init, which returns only after the question has ended.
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
    // Only 0 is Yes; 1, from No or a closed window, gives false.
    return answer == 0;
  });
}

}  // namespace TLFAlertAskConfirmMethods
