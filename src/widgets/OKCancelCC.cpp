/*
 * Puts two push buttons into the host window and forwards their events to callbacks looked up when
 * the event comes, so a host may set them after construction. The handlers hold this object's
 * address, so it must outlive their use.
 */
#include "widgets/OKCancelCC.h"

#include "core/Guard.h"

OKCancelCC::OKCancelCC(platform::Window& host, int32_t left, int32_t top, int32_t width)
    : left_(left), top_(top), width_(width) {
  // With left 0 and width 300, OK spans 200 to 280 and Cancel 108 to 188, leaving a gap of 12 and
  // a right margin of 20.
  OKBtn = host.Add<platform::PushButton>("OK", left + width - 100, top + 10, 80, 20);
  CancelBtn = host.Add<platform::PushButton>("Cancel", left + width - 192, top + 10, 80, 20);
  for (auto* b : {OKBtn, CancelBtn}) {
    b->SetTextFont("System");
    b->LockRight = true;
    b->LockBottom = true;
  }
  OKBtn->SetDefault(true);
  OKBtn->SetEnabled(false);
  CancelBtn->SetCancel(true);
  OKBtn->Action = [this] { OKBtn_Action(); };
  CancelBtn->Action = [this] { CancelBtn_Action(); };
  // The row opens with its window; its first button's opening stands for it.
  OKBtn->Open = [this] { Event_Open(); };
}

void OKCancelCC::OKBtn_Action() {
  if (HandleOKPress) HandleOKPress();
}

void OKCancelCC::CancelBtn_Action() {
  if (HandleCancelPress) HandleCancelPress();
}

void OKCancelCC::Event_Open() {
  Reported("OKCancelCC.Open", [this] {
    if (Open) Open();
  });
}

void OKCancelCC::EnableOKBtn(bool enabled) { OKBtn->SetEnabled(enabled); }
