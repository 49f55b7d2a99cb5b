/*
 * Turns a caught exception into something the user sees, and writes the text log. An
 * ErrorException goes to ShowBugReport, which runs the opener held in g_openBugReport on the GUI
 * thread, and leaves no log record. Other exceptions pass through LogError to the file and then to
 * an alert. SetBugReportWindow therefore has to be called before the first report that should be
 * shown.
 */
#include "core/Globals_Errors.h"

#include <functional>
#include <utility>

#include "TallowfenVersion.h"
#include "core/ErrorException.h"
#include "core/Guard.h"
#include "core/StackCleaner.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_SysVers.h"
#include "platform/Date.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"
#include "platform/TextOutputStream.h"
#include "platform/Thread.h"

using platform::EndOfLine;
using platform::FolderItem;

namespace Globals {

namespace {

std::string Eol() { return std::string(EndOfLine); }

std::string Stamp(const platform::Date& d) { return d.ShortDate() + "/" + d.ShortTime(); }

std::function<void(const std::string&)> g_openBugReport;

void ShowBugReport(const std::string& text) {
  // Works on a copy, so the function being run stays alive even if the opener is replaced while
  // the window is open.
  const std::function<void(const std::string&)> open = g_openBugReport;
  if (!open) return;
  // Windows live on the GUI thread; a worker that reports waits here until it is closed.
  platform::Thread::OnMain([&] { open(text); });
}

}  // namespace

void SetBugReportWindow(std::function<void(const std::string& text)> open) { g_openBugReport = std::move(open); }

void HandleError(ErrorException& err) {
  if (err.type.IsA<platform::EndException>()) return;
  ShowBugReport(err.Where + Eol() + StackCleaner::ErrorType(err));
}

void HandleError(platform::RuntimeException& e) {
  // Guards may hold an ErrorException by its base type, which selects this overload; the cast
  // sends it on to the bug-report one.
  if (auto* err = dynamic_cast<ErrorException*>(&e)) return HandleError(*err);
  // Nothing of the exception itself goes into the record.
  LogError("Unhandled", "Unexpected internal" + Stamp(platform::Date()) + Eol());
  TLFAlertAskConfirmMethods::myAlert("Tallowfen has encountered an internal error.", false);
}

FolderItem ErrorLogFile() {
  FolderItem folder = platform::SpecialFolder::ApplicationData();
  // The folder is not created here: when it is missing there is no log, and LogError returns nil
  // without writing.
  if (folder.IsNil() || !folder.Exists()) return FolderItem();
  return folder.TrueChild("TLF Error Log.txt");
}

FolderItem LogError(const std::string& /*label*/, const std::string& text) {
  return Guarded("Globals.LogError", [&] {
    FolderItem log = ErrorLogFile();
    if (log.IsNil()) return FolderItem();
    std::string record = "Tallowfen Bug Report: " + Stamp(platform::Date()) + Eol() + Eol() + "v. " +
                         tallowfen_version::kVersionText + Eol() + "System: " +
                         std::to_string(Utilities::SysVers) + Eol() + Eol() + text;
    platform::Ref<platform::TextOutputStream> stream;
    try {
      // Appending keeps the earlier records; the file is created only for the first one.
      stream = log.Exists() ? log.AppendToTextFile() : log.CreateTextFile();
    } catch (platform::IOException&) {
      return FolderItem();
    }
    stream->WriteLine(record);
    stream->Close();
    return log;
  });
}

}  // namespace Globals
