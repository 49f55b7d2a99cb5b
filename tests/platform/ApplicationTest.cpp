// The application object in this process: open and close, quitting, hiding, activation,
// unhandled exceptions and the single-instance channel.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoopLocker>
#include <QProcess>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/Timing.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/HTTPSocket.h"
#include "platform/MessageDialog.h"
#include "platform/Semaphore.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/detail/InstanceChannel.h"
#include "support/TestEnvironment.h"
#include "support/Xvfb.h"

using namespace platform;

namespace {

int g_argc = 1;
char g_arg0[] = "tests";
char* g_argv[] = {g_arg0, nullptr};

// Writes down every event it gets, in order.
class LogApp : public Application {
 public:
  LogApp() : Application(g_argc, g_argv) {}
  std::vector<std::string> log;
  std::function<void()> onOpen;
  std::function<void()> onClose;
  std::function<void()> onLauncher;
  bool throwFromHandler = false;

 protected:
  void Event_Open() override {
    log.push_back("open");
    if (onOpen) onOpen();
  }
  void Event_Close() override {
    log.push_back("close");
    if (onClose) onClose();
  }
  void Event_Activate() override { log.push_back("activate"); }
  void Event_Deactivate() override { log.push_back("deactivate"); }
  bool Event_HandleAppleEvent(const std::string& cls, const std::string& id) override {
    log.push_back("apple " + cls + "/" + id);
    return false;
  }
  void Event_LauncherRequest() override {
    log.push_back("launcher");
    if (onLauncher) onLauncher();
  }
  bool Event_UnhandledException(RuntimeException& error) override {
    log.push_back(std::string("unhandled ") + error.ClassName() + ": " + error.Message);
    if (throwFromHandler) throw std::runtime_error("handler failed");
    return true;
  }
};

class Looping : public Thread {
 protected:
  void Event_Run() override {
    while (!ShouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// Forwards from a worker, since the GUI thread must stay free to answer.
bool ForwardWhileServing(const std::string& request) {
  std::atomic<int> answer{-1};
  std::thread t([&] { answer = Application::ForwardToRunningInstance(request) ? 1 : 0; });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return answer >= 0; }, 5000));
  t.join();
  return answer == 1;
}

}  // namespace

TEST(Application, QuitReturnsAtOnceStopsThreadsAndClosesOnce) {
  LogApp app;
  EXPECT_EQ(Application::Instance(), &app);
  auto worker = New<Looping>();
  app.onOpen = [&] {
    worker->Run();
    app.Quit(3);
    app.log.push_back("after quit");  // the request did not end the caller
    app.Quit(0);                      // a second request changes nothing
  };
  app.onClose = [&] { app.log.push_back("threads " + std::to_string(Thread::RunningCount())); };
  int status = app.Run();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(app.log, (std::vector<std::string>{"open", "after quit", "close", "threads 0"}));
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(worker->State(), Thread::NotRunning);
}

// Qt would end the run on its own when the last of its event-loop locks goes while no
// window is shown (as between the splash and the launcher): the run goes on until the
// program quits.
TEST(Application, AnEventLoopLockGoingWhileNoWindowIsShownLeavesTheRunGoing) {
  LogApp app;
  app.onOpen = [&] {
    { QEventLoopLocker lock; }
    // After whatever the lock's end posted.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { app.Quit(5); }, Qt::QueuedConnection);
  };
  testing::internal::CaptureStderr();
  const int status = app.Run();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 5) << said;
  EXPECT_EQ(app.log, (std::vector<std::string>{"open", "close"}));
}

// The thread that Qt's network access manager runs its requests on, by the name the system
// keeps of it (15 bytes at most).
constexpr char kNetworkThread[] = "QNetworkAccessM";

