#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TallowfenVersion.h"
#include "core/Utilities_SysVers.h"
#include "core/ErrorException.h"
#include "core/Globals_Errors.h"
#include "core/Guard.h"
#include "platform/SpecialFolder.h"
#include "platform/Thread.h"
#include "settings_online/BugReportWin.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// What was up while a modal dialog ran: the bug-report windows open at that moment and
// the text of a message box.
struct Seen {
  int modals = 0;
  int bugReports = 0;
  std::string errInfo;
  std::string alertText;
  std::string logWhileUp;  // the error log as it was while the bug report was up
};

std::string ReadFile(const FolderItem& f) {
  std::ifstream in(f.Path(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Watches for modal dialogs while the test runs and dismisses each one after noting it.
class ModalWatcher {
 public:
  explicit ModalWatcher(Seen& seen) : seen_(seen) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_) return;
    last_ = modal;
    ++seen_.modals;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen_.alertText = box->text().toStdString();
      box->accept();
      return;
    }
    for (int32_t i = 0; i < Window::WindowCount(); ++i) {
      auto* report = dynamic_cast<BugReportWin*>(Window::WindowAt(i));
      if (!report || report->Closed()) continue;
      ++seen_.bugReports;
      seen_.errInfo = report->errInfo;
      seen_.logWhileUp = ReadFile(Globals::ErrorLogFile());
    }
    if (auto* w = Window::FromWidget(modal)) {
      if (auto* report = dynamic_cast<BugReportWin*>(w)) report->CancelBtn->Push();
      else w->Close();
    }
  }

  Seen& seen_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

// A record's header lines, all but the date and time byte for byte.
std::string RecordHeader() {
  return std::string("Tallowfen Bug Report: [^\n]+/[^\n]+\n\nv\\. ") +
         std::regex_replace(tallowfen_version::kVersionText, std::regex("\\."), "\\.") + "\nSystem: 0\n\n";
}

// Whether the last record of `log` has the header and the body `text`.
bool LastRecordIs(const std::string& log, const std::string& text) {
  const size_t at = log.rfind("Tallowfen Bug Report: ");
  if (at == std::string::npos) return false;
  const std::string record = log.substr(at), body = text + "\n";
  return record.size() > body.size() && record.compare(record.size() - body.size(), body.size(), body) == 0 &&
         std::regex_match(record.substr(0, record.size() - body.size()), std::regex(RecordHeader()));
}

// Three guarded calls, the innermost failing with `fault`.
template <class Fault>
void ThreeDeep() {
  Guarded("A.Outer", [] {
    Guarded("B.Middle", [] { Guarded("C.Inner", []() { throw Fault("fault"); }); });
  });
}

// Each test starts without an error log.
class ErrorHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    Utilities::SysVers = 0;  // as another test may have left it
    FolderItem log = Globals::ErrorLogFile();
    if (!log.IsNil() && log.Exists()) log.Delete();
  }
};

}  // namespace

TEST_F(ErrorHandling, ReportedErrorOpensOneBugReportWithHistoryAndKind) {
  struct Case {
    std::function<void()> fault;
    std::string text;
  } cases[] = {
      {ThreeDeep<NilObjectException>, "C.Inner\rB.Middle\rA.Outer\rWin.Btn.Action\r\nNilObjectException"},
      // A kind outside the table leaves nothing after the line end.
      {ThreeDeep<IOException>, "C.Inner\rB.Middle\rA.Outer\rWin.Btn.Action\r\n"},
  };
  for (const auto& c : cases) {
    Seen seen;
    ModalWatcher watcher(seen);
    Reported("Win.Btn.Action", c.fault);
    EXPECT_EQ(seen.modals, 1);
    EXPECT_EQ(seen.bugReports, 1);
    EXPECT_EQ(seen.errInfo, c.text);
    // The error is on record from the moment it came, before the user has answered.
    EXPECT_TRUE(LastRecordIs(seen.logWhileUp, c.text)) << "the error log while the report was up:\n"
                                                       << seen.logWhileUp;
  }
  // A report the user cancels is kept in the error log too.
  EXPECT_TRUE(Globals::ErrorLogFile().Exists());
}

