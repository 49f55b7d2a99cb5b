/*
 * Shows a modal message on the GUI thread and centres one window over another.
 */
#include "core/TLFAlertAskConfirmMethods.h"

#include "core/Guard.h"
#include "platform/MessageDialog.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/Window.h"

namespace TLFAlertAskConfirmMethods {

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

void CenterInWindow(platform::Window* parent, platform::Window* child) {
  Guarded("AlertAskConfirmMethods.CenterInWindow", [&] {
    if (!parent || !child) return;
    // A parent at 100 and 600 wide with a child 200 wide gives 100 + 400 / 2.0 = 300. A child
    // wider than its parent starts to the left of it.
    child->SetLeft(platform::ToInt32(parent->Left() + (parent->Width() - child->Width()) / 2.0));
    child->SetTop(platform::ToInt32(parent->Top() + (parent->Height() - child->Height()) / 2.0));
  });
}

}  // namespace TLFAlertAskConfirmMethods