// The threads of this process whose name begins with `prefix`.
int ThreadsNamed(const std::string& prefix) {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

// A request still under way when the program ends (to a server that took the connection
// and never answers) goes with the application: no thread of the toolkit's network stays
// behind it, to start or end once the Qt application has gone.
TEST(Application, ARequestStillUnderWayAtTheEndLeavesNoNetworkThreadBehind) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/";
  {
    LogApp app;
    HTTPSocket socket;
    bool answered = false;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { app.Quit(0); });
    app.onOpen = [&] { socket.Get(url, 600000, [&](const HTTPSocket::Reply&) { answered = true; }); };
    ASSERT_EQ(app.Run(), 0);
    ASSERT_FALSE(answered);
    ASSERT_EQ(ThreadsNamed(kNetworkThread), 1) << "the request never reached the network's thread";
  }
  EXPECT_TRUE(testsupport::WaitUntil([] { return ThreadsNamed(kNetworkThread) == 0; }))
      << "the network's thread outlived the application";
}

// A quit that Qt is asked for, or one it posts, ends the run by the program's own quit,
// threads stopped and Close run once, and the program says on stderr where it came from.
TEST(Application, AQuitThroughQtGoesByTheProgramsQuitAndSaysWhereItCameFrom) {
  const struct {
    const char* what;
    std::function<void()> ask;
    std::string said;
  } cases[] = {
      {"QCoreApplication::quit", [] { QCoreApplication::quit(); }, "Quitting: Qt was asked to quit the program"},
      {"a posted Quit event",
       [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); },
       "Quitting: Qt posted a quit of its own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogApp app;
    auto worker = New<Looping>();
    app.onOpen = [&] {
      worker->Run();
      QMetaObject::invokeMethod(QCoreApplication::instance(), c.ask, Qt::QueuedConnection);
    };
    testing::internal::CaptureStderr();
    const int status = app.Run();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(worker->State(), Thread::NotRunning);
    EXPECT_EQ(app.log, (std::vector<std::string>{"open", "close"}));
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

TEST(Application, QuitDuringAWaitClosesOnlyAfterTheWaitEnds) {
  LogApp app;
  Semaphore sem(1);
  Timer quitSoon;
  // The thread keeps the permit until quitting asks it to stop.
  class Holder : public Thread {
   public:
    explicit Holder(Semaphore& s) : sem_(s) {}
    std::atomic<bool> holding{false};

   protected:
    void Event_Run() override {
      sem_.Signal();
      holding = true;
      while (!ShouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sem_.Release();
    }

   private:
    Semaphore& sem_;
  };
  auto holder = New<Holder>(sem);
  app.onOpen = [&] {
    holder->Run();
    while (!holder->holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    quitSoon.Action = [&] { app.Quit(0); };
    quitSoon.Period = 30;
    quitSoon.Mode = Timer::ModeSingle;
    sem.Signal();
    app.log.push_back("wait ended");
  };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"open", "wait ended", "close"}));
}

TEST(Application, ExceptionsNeverEscapeDispatchOrTheHandler) {
  LogApp app;
  Dispatch([] { throw std::runtime_error("plain"); });
  app.throwFromHandler = true;
  testing::internal::CaptureStderr();
  Dispatch([] { throw NilObjectException("nil"); });
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(app.log, (std::vector<std::string>{"unhandled RuntimeException: plain",
                                               "unhandled NilObjectException: nil"}));
  EXPECT_NE(printed.find("handler failed"), std::string::npos);
  EXPECT_NE(printed.find("nil"), std::string::npos);
}

// Taskbars match windows to the desktop entry by the desktop file name and show the
// window icon; both must be set before the first window opens.
TEST(Application, NamesItsDesktopEntryAndCarriesItsOwnIcon) {
  LogApp app;
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.corvistone.Tallowfen"));
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48, 64, 128, 256})
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
  QWidget window;
  EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey()) << "windows take the application's icon";
}

// Alerts are titled with the name the user knows the program by; left untitled, they
// would show the executable's name.
TEST(Application, AlertsAreTitledTallowfen) {
  LogApp app;
  std::vector<std::string> titles;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    titles.push_back(dialog->windowTitle().toStdString());
    dialog->reject();
  });
  answer.start();
  MessageDialog alert;
  alert.Message = "Something to say";
  alert.ShowModal();
  EXPECT_EQ(titles, std::vector<std::string>{"Tallowfen"});
}