namespace {
// A worker whose body reports, as the search thread does.
class ReportingThread : public Thread {
 protected:
  void Event_Run() override {
    Reported("SearchTask:Run", [] { Guarded("SearchTask:DoSearch", [] { throw KeyNotFoundException("k"); }); });
  }
};
}  // namespace

TEST_F(ErrorHandling, WorkerReportOpensTheBugReportOnTheGuiThread) {
  Seen seen;
  ModalWatcher watcher(seen);
  auto worker = New<ReportingThread>();
  worker->Run();
  QElapsedTimer clock;
  clock.start();
  while (Thread::RunningCount() > 0 && clock.elapsed() < 10000) QApplication::processEvents();
  EXPECT_EQ(Thread::RunningCount(), 0);
  EXPECT_EQ(seen.bugReports, 1);
  EXPECT_EQ(seen.errInfo, "SearchTask:DoSearch\rSearchTask:Run\r\nKeyNotFoundException");
  EXPECT_TRUE(LastRecordIs(seen.logWhileUp, seen.errInfo)) << seen.logWhileUp;
}

TEST_F(ErrorHandling, QuitExceptionIsDroppedSilently) {
  Seen seen;
  ModalWatcher watcher(seen);
  Reported("App.Open", [] { Guarded("App.Startup", [] { throw EndException(); }); });
  QApplication::processEvents();
  EXPECT_EQ(seen.modals, 0);
  EXPECT_FALSE(Globals::ErrorLogFile().Exists());
}

TEST_F(ErrorHandling, ForeignExceptionWritesLogRecordAndAlerts) {
  Seen seen;
  ModalWatcher watcher(seen);
  OutOfBoundsException foreign("index 3");
  Globals::HandleError(static_cast<RuntimeException&>(foreign));
  EXPECT_EQ(seen.bugReports, 0);
  EXPECT_EQ(seen.alertText, "Tallowfen has encountered an internal error.");

  std::string log = ReadFile(Globals::ErrorLogFile());
  // Everything but the date and time, byte for byte; nothing of the exception itself.
  std::regex record(RecordHeader() + "Unexpected internal[^\n/]+/[^\n]+\n\n");
  EXPECT_TRUE(std::regex_match(log, record)) << log;
  EXPECT_EQ(log.find("index 3"), std::string::npos);
  EXPECT_EQ(log.find("Unhandled"), std::string::npos);
}

TEST_F(ErrorHandling, LogErrorAppendsRecords) {
  FolderItem first = Globals::LogError("label one", "");
  FolderItem second = Globals::LogError("label two", "two\nlines");
  ASSERT_FALSE(first.IsNil());
  EXPECT_EQ(first, second);
  std::string log = ReadFile(first);
  std::regex header("Tallowfen Bug Report: [^\n]+\n\nv\\. [^\n]+\nSystem: 0\n\n");
  std::vector<std::string> records;
  for (std::sregex_token_iterator it(log.begin(), log.end(), header, -1), end; it != end; ++it)
    records.push_back(*it);
  // The text before the first header is empty; the empty text leaves one empty line.
  ASSERT_EQ(records.size(), 3u) << log;
  EXPECT_EQ(records[0], "");
  EXPECT_EQ(records[1], "\n");
  EXPECT_EQ(records[2], "two\nlines\n");
  EXPECT_EQ(log.find("label"), std::string::npos);
}

TEST_F(ErrorHandling, LogErrorWithoutWritableFolderWritesNothing) {
  // A file where the state folder should be: the program's folder cannot be made.
  std::string blocker = testsupport::MakeTempDir("state") + "/file";
  std::ofstream(blocker) << "x";
  std::string saved = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
  setenv("XDG_STATE_HOME", blocker.c_str(), 1);
  EXPECT_TRUE(Globals::LogError("Unhandled", "text").IsNil());
  setenv("XDG_STATE_HOME", saved.c_str(), 1);
}
