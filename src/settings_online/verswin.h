#pragma once
// The "Version Check" window, up while a check that the user asked for runs. Opening it
// starts the online probe with the window as its owner; the request reports its outcome
// through Error, CloseMe, Four04Error and IsCurrent, and the window shows it and closes
// itself through the close-status poll. A time-out ends a wait that brings no outcome.
// Exactly one outcome is shown per check; closing the window, by Cancel or after the
// outcome, ends the probe and the request, so nothing reaches a closed window.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ProgressBar.h"
#include "platform/PushButton.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "widgets/ModalTypeWindow.h"

class NetworkAvailabilityTimer;

class verswin : public ModalTypeWindow {
 public:
  verswin();
  ~verswin() override;

  // Starts the time-out anew and shows the window.
  void CheckVersion();

  // The request's outcomes.
  void Error(const std::string& text);
  void CloseMe();
  void Four04Error();
  void IsCurrent();
  // No outcome in time: tells the user that no connection could be made.
  void Timeout();

  // 0 nothing, 1 hide the window, 2 close it; read by the poll.
  int32_t CloseStatus = 0;
  // The online probe this window started.
  platform::Ref<NetworkAvailabilityTimer> NetChecker;
  // Whether this check's one outcome has been shown (or the check ended silently).
  bool Answered() const { return answered_; }

  platform::StaticText* StaticText1;
  platform::ProgressBar* ProgressBar1;
  platform::PushButton* CancelBtn;
  platform::Timer TimeoutTimer;
  platform::Timer Timer2;

 protected:
  void Open() override;
  bool Event_Close() override;

 private:
  void TimeoutTimer_Action();
  void Timer2_Action();
  void CancelBtn_Action();
  // Marks the outcome as given; false when one was given already.
  bool TakeOutcome();

  std::string ErrMsg;
  bool answered_ = false;
};

// The version-check window that is open, or a new one.
class verswin* verswin();