TEST(Application, HideRemembersVisibleWindowsAndSkipsOnesClosedMeanwhile) {
  LogApp app;
  QWidget a, b, never;
  auto* gone = new QWidget;
  a.show();
  b.show();
  gone->show();
  app.Hide();
  EXPECT_TRUE(app.Hidden());
  EXPECT_FALSE(a.isVisible() || b.isVisible() || gone->isVisible());
  delete gone;
  app.ShowAgain();
  EXPECT_FALSE(app.Hidden());
  EXPECT_TRUE(a.isVisible());
  EXPECT_TRUE(b.isVisible());
  EXPECT_FALSE(never.isVisible());
  app.ShowAgain();  // nothing remembered any more: harmless
  EXPECT_TRUE(a.isVisible());
}

// Hidden, the application has no active window; shown again, the one that was in front
// as it hid is in front again, whichever it is in the list of windows.
TEST(Application, ShowAgainBringsTheWindowInFrontAtHidingToTheFront) {
  LogApp app;
  QWidget a, b;
  a.show();
  b.show();
  QWidget* const listedLast = [&]() -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets() | std::views::reverse)
      if (w == &a || w == &b) return w;
    return nullptr;
  }();
  QWidget* const front = listedLast == &a ? &b : &a;
  front->activateWindow();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == front; }));
  app.Hide();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == nullptr; }));
  app.ShowAgain();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == front; }));
}

// The window in front as the application hid comes back last, over the others, and first
// in the program's window order, which what activates "the front window" goes by; Qt's
// own list of windows, in which it may come first, decides nothing.
TEST(Application, ShowAgainKeepsTheWindowInFrontAtHidingFirstInTheWindowOrder) {
  LogApp app;
  platform::Window a, b;
  a.Show();
  b.Show();
  platform::Window* const front = [&]() -> platform::Window* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w == a.Widget() || w == b.Widget()) return w == a.Widget() ? &a : &b;
    return nullptr;
  }();
  ASSERT_NE(front, nullptr);
  front->Activate();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == front->Widget(); }));
  ASSERT_EQ(platform::Window::FrontWindow(), front);
  app.Hide();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == nullptr; }));
  app.ShowAgain();
  EXPECT_EQ(platform::Window::FrontWindow(), front);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == front->Widget(); }));
}

TEST(Application, FocusMovingBetweenOurWindowsIsNoDeactivation) {
  LogApp app;
  // The offscreen platform never leaves the active state, so the test plays the window
  // system's part and reports the state changes itself.
  auto report = [](Qt::ApplicationState s) { emit qApp->applicationStateChanged(s); };
  report(Qt::ApplicationActive);
  EXPECT_EQ(app.log, std::vector<std::string>{"activate"});
  // Focus leaves one of our windows and reaches another within the deactivation delay
  // (at once here, so that even a slow machine stays within it); then, well past the
  // delay, still no deactivation.
  report(Qt::ApplicationInactive);
  QCoreApplication::processEvents();
  report(Qt::ApplicationActive);
  testsupport::LetTimePass(300);
  EXPECT_EQ(app.log, std::vector<std::string>{"activate"});
  // A real departure is one deactivation, however often it is reported.
  report(Qt::ApplicationInactive);
  report(Qt::ApplicationHidden);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return app.log.size() == 2; }, 3000));
  testsupport::LetTimePass(300);
  report(Qt::ApplicationActive);
  EXPECT_EQ(app.log, (std::vector<std::string>{"activate", "deactivate", "activate"}));
}

TEST(Application, SecondStartRequestsReachTheRunningInstance) {
  LogApp app;
  EXPECT_FALSE(Application::ForwardToRunningInstance("reopen")) << "nobody listens yet";
  ASSERT_TRUE(app.ListenForOtherInstances());
  struct Case {
    std::string request;
    bool acknowledged;
    std::string event;
  } cases[] = {{"reopen", true, "apple aevt/rapp"}, {"launcher", true, "launcher"}, {"format c:", false, ""}};
  for (const auto& c : cases) {
    app.log.clear();
    EXPECT_EQ(ForwardWhileServing(c.request), c.acknowledged) << c.request;
    QTest::qWait(20);
    EXPECT_EQ(app.log, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event}) << c.request;
  }
  struct stat st {};
  std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/tallowfen-" + std::to_string(getuid()) + ".sock";
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket must be ours alone";
}

