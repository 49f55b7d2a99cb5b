/*
 * Drives a program through a private desktop session: SetUp builds and starts the session, the
 * helpers start the program in it, click, type and wait, and TearDown checks how the program ended
 * before dropping the session. The helpers reach the session through S(), which needs SetUp to
 * have got past its tool check. Points in windows with a menu bar depend on a height that
 * StartToLauncher has the session learn, so it comes before any click there. What happened is
 * judged from outside: window titles, pixels, files, tool output and the program's log.
 */
#include "journey/JourneyTest.h"

#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/XMLExtensions.h"
#include "platform/AliasRecord.h"
#include "platform/Base64.h"
#include "platform/FolderItem.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

namespace fs = std::filesystem;

namespace journey_test {

namespace {

// An empty result means no record could be made for the path; the entry is then written with an
// empty FileInfo.
std::string StoredReference(const std::string& path) {
  auto record = platform::AliasRecord::Make(platform::FolderItem(path));
  return record ? platform::EncodeBase64(record->Serialize()) : std::string();
}

// What a sanitizer writes when it finds a fault in the program.
bool HasSanitizerReport(const std::string& log) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "ERROR: UndefinedBehaviorSanitizer"})
    if (log.find(mark) != std::string::npos) return true;
  return false;
}

}  // namespace

void JourneyTest::SetUp() {
  // Skipping returns from SetUp before session_ is made, which is why TearDown and derived SetUps
  // must allow for its absence.
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "dbus-daemon"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed (scripts/setup)";
  journey::Session::Options options;
  options.root = testsupport::TestRoot() + "/desk";
  options.program = TALLOWFEN_BINARY;
  options.timeFactor = testsupport::TimeFactor();
  // Both virtual hooks are read here, once, before the session starts; an override cannot change a
  // session that is already running.
  options.extraEnv = SessionEnvironment();
  options.ordinaryFileRights = OrdinaryFileRights();
  session_ = std::make_unique<journey::Session>(options);
  // A failed start leaves session_ set, so TearDown still runs its checks and releases it.
  ASSERT_TRUE(session_->Start()) << session_->Error();
}

void JourneyTest::TearDown() {
  if (!session_) return;
  // The screenshot and window list are taken while the program may still be up; after the SIGTERM
  // below its windows would be gone.
  if (HasFailure()) {
    std::string shots;
    if (const char* dir = std::getenv("TALLOWFEN_JOURNEY_SHOTS"); dir && *dir) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      shots = std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + ".png";
      fs::create_directories(dir);
      session_->Screenshot(shots);
    }
    std::fprintf(stderr, "%s%s\n", Context().c_str(), shots.empty() ? "" : (" screenshot: " + shots).c_str());
  }
  // A test that already ended the program with QuitBySignal skips this step.
  if (S().ProgramRunning()) {
    auto ending = S().Terminate();
    EXPECT_TRUE(ending && ending->exited && ending->status == 0)
        << "after SIGTERM the program " << (ending ? ending->Describe() : "went on running");
  }
  // Read after the program has ended, because LeakSanitizer reports at exit, and before the
  // session that supplies the log is released.
  EXPECT_FALSE(HasSanitizerReport(S().ProgramLog())) << S().ProgramLog();
  session_.reset();
}

std::string JourneyTest::Context() {
  // Keeps the last `keep` bytes, marked with leading dots: of a 5000 byte log with keep 3000, the
  // first 2000 are dropped. Shorter text comes back whole.
  auto tail = [](std::string text, size_t keep) {
    return text.size() > keep ? "..." + text.substr(text.size() - keep) : text;
  };
  std::string context = S().DescribeWindows() + "\nprogram output:\n" + tail(S().ProgramLog(), 3000);
  // An internal error of the program is written to its error log as it happens, with the
  // report its Bug Report window shows.
  const std::string errorLog = testsupport::ReadBytes(S().StateHome() + "/Tallowfen/TLF Error Log.txt");
  if (!errorLog.empty()) context += "\nthe program's error log:\n" + tail(errorLog, 6000);
  return context;
}

// These two are const, so they go through session_ directly: S() is a non-const method.
std::string JourneyTest::LauncherListPath() const { return session_->ConfigHome() + "/Tallowfen Launchers"; }
std::string JourneyTest::PreferencesPath() const { return session_->ConfigHome() + "/Tallowfen 3.1 Preferences"; }

