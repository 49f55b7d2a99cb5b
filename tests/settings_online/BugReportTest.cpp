// The bug-report window: the report's text, posting it, the mail fallback when the
// machine is offline, and one window for all the errors that come while it is open.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Globals_Errors.h"
#include "core/Globals_Version.h"
#include "core/Prefs.h"
#include "platform/FolderItem.h"
#include "platform/HTTPSocket.h"
#include "platform/WindowWeakRef.h"
#include "settings_online/BugReportWin.h"
#include "settings_online/OnlineFixture.h"
#include "support/LoopbackHttpServer.h"

namespace {

using online_test::OnlineTest;
using online_test::OpenCount;
using online_test::WaitFor;
using testsupport::LoopbackHttpServer;

const char* const kReportPath = "/cgi-bin/TLFBugReport.php";

// Splits at each line feed and leaves out the empty piece after the last one: a text ending in
// "Laptop\n\n" gives "Laptop" and one empty line, not two. A carriage return would stay at the end
// of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

struct BugReport : OnlineTest {
  // Not owned, and stale once the window has closed itself. Tests that send a report therefore
  // watch the window through a WindowWeakRef and call Make again when they need a new one.
  BugReportWin* win = nullptr;
  void SetUp() override {
    OnlineTest::SetUp();
    Make();
  }
  // Stands apart from SetUp so that a test can open another window after a sent report has closed
  // the first. It fills the fields directly, without init. The steps hold characters that form
  // encoding must escape (+ & =) and one two-byte UTF-8 letter.
  void Make() {
    win = platform::Window::Launch<BugReportWin>();
    win->errInfo = "ErrorException\r\nsomewhere deep";
    win->stepsFld->SetText("1. opened it\n2. clicked + & = \xC3\xBC");
    win->ModelInfoFld->SetText("Laptop");
    win->emailFld->SetText("me@example.org");
    win->Show();
  }
};

TEST_F(BugReport, ReportTextHasItsLinesInOrderAndIsAscii) {
  const std::string text = win->BugFileData();
  const auto lines = Lines(text);
  // Date line, two lines of steps, a blank, version, system, model and the closing blank make
  // eight. The check must stop the test on failure, since the lines below index into the list.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[0].find("  "), std::string::npos);  // date, two blanks, time
  EXPECT_EQ(lines[1], "1. opened it");
  // The letter's two bytes come out as a single question mark, so the replacement works by
  // character and not by byte.
  EXPECT_EQ(lines[2], "2. clicked + & = ?");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "v. " + Globals::VersionString());
  EXPECT_EQ(lines[5].rfind("System: ", 0), 0u);
  EXPECT_EQ(lines[6], "Model: Laptop");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  // The loop variable is unsigned on purpose: where plain char is signed, a byte of 0x80 or more
  // would be negative and pass the comparison.
  for (unsigned char c : text) EXPECT_LT(c, 0x80);
}

TEST_F(BugReport, SendRuleNeedsAnAtSignAndADot) {
  // ".@" counts as an address: both characters must be there, but neither their order nor any text
  // around them matters.
  const std::pair<const char*, bool> cases[] = {{"", false}, {"me@example", false}, {"me.example", false},
                                                {".@", true}, {"me@example.org", true}};
  for (const auto& [text, enabled] : cases) {
    win->emailFld->SetText(text);
    EXPECT_EQ(win->SendBtn->Enabled(), enabled) << text;
  }
}