// A second start started with a Wayland activation token hands it over with its request;
// the running instance offers it to Qt while it handles the request, and only then.
TEST(Application, ASecondStartsActivationTokenGoesWithItsRequest) {
  std::vector<std::string> lines;
  {
    detail::InstanceServer running([](const std::string&) { return true; },
                                   [&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(running.Listen());
    setenv("XDG_ACTIVATION_TOKEN", "token-of-the-second-start", 1);
    EXPECT_TRUE(ForwardWhileServing("launcher"));
    unsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_TRUE(ForwardWhileServing("launcher"));
    // Carried out as the confirmation arrives, just after the second start was answered.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return lines.size() == 2; }));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"launcher token-of-the-second-start", "launcher"}));

  LogApp app;
  ASSERT_TRUE(app.ListenForOtherInstances());
  std::string offered = "(not asked)";
  app.onLauncher = [&] { offered = qgetenv("XDG_ACTIVATION_TOKEN").toStdString(); };
  std::atomic<bool> sent{false};
  std::thread second([&] { sent = detail::ForwardRequest("launcher token-of-the-second-start", 5000); });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return offered != "(not asked)"; }, 5000));
  second.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(offered, "token-of-the-second-start");
  EXPECT_TRUE(qgetenv("XDG_ACTIVATION_TOKEN").isEmpty()) << "an unused token goes with its request";
}

TEST(Application, StaleSocketIsReplacedButALiveOneIsLeftAlone) {
  std::string path = detail::InstanceSocketPath(true);
  ASSERT_FALSE(path.empty());
  {
    // A socket file nobody listens on any more, as a crashed instance leaves it.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  {
    LogApp first;
    ASSERT_TRUE(first.ListenForOtherInstances());
    detail::InstanceServer second([](const std::string&) { return true; }, [](const std::string&) {});
    EXPECT_FALSE(second.Listen()) << "a live instance's socket must not be taken over";
    EXPECT_TRUE(ForwardWhileServing("reopen"));
  }
}

