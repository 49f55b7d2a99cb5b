#pragma once
// The bug-report window: it explains what happened and asks for the steps that led
// there, the computer model and an e-mail address. The error itself is written to the
// error log as the window is opened for it. Send appends the report to the error log and
// posts it to the maker's server; a machine without a network address instead
// shows the log in the file manager and opens a mail message to the maker. Cancel logs
// the report and closes; Quit ends the program at once without saving anything.
//
// One report window at a time: an error that comes while one is open is added to that
// window's report instead of opening another.
#include <string>

#include "platform/Canvas.h"
#include "platform/EditField.h"
#include "platform/FolderItem.h"
#include "platform/HTTPSocket.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "widgets/ModalTypeWindow.h"

class BugReportWin : public ModalTypeWindow {
 public:
  BugReportWin();

  // Keeps `errorText` for the report, fills in the remembered e-mail address, beeps the
  // first time and shows the window modally; returns when it has closed. When another
  // report window is open, the text joins that one's report and this window closes.
  void init(const std::string& errorText);
  // Writes `errorText` to the error log and opens a new bug-report window with it: the
  // opener of Globals::SetBugReportWindow.
  static void Open(const std::string& errorText);
  // Adds the text of a further error to this window's report.
  void AddError(const std::string& errorText);

  // The error text given to init; never shown, it goes into the report.
  std::string errInfo;
  // Set once the server has accepted the report.
  bool SendSuccess = false;

  platform::Canvas* Canvas1;
  platform::StaticText* StaticText1;
  platform::EditField* stepsFld;
  platform::EditField* ModelInfoFld;
  platform::EditField* emailFld;
  platform::PushButton* QuitBtn;
  platform::PushButton* CancelBtn;  // pb(1)
  platform::PushButton* SendBtn;    // pb(0)

  void QuitBtn_Action();
  void pb_Action(int32_t index);

  // The report: date and time, the steps, the versions and the model, in ASCII.
  std::string BugFileData() const;
  // The form that Send posts.
  platform::HTTPSocket::Form ReportForm() const;
  // Whether a post is under way.
  bool Posting() const { return sock.Busy(); }

 protected:
  // Appends the report and the error text to the error log; true when it was written.
  bool WriteBugFile();
  void RevealErrorLog();
  void SendBugReport();

 private:
  void emailFld_TextChange();
  bool stepsFld_Keydown(const std::string& key);
  void sock_Reply(const platform::HTTPSocket::Reply& reply);

  bool HasBeeped = false;
  platform::FolderItem LogFile;
  platform::HTTPSocket sock;
};
