/*
 * Shows a small floating progress window with a message, a bar and, for file operations, a Stop
 * button. Callers reach the open window through Globals::waitWin, which Open sets and Forget
 * clears. The init overloads fill in the controls and then show the window, so they can be called
 * repeatedly as work advances.
 */
#include "widgets/wait.h"

#include <cmath>

#include "core/Globals_SizeTexts.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "widgets/WindowLimits.h"

namespace {
constexpr int32_t kShortHeight = 100;
constexpr int32_t kTallHeight = 132;
}  // namespace

wait::wait() : ModalTypeWindow(Frame::Floating) {
  SetTitle("");
  SetBounds(Left(), Top(), 290, kShortHeight);
  // The maximum height doubles as the tall layout: init for file operations grows the window to
  // MaxHeight(), 132. The Stop button spans 92 to 112 and would be cut off at the short height of
  // 100.
  SetWindowLimits(*this, kWindowMinSide, kShortHeight, kWindowMaxSide, kTallHeight);
  SetResizeable(false);
  CenterOnScreen();
  pb = Add<platform::ProgressBar>(12, 60, 258, 20);
  pb->SetMaximum(0);
  pb->SetValue(0);
  st = Add<platform::StaticText>("", 12, 14, 258, 34);
  st->SetMultiLine(true);
  st->SetTextFont("SmallSystem");
  st->SetTextAlign(platform::StaticText::AlignLeft);
  StopBtn = Add<platform::PushButton>("Stop", 190, 92, 80, 20);
  StopBtn->SetTextFont("SmallSystem");
  StopBtn->SetVisible(false);
  StopBtn->Action = [this] { StopBtn_Action(); };
}

void wait::Forget() {
  // Clears the global only while it still points here, so closing an older window does not drop a
  // newer one.
  if (Globals::waitWin.Get() == this) Globals::waitWin = nullptr;
}

void wait::Open() { Globals::waitWin = this; }

bool wait::Event_Close() {
  Forget();
  return false;
}

void wait::StopBtn_Action() {
  // A second press while the batch winds down would stop it twice.
  StopBtn->SetEnabled(false);
  if (StopAction) StopAction();
}

void wait::ShowNow() {
  st->Refresh();
  Show();
}

void wait::init(const std::string& message, const std::string& title) {
  st->SetText(message);
  SetTitle(title);
  ShowNow();
}

void wait::init(const std::string& message, double fraction) {
  st->SetText(message);
  pb->SetValue(static_cast<int64_t>(std::llround(fraction * 100.0)));
  ShowNow();
}

// An empty name leaves out the quoted part, and a null status leaves out the byte counts and the
// bar as it was.
void wait::init(const std::string& name, const std::string& operation, const platform::FileOperationStatus* status) {
  Guarded("wait.init1", [&] {
    StopBtn->SetVisible(true);
    SetHeight(MaxHeight());
    std::string text = operation;
    if (!name.empty()) text += " \"" + name + "\"";
    if (status) {
      text += " (" + Globals::FormatBytes(status->BytesComplete) + " of " + Globals::FormatBytes(status->TotalBytes) +
              ")";
      // The maximum goes first, so that the value is set against the new range.
      pb->SetMaximum(status->TotalBytes);
      pb->SetValue(status->BytesComplete);
    }
    st->SetText(text);
    ShowNow();
  });
}