// Without a runtime folder of ours, the socket goes to a folder of our own in our cache
// folder, never to the shared temporary folder where another user could take the name
// first; where no such folder can be had, nothing listens.
TEST(Application, SocketFolderMustBeOursAndClosed) {
  const std::string cache = std::getenv("XDG_CACHE_HOME");
  const std::string own = cache + "/tallowfen-instance";
  const std::string socket = own + "/tallowfen-" + std::to_string(getuid()) + ".sock";
  // Another user's folder of the name the temporary folder once held (opened to all).
  const std::string shared = std::filesystem::temp_directory_path().string() + "/tallowfen-" + std::to_string(getuid());
  ::mkdir(shared.c_str(), 0700);
  ::chmod(shared.c_str(), 0777);

  std::string runtime = testsupport::MakeTempDir("open-runtime");
  ::chmod(runtime.c_str(), 0755);
  for (bool runtimeSet : {true, false}) {
    if (runtimeSet) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(detail::InstanceSocketPath(true), socket) << runtimeSet;
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {
    LogApp app;
    EXPECT_TRUE(app.ListenForOtherInstances());
    EXPECT_TRUE(Application::CanGuardInstance());
    EXPECT_TRUE(ForwardWhileServing("reopen"));
  }

  // When our folder, or the cache folder itself, has been opened to others, there is no
  // safe place: no listening, and the program can tell.
  for (const std::string& opened : {own, cache}) {
    ::chmod(opened.c_str(), 0777);
    EXPECT_EQ(detail::InstanceSocketPath(true), "") << opened;
    EXPECT_FALSE(Application::CanGuardInstance()) << opened;
    LogApp app;
    EXPECT_FALSE(app.ListenForOtherInstances()) << opened;
    ::chmod(opened.c_str(), 0700);
  }
  ::rmdir(shared.c_str());
}

namespace {
// Sends `bytes` to the running instance from a worker and collects what comes back
// until `lines` answers came or the instance closed the connection; then sends `after`.
std::string Exchange(const std::string& bytes, int lines, const std::string& after = "go\n") {
  std::atomic<bool> done{false};
  std::string answers;
  std::thread t([&] {
    const std::string path = detail::InstanceSocketPath(false);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
      timeval tv{testsupport::Scaled(5000) / 1000, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      char c;
      while (std::count(answers.begin(), answers.end(), '\n') < lines && ::recv(fd, &c, 1, 0) == 1) answers += c;
      if (!after.empty()) (void)!::send(fd, after.data(), after.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
    done = true;
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return done.load(); }, 15000));
  t.join();
  return answers;
}
}  // namespace

// A line over the limit is dropped whole: what lies past the limit is never served as a
// request of its own, and the lines after it are served as usual.
TEST(Application, ARequestLineOverTheLimitIsDroppedWhole) {
  LogApp app;
  ASSERT_TRUE(app.ListenForOtherInstances());
  const std::string padding(257, 'x');
  EXPECT_EQ(Exchange(padding + "reopen\n" + padding + padding + "\nlauncher\n", 3), "unknown\nunknown\nok\n");
  QTest::qWait(20);
  EXPECT_EQ(app.log, std::vector<std::string>{"launcher"});
  // A line of the longest length that counts is still a request.
  app.log.clear();
  EXPECT_EQ(Exchange(std::string(250, ' ') + "reopen\n", 1), "ok\n");
  QTest::qWait(20);
  EXPECT_EQ(app.log, std::vector<std::string>{"apple aevt/rapp"});
}

// A request is carried out only once its asker has taken the answer and confirmed: one
// whose asker gave up waiting (and told its user that nobody answered) is not.
TEST(Application, ARequestWithdrawnBeforeItsAnswerIsNotCarriedOut) {
  LogApp app;
  ASSERT_TRUE(app.ListenForOtherInstances());
  EXPECT_EQ(Exchange("reopen\n", 0, ""), "") << "asked, and gone at once";
  EXPECT_EQ(Exchange("launcher\n", 1, ""), "ok\n") << "answered, but never confirmed";
  QTest::qWait(100);
  EXPECT_EQ(app.log, std::vector<std::string>{});
  EXPECT_EQ(Exchange("launcher\n", 1), "ok\n");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return app.log == std::vector<std::string>{"launcher"}; }));
}

// Run by the test below on an X server of its own, whose process id it is given: a logout
// in the order that used to end with failure. The quit signal comes and is taken, then the
// display goes, and the connection's end is met before the event loop has got round to
// the signal.
TEST(Application, DISABLED_LogoutChild) {
  const char* server = std::getenv("TALLOWFEN_TEST_XVFB_PID");
  if (!server) GTEST_SKIP() << "only run as a child of the logout test";
  LogApp app;
  app.onOpen = [&] {
    ::raise(SIGTERM);
    ::kill(static_cast<pid_t>(std::atoll(server)), SIGKILL);
    QElapsedTimer waited;
    waited.start();
    // Everything but the signal's own notice, until the connection's end ends the process.
    while (!waited.hasExpired(20000))
      QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::WaitForMoreEvents, 100);
    std::_Exit(3);
  };
  app.Run();
  std::_Exit(4);
}

TEST(Application, ALogoutWhoseQuitSignalCameFirstEndsWithSuccess) {
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);
  auto child = x.StartChild("Application.DISABLED_LogoutChild",
                            // Qt's own event loop, which can leave the socket notices aside.
                            {"TALLOWFEN_TEST_XVFB_PID=" + QString::number(x.Pid()), "QT_NO_GLIB=1"});
  ASSERT_TRUE(child->waitForFinished(testsupport::Scaled(40000)));
  const std::string out = child->readAll().toStdString();
  EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(child->exitCode(), 0) << out;
}
