#pragma once
// Central error handling and the error log. Every reporting guard ends here: an
// ErrorException opens a new bug-report window with its location history and the kind
// of the failure; any other exception is written to the error log and announced with a
// short alert. The error log, "TLF Error Log.txt" in the program's own writable folder,
// only ever grows: one record per LogError.
#include <functional>
#include <string>

#include "platform/Exceptions.h"
#include "platform/FolderItem.h"

class ErrorException;

namespace Globals {

// The bug-report window stands on a floor above the ground (settings_online/BugReportWin.h):
// whoever makes the windows, the application object at its start or the test main, hands
// its opener here, and the reports below go to it. Without one a report is dropped.
void SetBugReportWindow(std::function<void(const std::string& text)> open);

// Opens a bug-report window with `err.Where`, a line end and the kind name, and returns
// when the user has closed it. The exception that ends the program is dropped silently.
void HandleError(ErrorException& err);
// As above for an ErrorException; any other exception gets a log record and an alert.
void HandleError(platform::RuntimeException& e);

// Appends a record to the error log: a header with date and time, the program's version
// and the system version, then `text`. The label is not written. Returns the log file, or
// nil when the folder or the file cannot be had.
platform::FolderItem LogError(const std::string& label, const std::string& text);

// The error log file (it may not exist yet); nil when the program has no writable folder.
platform::FolderItem ErrorLogFile();

}  // namespace Globals
