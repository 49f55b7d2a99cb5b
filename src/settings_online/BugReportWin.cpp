#include "settings_online/BugReportWin.h"

#include "core/App.h"
#include "core/Globals_Errors.h"
#include "core/Guard.h"
#include "core/Prefs.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace {

const char* const kExplanation =
    "Tallowfen has encountered an error. You can help us troubleshoot this problem by sending us a bug "
    "report. Please enter in the text box below a detailed step-by-step procedure for reproducing the bug "
    "you encountered. Then add your computer model and platform and your e-mail address in the appropriate "
    "places. Once you've entered your e-mail address you can click \"Send\".\r\r"
    "If you're connected to the Internet, the report can be automatically sent to us.";

}  // namespace

BugReportWin::BugReportWin() : platform::Window(Frame::MovableModal) {
  SetTitle("Bug Report");
  SetBounds(Left(), Top(), 416, 551);
  SetResizeable(false);
  StaticText1 = Add<platform::StaticText>(kExplanation, 20, 61, 376, 191);
  StaticText1->SetMultiLine(true);
  stepsFld = Add<platform::EditField>(20, 264, 375, 92, true);
  Add<platform::StaticText>("Computer model:", 20, 368, 172, 20);
  ModelInfoFld = Add<platform::EditField>(20, 400, 375, 22);
  Add<platform::StaticText>("Your e-mail address:", 20, 434, 190, 20);
  emailFld = Add<platform::EditField>(20, 466, 375, 22);
  QuitBtn = Add<platform::PushButton>("Quit", 20, 511, 80, 20);
  CancelBtn = Add<platform::PushButton>("Cancel", 222, 511, 80, 20);
  SendBtn = Add<platform::PushButton>("Send", 315, 511, 80, 20);
  SendBtn->SetDefault(true);
  SendBtn->SetEnabled(false);

  // Send needs an address to answer to.
  emailFld->TextChange = [this] { SendBtn->SetEnabled(!platform::Trim(emailFld->Text()).empty()); };
  QuitBtn->Action = [this] { QuitBtn_Action(); };
  CancelBtn->Action = [this] { Reported("BugReportWin.pb().Action", [this] { Close(); }); };
  SendBtn->Action = [this] {
    Reported("BugReportWin.pb().Action", [this] {
      if (Prefs::StringPrefs.Count() > Prefs::kBugReportEmailString)
        Prefs::StringPrefs[Prefs::kBugReportEmailString] = emailFld->Text();
      WriteBugFile();
      Close();
    });
  };
}

void BugReportWin::init(const std::string& errorText) {
  Guarded("BugReportWin.init", [&] {
    errInfo = errorText;
    // The settings may not have been read yet when an error comes early.
    if (Prefs::StringPrefs.Count() > Prefs::kBugReportEmailString)
      emailFld->SetText(Prefs::StringPrefs[Prefs::kBugReportEmailString]);
    if (!HasBeeped) {
      platform::Beep();
      HasBeeped = true;
    }
    ShowModal();
  });
}

void BugReportWin::QuitBtn_Action() {
  Reported("BugReportWin.QuitBtn.Action", [] {
    App()->isQuitting = true;
    App()->Quit();
  });
}

bool BugReportWin::WriteBugFile() {
  return !Globals::LogError("", BugFileData()).IsNil();
}

std::string BugReportWin::BugFileData() const {
  std::string eol(platform::EndOfLine);
  return errInfo + eol + eol + "Steps: " + stepsFld->Text() + eol + "Computer model: " + ModelInfoFld->Text() +
         eol + "E-mail: " + emailFld->Text();
}
