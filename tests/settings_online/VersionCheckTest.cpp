// The version check against a loopback stand-in for the maker's server: the schedule's
// tick, the manual check through the Version Check window with every kind of answer, the
// automatic check, and the download request.
#include <gtest/gtest.h>

#include <QApplication>

#include "TallowfenVersion.h"
#include "core/Prefs.h"
#include "platform/Date.h"
#include "platform/HTTPSocket.h"
#include "platform/Timer.h"
#include "settings_online/DailyVersionCheckTimer.h"
#include "settings_online/DownloadVersWin.h"
#include "settings_online/NMClass.h"
#include "settings_online/NetworkAvailabilityTimer.h"
#include "settings_online/OnlineFixture.h"
#include "settings_online/PostSocket.h"
#include "settings_online/VersSocket.h"
#include "settings_online/VersionCheck.h"
#include "settings_online/VersionCheckTimer.h"
#include "settings_online/verswin.h"
#include "support/LoopbackHttpServer.h"
#include "support/WindowTestSupport.h"

namespace {

using online_test::OnlineTest;
using online_test::OpenCount;
using online_test::WaitFor;
using testsupport::LoopbackHttpServer;

const char* const kVersionPath = "/cgi-bin/versioncheck.php";
const char* const kDownloadPath = "/cgi-bin/download.php";

std::string Own() { return tallowfen_version::kVersionText; }
// One major version above the built one, so it stays newer whatever the program's own version is:
// a major of 3 would give "4.0.0".
std::string Newer() { return std::to_string(tallowfen_version::kMajor + 1) + ".0.0"; }

// ---- the schedule ----

TEST_F(OnlineTest, DailyTickAsksTheScheduleAndStartsAnAutomaticCheckWhenDue) {
  struct Case {
    int32_t frequency;
    double age;  // seconds since the last check
    bool starts;
  };
  // The limits are inclusive: with frequency 1 a check is due at 86400 seconds, a day, and not at
  // 86399; with frequency 2 it is due at 604800, a week, and not at 600000. Frequencies 0 and 3
  // start nothing, however old the last check is.
  const Case cases[] = {{1, 86400, true}, {1, 86399, false}, {2, 604800, true}, {2, 600000, false},
                        {0, 1e9, false},  {3, 1e9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("frequency " + std::to_string(c.frequency) + " age " + std::to_string(c.age));
    // A checker left by the case before would look like one that this tick had started.
    VersionCheck()->NetChecker = nullptr;
    Prefs::ShortPrefs(36) = c.frequency;
    // The setting holds the moment of the last check in seconds, so taking the age from the
    // present time makes the check look that old without any waiting.
    Prefs::DoublePrefs(2) = platform::Date().TotalSeconds() - c.age;
    DailyVersionCheckTimer timer;
    EXPECT_EQ(static_cast<int32_t>(timer.Period), MakerServer::Times().dailyFirstTick);
    // Called directly in place of waiting for the first tick. The period is read before and after,
    // because the tick itself changes it.
    timer.Event_Action();
    EXPECT_EQ(static_cast<bool>(VersionCheck()->NetChecker), c.starts);
    if (VersionCheck()->NetChecker) {
      // A check without an owner window is an automatic one; the manual check belongs to its
      // Version Check window.
      EXPECT_FALSE(VersionCheck()->NetChecker->ownerWin.Get());
    }
    // After the first look the schedule looks every hour.
    EXPECT_EQ(static_cast<int32_t>(timer.Period), 3600000);
  }
  VersionCheck()->NetChecker = nullptr;
}

// ---- the manual check ----

struct ManualCase {
  const char* what;
  LoopbackHttpServer::Answer answer;
  std::string message;     // the one message expected ("" for an offer)
  bool offer;
  // Whether the time of the last check is stored anew. Only an answer with a readable version does
  // so; after a failure the old time stays, and the schedule still finds the check due.
  bool lastCheckMoves;
};

TEST_F(OnlineTest, EveryAnswerGivesExactlyOneOutcome) {
  // The version is the first line of the answer, ended by LF or CR LF, and the rest is notes. A
  // good status is not enough: "404 Not Found" in the text fails even below a newer version. A
  // good text is not enough either: "3.0.0" with status 500 is an error.
  const ManualCase cases[] = {
      {"current", {200, Own() + "\nnotes"}, "You are using the latest ", false, true},
      {"newer", {200, Newer() + "\nWhat is new"}, "", true, true},
      {"newer, CR LF", {200, Newer() + "\r\nline\r\n"}, "", true, true},
      {"404 status", {404, "gone"}, "There was a problem retrieving the latest Tallowfen version", false, false},
      {"404 text", {200, Newer() + "\n404 Not Found"}, "There was a problem retrieving the latest", false, false},
      {"500", {500, "3.0.0"}, "There was an error accessing version information: (HTTP 500)", false, false},
      {"garbage", {200, "<html>oops</html>"}, "There was an error accessing version information: (", false, false},
      {"silence", {200, "", true}, "Timeout error. Unable to make a connection.", false, false},
  };
  // Ends the silent case. It stays below the fixture's 8000 ms for the window, so there the
  // request's own limit is the one that runs out.
  MakerServer::Times().versionRequest = 800;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server;
    server.Set("/", {200, "hello"});
    server.Set(kVersionPath, c.answer);
    // A mark no real check would store: any other value at the end of the case means that the time
    // was written.
    Prefs::DoublePrefs(2) = 12345;
    online_test::AlertRecorder alerts;
    std::string offered;
    if (c.offer) {
      // Has to be arranged before the check starts, since the offer is modal and waits for its
      // answer. The text is copied out here because the window is gone by the time it is compared.
      testsupport::WhenModal<DownloadVersWin>([&](DownloadVersWin& w) {
        offered = w.st0->Text();
        w.pb1->Push();  // No
      });
    }
    verswin()->CheckVersion();
    // The word class is needed: a function of the same name hides the type, and the plain name
    // would mean the function.
    ASSERT_TRUE(WaitFor([] { return OpenCount<class verswin>() == 0; }));
    if (c.offer) {
      // The closed check window does not tell whether the offer has been answered yet, so this
      // waits for the callback as well.
      ASSERT_TRUE(WaitFor([&] { return !offered.empty(); }));
    }
    // Longer than any time limit of the check: nothing more may come.
    online_test::Settle(1000);
    if (c.offer) {
      EXPECT_TRUE(alerts.texts.empty());
      EXPECT_EQ(offered, "There is a newer version of Tallowfen available (version " + Newer() + ").");
      // Answering No closes the offer but leaves its notice up, with the same text.
      ASSERT_TRUE(VersionCheck()->UpdateNotifier);
      EXPECT_EQ(VersionCheck()->UpdateNotifier->Text(), offered);
      EXPECT_EQ(server.CountFor(kDownloadPath), 0);  // No posts nothing
    } else {
      ASSERT_EQ(alerts.texts.size(), 1u);
      EXPECT_EQ(alerts.texts[0].rfind(c.message, 0), 0u) << alerts.texts[0];
    }
    // One post for each check, also after a failure: nothing is tried again by itself.
    EXPECT_EQ(server.CountFor(kVersionPath), 1);
    EXPECT_EQ(Prefs::DoublePrefs(2) != 12345, c.lastCheckMoves);
  }
}

TEST_F(OnlineTest, TheRequestCarriesVersionTimeAndName) {
  LoopbackHttpServer server;
  server.Set("/", {200, "hello"});
  server.Set(kVersionPath, {200, Own()});
  // Not read in this test, but needed: the check ends in a message box, which would otherwise stay
  // open and keep the check window from closing.
  online_test::AlertRecorder alerts;
  verswin()->CheckVersion();
  ASSERT_TRUE(WaitFor([] { return OpenCount<class verswin>() == 0; }));
  const auto request = server.Last(kVersionPath);
  EXPECT_EQ(request.method, "POST");
  const auto form = platform::HTTPSocket::DecodeForm(request.body);
  ASSERT_EQ(form.size(), 2u);
  EXPECT_EQ(form[0].first, "info");
  // The info field is a list parted by tabs with the version in front. Four tabs make five
  // entries, and an empty entry still keeps its tab.
  EXPECT_EQ(form[0].second.substr(0, form[0].second.find('\t')), Own());
  EXPECT_EQ(std::count(form[0].second.begin(), form[0].second.end(), '\t'), 4);
  EXPECT_EQ(form[1], (std::pair<std::string, std::string>("appName", "Tallowfen")));
  // The probe asked the server's root first.
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests().front().path, "/");
}

