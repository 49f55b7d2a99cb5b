#pragma once
// The bug-report window, a new one for every report: it explains what happened and asks
// for the steps that led there, the computer model and an e-mail address. Send appends
// the report to the error log; Quit ends the program at once without saving anything.
// Not built yet: posting the report to the maker's server.
#include <string>

#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class BugReportWin : public platform::Window {
 public:
  BugReportWin();

  // Keeps `errorText` for the report, fills in the remembered e-mail address, beeps the
  // first time and shows the window modally; returns when it has closed.
  void init(const std::string& errorText);

  // The error text given to init; never shown, it goes into the report.
  std::string errInfo;

  platform::StaticText* StaticText1;
  platform::EditField* stepsFld;
  platform::EditField* ModelInfoFld;
  platform::EditField* emailFld;
  platform::PushButton* QuitBtn;
  platform::PushButton* CancelBtn;  // pb(1)
  platform::PushButton* SendBtn;    // pb(0)

  void QuitBtn_Action();

 protected:
  // Appends the report to the error log; true when it was written.
  bool WriteBugFile();
  // The report: the error text, then what the user told.
  std::string BugFileData() const;

 private:
  bool HasBeeped = false;
};