TEST_F(BugReport, PostedReportIsSentOnlyOnASuccessAnswer) {
  struct Case {
    LoopbackHttpServer::Answer answer;
    bool sent;
  };
  const Case cases[] = {{{200, "ok"}, true}, {{500, "broken"}, false}, {{404, "no"}, false}, {{200, "", true}, false}};
  // Must be set before the button is pushed. The silent answer ends only through this limit, and
  // the wait of 700 ms below is chosen to outlast it.
  MakerServer::Times().bugReport = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer.status) + (c.answer.silent ? " silent" : ""));
    // Only the first case closes its window, so the second makes a new one, and the third and
    // fourth send again from the window that the failure before them left open.
    if (OpenCount<BugReportWin>() == 0) Make();
    const platform::WindowWeakRef<BugReportWin> ref(win);
    // A new server for each case, so that the form read below can only be the one this case
    // posted.
    LoopbackHttpServer server;
    server.Set(kReportPath, c.answer);
    online_test::AlertRecorder alerts;
    win->SendBtn->Push();
    ASSERT_TRUE(WaitFor([&] { return !alerts.texts.empty(); }));
    online_test::Settle(700);  // past the time limit: still one message
    ASSERT_EQ(alerts.texts.size(), 1u);
    // A report the server took closes its window; any other leaves it open for a new try.
    EXPECT_EQ(ref.Get() == nullptr, c.sent);
    if (ref.Get()) {
      EXPECT_FALSE(ref.Get()->SendSuccess);
    }
    if (c.sent) {
      EXPECT_EQ(alerts.texts[0], "Thanks for submitting your bug report.");
    } else {
      // Searching backwards from position 0 can match only at the start, so this compares the
      // beginning of the message and leaves the details after it open.
      EXPECT_EQ(alerts.texts[0].rfind("There was an error submitting this bug report.", 0), 0u) << alerts.texts[0];
    }
    // The form: the report, the address, the error, the log's name.
    const auto form = platform::HTTPSocket::DecodeForm(server.Last(kReportPath).body);
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(form[0].first, "msg");
    EXPECT_NE(form[0].second.find("2. clicked + & = ?"), std::string::npos);
    EXPECT_EQ(form[1], (std::pair<std::string, std::string>("reply", "me@example.org")));
    EXPECT_EQ(form[2], (std::pair<std::string, std::string>("buginfo", "ErrorException\r\nsomewhere deep")));
    EXPECT_EQ(form[3], (std::pair<std::string, std::string>("name", "TLF Error Log.txt")));
    // SetUp emptied the string settings, so the address can only have come from the window.
    EXPECT_EQ(Prefs::StringPrefs(Prefs::kBugReportEmailString), "me@example.org");
    EXPECT_EQ(Prefs::StringPrefs(2), "");  // the finder's date text is left alone
  }
}

TEST_F(BugReport, OfflineRevealsTheLogAndOpensAnEncodedMailMessage) {
  // The fixture's localAddress action reads this member at the time of the call, so changing it
  // after SetUp still works. This address is what the window takes as being offline.
  localAddress = "0.0.0.0";
  LoopbackHttpServer server;
  online_test::AlertRecorder alerts;
  const platform::WindowWeakRef<BugReportWin> ref(win);
  win->SendBtn->Push();
  EXPECT_FALSE(ref.Get());
  // The server is running, so an empty list shows that no post was tried, rather than that one
  // failed.
  EXPECT_EQ(server.Requests().size(), 0u);
  ASSERT_EQ(alerts.texts.size(), 1u);
  EXPECT_EQ(alerts.texts[0], "Please be sure to attach the \"TLF Error Log\" file");
  const platform::FolderItem log = Globals::ErrorLogFile();
  ASSERT_EQ(revealed, std::vector<std::string>{log.Path()});
  // The blanks in the subject must arrive as %20, since a mailto link may not hold plain ones.
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:bugs@corvistone.example?subject=Tallowfen%20bug%20report"});
  std::ifstream in(log.Path());
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_NE(content.str().find("somewhere deep"), std::string::npos);
}

TEST_F(BugReport, ErrorsWhileAReportIsOpenJoinIt) {
  auto* second = platform::Window::Launch<BugReportWin>();
  // Taken before init, because the second window is gone when init returns and its plain pointer
  // may not be used after that.
  const platform::WindowWeakRef<BugReportWin> ref(second);
  second->init("a second error");  // returns at once: the open window takes it
  EXPECT_FALSE(ref.Get());
  EXPECT_EQ(OpenCount<BugReportWin>(), 1);
  // Both texts are looked for: the new error is added to the open report and must not replace the
  // one already there.
  EXPECT_NE(win->errInfo.find("somewhere deep"), std::string::npos);
  EXPECT_NE(win->errInfo.find("a second error"), std::string::npos);
}

}  // namespace