TEST_F(OnlineTest, NoServerEndsInTheWindowsTimeOutAlone) {
  // The probe never succeeds here, so no version request is made whose own limit could end the
  // check. The wait of 1000 ms below outlasts this limit and would show a second message.
  MakerServer::Times().windowTimeout = 700;
  std::string unused;
  {
    LoopbackHttpServer gone;  // listens, then goes: its port refuses connections
    unused = gone.BaseUrl();
  }
  setenv("TALLOWFEN_SERVER", unused.c_str(), 1);
  online_test::AlertRecorder alerts;
  verswin()->CheckVersion();
  ASSERT_TRUE(WaitFor([] { return OpenCount<class verswin>() == 0; }));
  online_test::Settle(1000);
  ASSERT_EQ(alerts.texts.size(), 1u);
  EXPECT_EQ(alerts.texts[0].rfind("Timeout error.", 0), 0u);
  // The variable belongs to the process and TearDown does not reset it, so it would send later
  // tests to the dead port.
  unsetenv("TALLOWFEN_SERVER");
}

TEST_F(OnlineTest, WindowTimeOutCancelsTheRequestUnderWay) {
  // The window's limit must be the shorter one: at 600 ms the request, allowed 5000 ms, is still
  // waiting for its answer.
  MakerServer::Times().windowTimeout = 600;
  MakerServer::Times().versionRequest = 5000;
  LoopbackHttpServer server;
  server.Set("/", {200, "hello"});
  server.Set(kVersionPath, {200, "", true});
  online_test::AlertRecorder alerts;
  verswin()->CheckVersion();
  ASSERT_TRUE(WaitFor([] { return OpenCount<class verswin>() == 0; }));
  // The probe got through and the post reached the server, so the time-out came during a request
  // and not before it.
  EXPECT_EQ(server.CountFor(kVersionPath), 1);
  // Gives the cancelled request the chance to report its end; only the window's message may have
  // come.
  online_test::Settle(800);
  ASSERT_EQ(alerts.texts.size(), 1u);
  EXPECT_EQ(alerts.texts[0].rfind("Timeout error.", 0), 0u);
}

