/*
 * Logs an error, gathers the user's report about it and posts that report or prepares it for
 * mailing. Open writes the error to the log and hands it to init, which gives it to a report
 * window already open or blocks in ShowModal. The buttons then lead to SendBugReport or
 * WriteBugFile, and the answer to a post arrives later in sock_Reply. errInfo collects the error
 * texts, and LogFile holds the result of the last write, so WriteBugFile must run before
 * ReportForm or RevealErrorLog uses it.
 */
#include "settings_online/BugReportWin.h"

#include "core/AppServices.h"
#include "core/Globals_Errors.h"
#include "core/Globals_Version.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ProjectPictures.h"
#include "core/SingleWindow.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "platform/Date.h"
#include "platform/Graphics.h"
#include "platform/KeyText.h"
#include "platform/Picture.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "settings_online/DesktopActions.h"
#include "settings_online/MakerServer.h"
#include "settings_online/VersionCheck.h"

using TLFAlertAskConfirmMethods::myAlert;

namespace {

std::string Explanation() {
  return std::string(
             "Tallowfen has encountered an error. You can help us troubleshoot this problem by sending us a bug "
             "report. Please enter in the text box below a detailed step-by-step procedure for reproducing the bug "
             "you encountered. Then add your computer model and platform and your e-mail address in the "
             "appropriate places. Once you've entered your e-mail address you can click \"Send\".\r\r"
             "If you're connected to the Internet, the report can be automatically sent to us.\r\r"
             "If not, your email application should open send a message addressed to ") +
         MakerServer::kBugReportAddress +
         ". Please attach the \"TLF Error Log\" file, which the file manager should now show.";
}

// Characters that ASCII lacks become "?", one for each character.
std::string ToAscii(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // For example, "é" is the bytes C3 A9: C3 masked with C0 gives C0 and adds one "?", A9 gives
    // 80 and adds nothing, so "café" becomes "caf?".
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xC0) != 0x80) {
      out += '?';  // the lead byte of a character; its continuation bytes are dropped
    }
  }
  return out;
}

// The report is the last resort when things go wrong: it is written even when the
// system's description cannot be had.
std::string SystemText() {
  try {
    return VersionCheck()->GetSystemVersionString();
  } catch (...) {
    return "unknown";
  }
}

bool PlausibleAddress(const std::string& text) {
  return !text.empty() && text.find('@') != std::string::npos && text.find('.') != std::string::npos;
}

}  // namespace

BugReportWin::BugReportWin() : ModalTypeWindow(Frame::MovableModal) {
  SetTitle("Bug Report");
  SetBounds(Left(), Top(), 416, 551);
  SetResizeable(false);
  Canvas1 = Add<platform::Canvas>(20, 14, 376, 46);
  Canvas1->Paint = [](platform::Graphics& g) {
    if (auto logo = CVTlogo()) g.DrawPicture(*logo, 0, 0);
  };
  StaticText1 = Add<platform::StaticText>(Explanation(), 20, 61, 376, 191);
  StaticText1->SetMultiLine(true);
  StaticText1->SetTextFont("SmallSystem");
  stepsFld = Add<platform::EditField>(20, 264, 375, 92, true);
  Add<platform::StaticText>("Computer model:", 20, 368, 172, 20);
  ModelInfoFld = Add<platform::EditField>(20, 400, 375, 22);
  Add<platform::StaticText>("Your e-mail address:", 20, 434, 190, 20);
  emailFld = Add<platform::EditField>(20, 466, 375, 22);
  QuitBtn = Add<platform::PushButton>("Quit", 20, 511, 80, 20);
  CancelBtn = Add<platform::PushButton>("Cancel", 222, 511, 80, 20);
  SendBtn = Add<platform::PushButton>("Send", 315, 511, 80, 20);
  SendBtn->SetDefault(true);
  // Send stays off until emailFld_TextChange finds a plausible address.
  SendBtn->SetEnabled(false);
  SendBtn->Name = CancelBtn->Name = "pb";
  SendBtn->Index = 0;
  CancelBtn->Index = 1;
  CenterOnScreen();

  // The handlers are set last, when every control they use exists.
  emailFld->TextChange = [this] { emailFld_TextChange(); };
  stepsFld->KeyDown = [this](const std::string& key) { return stepsFld_Keydown(key); };
  QuitBtn->Action = [this] { QuitBtn_Action(); };
  CancelBtn->Action = [this] { pb_Action(1); };
  SendBtn->Action = [this] { pb_Action(0); };
}

void BugReportWin::Open(const std::string& errorText) {
  // The error goes into the log as it happens, so that it is on record however the window
  // ends (or if it never comes up); Send and Cancel add the user's report later.
  try {
    Globals::LogError("BugReport", errorText);
  } catch (...) {
    // A log that cannot be written must not keep the report from the user.
  }
  platform::Window::Launch<BugReportWin>()->init(errorText);
}

void BugReportWin::init(const std::string& errorText) {
  // The scan skips this window itself and closed ones, which could no longer send the text. When
  // it finds another, this window leaves before ShowModal, so the user is not asked twice.
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i) {
    auto* other = dynamic_cast<BugReportWin*>(platform::Window::WindowAt(i));
    if (other && other != this && !other->Closed()) {
      other->AddError(errorText);
      Close();
      return;
    }
  }
  errInfo = errorText;
  // The settings may not have been read yet when an error comes early.
  if (Prefs::StringPrefs.Count() > PrefIndex::kBugReportEmailString)
    emailFld->SetText(Prefs::StringPrefs[PrefIndex::kBugReportEmailString]);
  // Called directly so that Send matches the prefilled or empty address even if setting the text
  // by code raises no change event.
  emailFld_TextChange();
  if (!HasBeeped) {
    platform::Beep();
    HasBeeped = true;
  }
  ShowModal();
}

