#pragma once
// The message boxes that wait for their answer now. A quit answers them on the user's
// behalf: one left waiting would hold the quit up, and with it whatever asked for it (a
// worker that handed the alert to the GUI thread waits for it too).
class QMessageBox;

namespace platform::detail {

// Marks `box` as waiting for its answer for as long as the scope lives.
class WaitingAlert {
 public:
  explicit WaitingAlert(QMessageBox& box);
  ~WaitingAlert();
  WaitingAlert(const WaitingAlert&) = delete;
  WaitingAlert& operator=(const WaitingAlert&) = delete;

 private:
  QMessageBox& box_;
};

// How many boxes wait now; GUI thread only.
int WaitingAlerts();
// Ends each waiting box's run; each returns to whoever showed it once the event it came
// from has been handled.
void AnswerWaitingAlerts();

}  // namespace platform::detail