TEST_F(OnlineTest, ClosingTheWindowMidCheckShowsNothing) {
  MakerServer::Times().versionRequest = 800;
  LoopbackHttpServer server;
  server.Set("/", {200, "hello"});
  server.Set(kVersionPath, {200, "", true});
  online_test::AlertRecorder alerts;
  class verswin* w = verswin();
  w->CheckVersion();
  // Waits until the post has arrived, so that Cancel falls in the middle of a request. Closing
  // earlier would test the probe instead.
  ASSERT_TRUE(WaitFor([&] { return server.CountFor(kVersionPath) == 1; }));
  w->CancelBtn->Push();
  EXPECT_EQ(OpenCount<class verswin>(), 0);
  // Past the request's and the window's time limits.
  online_test::Settle(1200);
  EXPECT_TRUE(alerts.texts.empty());
  // Now an answer that would be shown: a new check shows it, once.
  server.Set(kVersionPath, {200, Own()});
  verswin()->CheckVersion();
  ASSERT_TRUE(WaitFor([] { return OpenCount<class verswin>() == 0; }));
  online_test::Settle(200);
  // The count includes the time before the new check, so one message means that the cancelled
  // check added none, and also that the recorder does notice messages.
  EXPECT_EQ(alerts.texts.size(), 1u);
}

// ---- the automatic check ----

TEST_F(OnlineTest, AutomaticCheckShowsNothingAndRecordsOnlyAnAnsweredCheck) {
  struct Case {
    LoopbackHttpServer::Answer answer;
    bool moves;
  };
  // The time of the last check moves only for a readable version: neither an error status nor a
  // text without a version counts as an answer.
  const Case cases[] = {{{200, Own()}, true}, {{500, "oops"}, false}, {{200, "garbage"}, false}};
  for (const auto& c : cases) {
    LoopbackHttpServer server;
    server.Set("/", {200, "hello"});
    server.Set(kVersionPath, c.answer);
    Prefs::DoublePrefs(2) = 12345;
    online_test::AlertRecorder alerts;
    VersionCheck()->DoAutoVersionCheck();
    ASSERT_TRUE(WaitFor([&] { return server.CountFor(kVersionPath) == 1; }));
    // That the server has seen the post does not mean that its answer has been handled. The timer
    // and its request may each still be missing, so both are tested before Busy is asked.
    ASSERT_TRUE(WaitFor([&] {
      auto* t = VersionCheck()->NetChecker->RequestTimer();
      return t && t->Request() && !t->Request()->Busy();
    }));
    online_test::Settle(100);
    EXPECT_TRUE(alerts.texts.empty());
    // Counts windows of every kind, closed ones still listed included, so an automatic check may
    // not even make a hidden one.
    EXPECT_EQ(platform::Window::WindowCount(), 0);
    EXPECT_EQ(Prefs::DoublePrefs(2) != 12345, c.moves);
  }
}

TEST_F(OnlineTest, OfflineProbeGivesUpSilently) {
  std::string unused;
  {
    LoopbackHttpServer gone;
    unused = gone.BaseUrl();
  }
  setenv("TALLOWFEN_SERVER", unused.c_str(), 1);
  online_test::AlertRecorder alerts;
  VersionCheck()->DoAutoVersionCheck();
  // No window closes and no message comes in this test, so the end of the probe is the only sign
  // to wait for. The missing request timer then shows that the check never went on to the post.
  ASSERT_TRUE(WaitFor([] { return !VersionCheck()->NetChecker->Probing(); }));
  EXPECT_FALSE(VersionCheck()->NetChecker->RequestTimer());
  EXPECT_FALSE(VersionCheck()->HasNetworkConnection);
  EXPECT_TRUE(alerts.texts.empty());
  unsetenv("TALLOWFEN_SERVER");
}