// With errInfo "A" and a further error "B" the result is "A", an empty line, then "B". The text is
// part of the next log entry or post, not of one already made.
void BugReportWin::AddError(const std::string& errorText) {
  const std::string eol(platform::EndOfLine);
  errInfo += eol + eol + errorText;
}

void BugReportWin::emailFld_TextChange() { SendBtn->SetEnabled(PlausibleAddress(emailFld->Text())); }

// Enter is reported as handled even while Send is disabled, so that it acts as a send key and not
// as text. Other keys, including characters of more than one byte, are left to the field.
bool BugReportWin::stepsFld_Keydown(const std::string& key) {
  if (key.size() != 1 || key[0] != platform::KeyText::Enter) return false;
  if (SendBtn->Enabled()) SendBtn->Push();
  return true;
}

// Cancel closes whether or not the log could be written. Send leaves the closing to SendBugReport
// or sock_Reply, because the window has to stay until the outcome is known.
void BugReportWin::pb_Action(int32_t index) {
  if (index == 0) {
    SendBugReport();
  } else {
    WriteBugFile();
    Close();
  }
}

void BugReportWin::QuitBtn_Action() {
  try {
    // Set before Quit, so that code which runs during Quit already sees it.
    App()->isQuitting = true;
    App()->Quit();
    Close();
  } catch (...) {
    // Nothing may stop the way out.
  }
}

// The text is built anew on each call, so the copy in the log and the copy in the form can carry
// different times. errInfo is not part of it: both callers add it separately, without the ASCII
// conversion.
std::string BugReportWin::BugFileData() const {
  const std::string eol(platform::EndOfLine);
  const platform::Date now;
  std::string text = now.ShortDate() + "  " + now.ShortTime() + eol;
  text += stepsFld->Text() + eol;
  text += eol;
  text += "v. " + Globals::VersionString() + eol;
  text += "System: " + SystemText() + eol;
  text += "Model: " + ModelInfoFld->Text() + eol;
  text += eol;
  return ToAscii(text);
}

bool BugReportWin::WriteBugFile() {
  // Each write replaces LogFile, and a nil result is how the other methods learn that there is no
  // log to attach or show.
  LogFile = Globals::LogError("", BugFileData() + std::string(platform::EndOfLine) + errInfo);
  return !LogFile.IsNil();
}

platform::HTTPSocket::Form BugReportWin::ReportForm() const {
  return {{"msg", BugFileData()},
          {"reply", emailFld->Text()},
          {"buginfo", errInfo},
          {"name", LogFile.IsNil() ? std::string("No file") : LogFile.DisplayName()}};
}

void BugReportWin::RevealErrorLog() {
  // The file may have been moved or deleted since it was written, so it is looked for again before
  // it is shown.
  if (!LogFile.IsNil() && LogFile.Exists()) DesktopActions::Current().revealFile(LogFile.Path());
}

void BugReportWin::SendBugReport() {
  // The log comes first, so that the report is on disk whatever the network does. The result can
  // be ignored here because LogFile tells the same.
  WriteBugFile();
  // The index is valid only when the count is above it. The address is remembered before the
  // outcome is known, so a failed send keeps it too.
  if (Prefs::StringPrefs.Count() > PrefIndex::kBugReportEmailString)
    Prefs::StringPrefs[PrefIndex::kBugReportEmailString] = emailFld->Text();
  // Offline, the mail link carries only an address and a subject, not the report. That is why the
  // log is shown before the mail program opens, and why the window can close without waiting for
  // an answer.
  if (DesktopActions::Current().localAddress() == "0.0.0.0") {
    if (!LogFile.IsNil()) {
      myAlert("Please be sure to attach the \"TLF Error Log\" file", true);
      RevealErrorLog();
    } else {
      myAlert("Couldn't create the \"TLF Error Log\" file", true);
    }
    DesktopActions::Current().openLink(
        DesktopActions::MailtoLink(MakerServer::kBugReportAddress, "Tallowfen bug report"));
    Close();
    return;
  }
  // The form must be set before Post. It reads LogFile for its "name" field, which WriteBugFile
  // has just refreshed.
  sock.SetFormData(ReportForm());
  // A second Send starts a new post in place of the one under way.
  sock.Post(MakerServer::Url("/cgi-bin/TLFBugReport.php"), MakerServer::Times().bugReport,
            [this](const platform::HTTPSocket::Reply& reply) { sock_Reply(reply); });
}

void BugReportWin::sock_Reply(const platform::HTTPSocket::Reply& reply) {
  // Cancel or Quit can close the window while a post is under way; a late answer then has no one
  // to tell.
  if (Closed()) return;
  if (reply.Success()) {
    SendSuccess = true;
    myAlert("Thanks for submitting your bug report.", false);
    Close();
    return;
  }
  // Refused, failed or silent: one message, the window stays for another try.
  myAlert(std::string("There was an error submitting this bug report. Please email the \"TLF Error log\" file in "
                      "Tallowfen's data folder to \"") +
              MakerServer::kBugReportAddress + "\"",
          true);
}