void JourneyTest::WriteLauncherList(const std::vector<StoredApp>& apps) {
  std::string body =
      "<File FileName=\"File Manager\" LauncherType=\"6\" FileID=\"-1000\" ResID=\"0\" FileTypes=\"\" "
      "Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/>";
  // Applications are numbered from 1001 in the order given, and each document repeats its
  // application's number as ParentID. With two applications, the documents of the second carry
  // 1002.
  int id = 1001;
  for (const StoredApp& app : apps) {
    body += "<File FileName=\"" + XMLExtensions::EscapeEntities(app.name) + "\" LauncherType=\"1\" FileID=\"" + std::to_string(id) +
            "\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"" + StoredReference(app.desktopFile) +
            "\" Icon=\"\" Mask=\"\">";
    for (const std::string& doc : app.documents)
      body += "<Document FileName=\"" + XMLExtensions::EscapeEntities(fs::path(doc).filename().string()) +
              "\" LauncherType=\"2\" FileInfo=\"" + StoredReference(doc) + "\" ParentID=\"" + std::to_string(id) +
              "\"/>";
    body += "</File>";
    ++id;
  }
  // A fatal failure here returns from this method only; the calling test goes on unless it checks
  // HasFatalFailure.
  ASSERT_TRUE(testsupport::WriteBytes(LauncherListPath(),
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root >" + body + "</root>"));
}

WindowId JourneyTest::StartToLauncher() {
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  // Callers must check the returned id for zero.
  EXPECT_TRUE(S().StartProgram({"--launcher"})) << S().Error();
  WindowId launcher = S().WaitForActive("^Tallowfen Launcher$", 30000);
  EXPECT_NE(launcher, 0u) << S().Error() << "\n" << Context();
  // Zero stands for a height not yet learned. Later starts in the same session keep the first
  // value, as the launcher may by then have another size.
  if (launcher && S().MenuBarHeight() == 0) S().LearnMenuBarHeight(launcher, kLauncherContentHeight);
  return launcher;
}

void JourneyTest::QuitBySignal() {
  auto ending = S().Terminate();
  // Without an ending there is no status to look at, so this must stop the method before the next
  // check dereferences it.
  ASSERT_TRUE(ending) << "the program went on running after SIGTERM\n" << Context();
  EXPECT_TRUE(ending->exited && ending->status == 0) << "after SIGTERM the program " << ending->Describe() << "\n"
                                                     << Context();
  EXPECT_FALSE(HasSanitizerReport(S().ProgramLog())) << S().ProgramLog();
}

void BrowserAtHomeJourney::SetUp() {
  JourneyTest::SetUp();
  // A skip or fatal failure in the base SetUp returns only from that call. Going on after a skip
  // would use a session that does not exist.
  if (IsSkipped() || HasFatalFailure()) return;
  // Two folders and one file make the three items of kHomeRows; another item at the top of the
  // home folder would make the wait for exactly that many rows fail.
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Archive/old.txt", "old\n"));
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Papers/notes.txt", "notes\n"));
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/zebra.txt", "stripes\n"));
  launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  browser = OpenBrowserAtHome(kHomeRows);
  ASSERT_NE(browser, 0u);
}

Point JourneyTest::LauncherButton(WindowId launcher, int top) {
  // The width is asked for at each call because the buttons move with the right edge: at 500 wide
  // the middle is x 439, at 600 it is 539. Without a geometry the design width is used.
  auto g = S().Geometry(launcher);
  const int width = g ? g->width : 500;
  // Designed at x 397 of a 500 wide window, 85 wide: the middle keeps 61 from the right.
  return BelowMenuBar(width - 61, top + 10);
}

WindowId JourneyTest::OpenBrowserAtHome(int rows) {
  EXPECT_TRUE(S().Key("ctrl+b"));
  WindowId browser = S().WaitForActive("^Browser");
  EXPECT_NE(browser, 0u) << S().Error();
  if (!browser) return 0;
  BrowserToHome(browser, rows);
  // The assertions in BrowserToHome end only that method, so its failure is turned into a zero id
  // here.
  return HasFatalFailure() ? 0 : browser;
}

void JourneyTest::BrowserToHome(WindowId browser, int rows) {
  ASSERT_TRUE(S().Click(browser, BrowserShortcuts().x, BrowserShortcuts().y));
  // The menu is a window of its own, untitled.
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << "no Shortcuts menu; " << Context();
  ASSERT_TRUE(S().Key({"Down", "Return"}));
  ASSERT_TRUE(WaitForBrowserRows(browser, rows)) << "the browser did not come to the home folder; " << Context();
}

bool JourneyTest::WaitForBrowserRows(WindowId browser, int rows) {
  // The middle of each row's name, clear of the icon column and of the list's frame.
  auto row = [&](int i) {
    // Rows are 18 apart and the probe is 10 high, so it stays within one row: for row 0 it covers
    // y 97 to 107 below the menu bar.
    const Point p = BrowserRow(i);
    return journey::Rect{p.x - 40, p.y - 5, 120, 10};
  };
  return S().WaitUntil([&] {
    for (int i = 0; i < rows; ++i)
      if (!S().ShowsSomething(browser, row(i))) return false;
    // The row after the last must be blank, or a longer folder would pass too. For 3 rows, rows 0
    // to 2 must show something and row 3 nothing.
    return !S().ShowsSomething(browser, row(rows));
  }, 15000);
}

Point JourneyTest::BrowserButton(WindowId browser, int left) {
  auto g = S().Geometry(browser);
  // The window's height includes the menu bar, which BelowMenuBar adds back, so it is taken off
  // first. The fallback of 440 is already a content height. At 440 the button's middle is at y
  // 392.
  const int contentHeight = g ? g->height - S().MenuBarHeight() : 440;
  // Designed at y 382 of a 440 high window, 20 high.
  return BelowMenuBar(left + 34, contentHeight - 58 + 10);
}

bool JourneyTest::ClickWhenOn(WindowId id, Point p) {
  // The caption's middle, clear of the button's frame: live text reaches near black in
  // its strokes, greyed text stays light.
  const journey::Rect caption{p.x - 14, p.y - 4, 28, 8};
  const bool on = S().WaitUntil([&] {
    const std::string pixels = S().Picture(id, caption);
    // Starts at the sum for white, 765, and falls to the darkest pixel's sum of three channels.
    // The limit is 240, so a pixel of 60, 60, 60 (180) counts as live text and one of 130, 130,
    // 130 (390) does not. An empty picture keeps the wait going.
    int darkest = 3 * 255;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
      darkest = std::min(darkest, static_cast<unsigned char>(pixels[i]) + static_cast<unsigned char>(pixels[i + 1]) +
                                      static_cast<unsigned char>(pixels[i + 2]));
    return !pixels.empty() && darkest < 3 * 0x50;
  }, 15000);
  // A button that never came on is not clicked, and the result is false.
  return on && S().Click(id, p.x, p.y);
}

// Lets GoogleTest print a readable title bar when a comparison of two fails.
std::ostream& operator<<(std::ostream& o, const TitleBar& t) {
  return o << (t.close ? "close " : "") << (t.minimize ? "minimize " : "") << (t.maximize ? "maximize " : "")
           << (t.maximizable ? "(maximizable)" : "(not maximizable)");
}

TitleBar JourneyTest::TitleBarOf(WindowId id) {
  std::string out;
  S().Run({"xprop", "-id", std::to_string(id), "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS"}, &out);
  // "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = flags, functions, decorations, ..."; the flags say
  // which of the two the window gives (else the window manager's defaults hold), and a bit
  // of its own says "all".
  const std::string key = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ";
  // Zeros stay in place when the window has no such property; with no flag set, close, minimize
  // and maximize then all count as offered.
  unsigned long flags = 0, functions = 0, decorations = 0;
  if (const size_t at = out.find(key); at != std::string::npos)
    std::sscanf(out.c_str() + at + key.size(), "%lx, %lx, %lx", &flags, &functions, &decorations);
  // A button needs both its function and its decoration. With flags 3, functions 0x28 and
  // decorations 0x20, close and minimize are offered, while maximize fails on its function bit
  // 0x10.
  const auto offered = [&](unsigned long function, unsigned long decoration) {
    const bool byFunctions = !(flags & 1) || (functions & 1) || (functions & function);
    const bool byDecorations = !(flags & 2) || !decoration || (decorations & 1) || (decorations & decoration);
    return byFunctions && byDecorations;
  };
  TitleBar t;
  t.close = offered(0x20, 0);  // no decoration of its own
  t.minimize = offered(0x08, 0x20);
  t.maximize = offered(0x10, 0x40);
  // Matches the horizontal and the vertical maximize action alike, as both names begin with this
  // text.
  t.maximizable = out.find("_NET_WM_ACTION_MAXIMIZE") != std::string::npos;
  return t;
}

bool JourneyTest::FileHas(const std::string& path, const std::string& text) {
  return testsupport::ReadBytes(path).find(text) != std::string::npos;
}

std::string JourneyTest::TrashListing() {
  std::string out;
  S().Run({"trash-list"}, &out);
  return out;
}

bool JourneyTest::WaitForTrashed(const std::string& part) {
  return S().WaitUntil([&] {
    // Each line: the deletion's date and time, then the item's original path.
    std::istringstream lines(TrashListing());
    for (std::string line; std::getline(lines, line);) {
      // The path starts after the second space, and later spaces belong to it, so names with
      // blanks stay whole. The search for `part` also starts there, so it cannot match the date or
      // time.
      const auto time = line.find(' '), path = time == std::string::npos ? time : line.find(' ', time + 1);
      if (path == std::string::npos || line.find(part, path + 1) == std::string::npos) continue;
      std::error_code ec;
      // symlink_status looks at the link itself, so a link whose target is missing still counts as
      // present in its folder. An item still in place does not end the search; later lines and
      // later polls are tried.
      if (!fs::exists(fs::symlink_status(line.substr(path + 1), ec))) return true;
    }
    return false;
  }, 10000);
}

}  // namespace journey_test