// ---- the download request ----

TEST_F(OnlineTest, DownloadOpensTheLinkOfTheAnswerOrSaysThereIsNone) {
  struct Case {
    LoopbackHttpServer::Answer answer;
    std::string opened;   // the link opened, "" for none
    std::string message;  // the message shown, "" for none
  };
  // The link ends at the line break and the words around it are dropped. A link in an answer with
  // an error status is not opened. Status 401 has a message of its own, and a request that gets no
  // answer reports -1 in place of a status.
  const Case cases[] = {
      {{200, "Your download: https://dl.corvistone.example/t.tar.gz\r\nThanks"},
       "https://dl.corvistone.example/t.tar.gz", ""},
      {{200, "Sorry, nothing today."}, "", "The server's answer held no download link."},
      {{500, "see http://evil.example/"}, "", "There was an error: 500"},
      {{401, "login"}, "", "There is a problem downloading the file."},
      {{200, "", true}, "", "There was an error: -1"},
  };
  MakerServer::Times().downloadRequest = 600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.body);
    // The fixture's list, not the member of Case with the same name. It grows with every link
    // opened, so the case before must be cleared from it.
    opened.clear();
    LoopbackHttpServer server;
    server.Set(kDownloadPath, c.answer);
    online_test::AlertRecorder alerts;
    auto request = platform::New<PostSocket>();
    VersSocket::DownloadUpdate(request);
    request = nullptr;  // the application holds it now
    // The download is followed through the application's reference, as the test has just given up
    // its own. The short wait after it lets a message or a link that comes late still be counted.
    ASSERT_TRUE(WaitFor([] { return !VersionCheck()->UpdateDownload->Busy(); }));
    online_test::Settle(50);
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    if (c.message.empty()) EXPECT_TRUE(alerts.texts.empty());
    else {
      ASSERT_EQ(alerts.texts.size(), 1u);
      EXPECT_EQ(alerts.texts[0].rfind(c.message, 0), 0u) << alerts.texts[0];
    }
    const auto form = platform::HTTPSocket::DecodeForm(server.Last(kDownloadPath).body);
    // A form is a list of pairs, so the comparison covers the order of the fields too. The
    // application's name differs from the one in the version request, and the address is the one
    // the fixture supplies.
    const platform::HTTPSocket::Form expected = {{"appName", "TlwfnApp"},
                                                 {"current_version", Own()},
                                                 {"ip_address", localAddress},
                                                 {"request_source", "In-application"}};
    EXPECT_EQ(form, expected);
  }
}

TEST_F(OnlineTest, YesPostsTheDownloadRequestAfterTheOfferHasGone) {
  LoopbackHttpServer server;
  server.Set("/", {200, "hello"});
  server.Set(kVersionPath, {200, Newer()});
  server.Set(kDownloadPath, {200, "http://dl.corvistone.example/new"});
  online_test::AlertRecorder alerts;
  // The first button is Yes. It is pushed from inside the modal offer, so the download request can
  // go out only if the program carries on properly once the offer has ended.
  testsupport::WhenModal<DownloadVersWin>([](DownloadVersWin& w) { w.pb0->Push(); });
  verswin()->CheckVersion();
  ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<std::string>{"http://dl.corvistone.example/new"});
  // By the time the link opens, the offer must have closed, and a plain http link is taken just as
  // an https one is.
  EXPECT_EQ(OpenCount<DownloadVersWin>(), 0);
  EXPECT_TRUE(WaitFor([] { return OpenCount<class verswin>() == 0; }));
  EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(OnlineTest, EachOfferReplacesTheLastOnesNotice) {
  // A weak reference, since a strong one held by the test would keep the first notice alive and
  // the check for its end could never succeed.
  std::weak_ptr<NMClass> first;
  for (const char* text : {"first offer", "second offer"}) {
    testsupport::WhenModal<DownloadVersWin>([](DownloadVersWin& w) { w.pb1->Push(); });
    auto* offer = platform::Window::Launch<DownloadVersWin>();
    EXPECT_FALSE(offer->init(text, ""));  // No: no download request
    ASSERT_TRUE(VersionCheck()->UpdateNotifier);
    EXPECT_EQ(VersionCheck()->UpdateNotifier->Text(), text);
    // Runs in the first round only, as the second has another text. Setting it again there would
    // make it watch the second notice, which is meant to stay.
    if (first.expired() && std::string(text) == "first offer") first = VersionCheck()->UpdateNotifier.Shared();
  }
  // The first offer's notice went when the second one's took its place; answering an
  // offer leaves its own notice up.
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(VersionCheck()->UpdateNotifier->Text(), "second offer");
}

}  // namespace
