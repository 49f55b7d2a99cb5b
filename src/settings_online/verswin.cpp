/*
 * Runs one version check in a window and shows at most one outcome for it. Opening the window
 * starts the probe; after that the outcome methods and the time-out compete for the answered_
 * latch through TakeOutcome, and closing the window sets it outright, so latecomers show nothing.
 * The outcome methods never hide or close the window themselves: they write CloseStatus, which
 * Timer2 reads every 100 ms. It goes to 1 before an alert, so that the window can hide while the
 * alert is up, and to 2 when the window should close.
 */
#include "settings_online/verswin.h"

#include "core/Globals_Version.h"
#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "platform/Application.h"
#include "platform/MouseCursor.h"
#include "settings_online/MakerServer.h"
#include "settings_online/NetworkAvailabilityTimer.h"

using TLFAlertAskConfirmMethods::myAlert;

verswin::verswin() : ModalTypeWindow(Frame::MovableModal) {
  SetTitle("Version Check");
  SetBounds(Left(), Top(), 241, 113);
  SetResizeable(false);
  SetMinWidth(64);
  SetMinHeight(64);
  StaticText1 = Add<platform::StaticText>("Checking for latest version", 20, 13, 213, 20);
  ProgressBar1 = Add<platform::ProgressBar>(20, 45, 201, 18);
  ProgressBar1->SetMaximum(0);
  ProgressBar1->SetValue(0);
  CancelBtn = Add<platform::PushButton>("Cancel", 152, 75, 69, 18);
  CancelBtn->SetCancel(true);
  CancelBtn->Action = [this] { CancelBtn_Action(); };
  CenterOnScreen();

  TimeoutTimer.Action = [this] { TimeoutTimer_Action(); };
  TimeoutTimer.Period = MakerServer::Times().windowTimeout;
  TimeoutTimer.Mode = platform::Timer::ModeSingle;
  Timer2.Action = [this] { Timer2_Action(); };
  Timer2.Period = 100;
  Timer2.Mode = platform::Timer::ModeMultiple;
}

verswin::~verswin() = default;

void verswin::Open() {
  Reported("verswin.Open", [this] {
    platform::SetMouseCursor(platform::MouseCursor::Watch);
    NetChecker = platform::New<NetworkAvailabilityTimer>(false, this);
  });
}

// A window that already has its outcome is shown without arming the time-out again, so a finished
// check cannot time out.
void verswin::CheckVersion() {
  Guarded("verswin.CheckVersion", [this] {
    if (!answered_) {
      TimeoutTimer.Period = MakerServer::Times().windowTimeout;
      TimeoutTimer.Mode = platform::Timer::ModeSingle;
    }
    Show();
  });
}

// The first caller gets true and also stops the time-out; each later one gets false. If IsCurrent
// comes first, a later Four04Error returns before its alert.
bool verswin::TakeOutcome() {
  if (answered_) return false;
  answered_ = true;
  TimeoutTimer.Mode = platform::Timer::ModeOff;
  return true;
}

// Only stores the text; CloseMe shows it. A second call replaces the first text, and an empty one
// leaves CloseMe nothing to show.
void verswin::Error(const std::string& text) { ErrMsg = text; }

void verswin::CloseMe() {
  Guarded("verswin.CloseMe", [this] {
    // The request's last word: whatever it had to say has been said by now.
    const bool first = TakeOutcome();
    if (first && !ErrMsg.empty()) {
      CloseStatus = 1;
      platform::SetMouseCursor(platform::MouseCursor::Arrow);
      myAlert("There was an error accessing version information: (" + ErrMsg + ")", true);
    }
    // Set even when the outcome was given earlier: Four04Error and IsCurrent stop at 1, so this
    // moves their hidden window on to closing.
    CloseStatus = 2;
  });
}

void verswin::Four04Error() {
  Guarded("verswin.Four04Error", [this] {
    if (!TakeOutcome()) return;
    CloseStatus = 1;
    platform::SetMouseCursor(platform::MouseCursor::Arrow);
    myAlert("There was a problem retrieving the latest Tallowfen version information. Please try again later.", true);
  });
}

void verswin::IsCurrent() {
  Guarded("verswin.IsCurrent", [this] {
    if (!TakeOutcome()) return;
    CloseStatus = 1;
    platform::SetMouseCursor(platform::MouseCursor::Arrow);
    const bool beta = Globals::BuildStageCode() < Globals::kFinal;
    myAlert(std::string("You are using the latest ") + (beta ? "beta " : "") + "version of Tallowfen.", false);
  });
}

void verswin::Timeout() {
  Guarded("verswin:Timeout", [this] {
    if (!TakeOutcome()) return;
    // The answer is no longer wanted: the probe and any request end here.
    NetChecker = nullptr;
    CloseStatus = 1;
    platform::SetMouseCursor(platform::MouseCursor::Arrow);
    myAlert("Timeout error. Unable to make a connection. Please make sure you are connected to the Internet and "
            "that your firewall software is not blocking Tallowfen, then try again later.",
            true);
    // With the probe dropped, this method asks for the close itself, once the alert has been
    // dismissed.
    CloseStatus = 2;
  });
}

void verswin::TimeoutTimer_Action() {
  Reported("verswin:Timer1", [this] { Timeout(); });
}

void verswin::Timer2_Action() {
  Reported("verswin:Timer2", [this] {
    if (CloseStatus == 1) SetVisible(false);
    else if (CloseStatus == 2) Close();
  });
}

void verswin::CancelBtn_Action() {
  Reported("verswin:CancelBtn", [this] { Close(); });
}

bool verswin::Event_Close() {
  Reported("verswin:Close", [this] {
    // Cancel or close: nothing more of this check is wanted.
    answered_ = true;
    TimeoutTimer.Mode = platform::Timer::ModeOff;
    // Stops the poll too, so that a CloseStatus of 2 left behind does not call Close again.
    Timer2.Mode = platform::Timer::ModeOff;
    NetChecker = nullptr;
    platform::SetMouseCursor(platform::MouseCursor::Arrow);
  });
  return false;
}

class verswin* verswin() { return OpenOrMakeWindow<class verswin>(); }
