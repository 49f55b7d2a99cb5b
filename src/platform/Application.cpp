#include "platform/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/Thread.h"
#include "platform/detail/Activation.h"
#include "platform/detail/CancelKeys.h"
#include "platform/detail/GuiWait.h"
#include "platform/detail/HTTPExchange.h"
#include "platform/detail/InstanceChannel.h"
#include "platform/detail/OwnIcon.h"
#include "platform/detail/QuitSignals.h"
#include "platform/detail/SessionBus.h"
#include "platform/detail/WaitingAlerts.h"

namespace platform {

namespace {

Application* g_instance = nullptr;

// How long a quit waits for running threads to end.
constexpr std::chrono::milliseconds kThreadStopWait{3000};
// Focus moving from one of our windows to another passes through "inactive" for a moment;
// a deactivation counts only when it lasts this long.
constexpr int kDeactivateDelayMs = 150;
constexpr int kForwardTimeoutMs = 1000;

// Asks each of our windows to close by its own Close, one that another's closing took
// along passed over.
void CloseEachWindow() {
  std::vector<Window*> open;
  for (int32_t i = 0; i < Window::WindowCount(); ++i) open.push_back(Window::WindowAt(i));
  for (Window* w : open) {
    bool stillListed = false;
    for (int32_t i = 0; i < Window::WindowCount(); ++i) stillListed = stillListed || Window::WindowAt(i) == w;
    if (stillListed) w->Close();
  }
}

// Set from the first turn of the event loop until the application object is gone.
// Qt ends the process with exit() when its connection to the X server breaks (the display
// went away, as at a logout); the exit handlers would then destroy static objects while
// the application, its windows and its threads still use them, against a display that is
// gone. The handler below, registered after the statics it would otherwise meet, ends
// the process at once instead. The program's files are written to a temporary file and
// renamed into place, so each is whole or as it was.
std::atomic<bool> g_applicationLive{false};
// The status the quit asked for; none (-1) before one was asked.
std::atomic<int> g_endStatus{-1};
std::atomic<xcb_connection_t*> g_display{nullptr};

void EndWhileLive() {
  if (!g_applicationLive) return;
  xcb_connection_t* display = g_display;
  std::cerr << (display && xcb_connection_has_error(display) ? "The connection to the display was lost"
                                                             : "The program was ended while it ran")
            << "; ending at once." << std::endl;
  // A quit signal that came before the display went was obeyed all the same: the program
  // ends as that quit would have. Without one the display's end is a failure.
  const int asked = g_endStatus;
  std::_Exit(asked >= 0 ? asked : detail::QuitSignals::Arrived() ? 0 : 1);
}

// Qt says that the connection to the X server broke just before it calls exit(). Exit
// handlers registered after ours (a function's static first used while the program ran)
// would still run before ours and take away what running threads use: the program ends
// here already, on the same grounds as above.
QtMessageHandler g_previousMessageHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previousMessageHandler)
    g_previousMessageHandler(type, context, message);
  else
    std::cerr << qFormatLogMessage(type, context, message).toStdString() << std::endl;
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) EndWhileLive();
}

// A Quit event that reaches the application would have Qt end the run on the spot: one the
// platform delivers (the session manager's last word as the session ends, or a
// QCoreApplication::quit() called by a library), one that Qt posts itself (its automatic
// quit, when the last of its event-loop locks goes while no window is shown). The run
// ends by the program's own quit only, which lets its threads stop and runs the Close
// event: the filter hands such an event over to that quit.
class QuitEventFilter : public QObject {
 public:
  explicit QuitEventFilter(std::function<void(bool fromPlatform)> onQuit) : onQuit_(std::move(onQuit)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
    onQuit_(event->spontaneous());
    return true;
  }

 private:
  std::function<void(bool)> onQuit_;
};

// A quit that no one of the program asked for says why on stderr, so that an end that
// came by itself names its cause.
void SayWhy(const std::string& line) { std::cerr << line << std::endl; }

void PrintUnhandled(const RuntimeException& error) {
  std::cerr << "Unhandled exception: " << error.ClassName() << ": " << error.Message << std::endl;
}

}  // namespace

struct Application::Impl {
  // Declared first so that it goes last, after every Qt object below.
  std::unique_ptr<QApplication> ownApp;

  std::unique_ptr<QObject> context;  // receiver of our connections to Qt's signals
  std::unique_ptr<QTimer> deactivateDelay;
  std::unique_ptr<detail::QuitSignals> quitSignals;
  std::unique_ptr<QuitEventFilter> quitEvents;
  std::unique_ptr<detail::InstanceServer> instanceServer;

  bool quitRequested = false;
  // The Open event has been delivered: only a run that opened has a Close event to run.
  // A start that did not become the running instance never opens, and a quit signal
  // then only ends the message it shows.
  bool opened = false;
  QElapsedTimer quitClock;
  bool closeDone = false;
  int exitStatus = 0;
  bool active = false;
  bool hidden = false;
  std::vector<QPointer<QWidget>> hiddenWindows;
  // The window that was active as the application hid.
  QPointer<QWidget> frontAtHide;

  static void Post(Application* app, std::function<void(Application&)> step) {
    QMetaObject::invokeMethod(
        app->d_->context.get(), [app, step = std::move(step)] { step(*app); }, Qt::QueuedConnection);
  }

  static void RunClose(Application& app) {
    if (app.d_->closeDone || !app.d_->opened) return;
    app.d_->closeDone = true;
    Dispatch([&app] { app.Event_Close(); });
  }

  // The second half of a quit, from the event loop: threads asked to stop and given a
  // moment, windows closed, the Close event, then the loop ends.
  static void FinishQuit(Application& app) {
    // Not from inside an operation's wait (a semaphore, a command): that operation is let
    // finish first, its threads having been asked to stop, unless it takes too long.
    // Nor from inside an alert's run that the quit has answered: it ends as soon as this
    // event returns to it.
    if ((detail::GuiWaitDepth() > 0 || detail::WaitingAlerts() > 0) &&
        !app.d_->quitClock.hasExpired(kThreadStopWait.count())) {
      QTimer::singleShot(20, app.d_->context.get(), [&app] { FinishQuit(app); });
      return;
    }
    Thread::StopAll(kThreadStopWait);
    // Every window first, hidden ones too, so that what each keeps at its close (its place,
    // the browser's folder) is in the settings that the Close event writes. Qt's own
    // closeAllWindows stops at the first window whose close event is ignored, as ours are.
    CloseEachWindow();
    QApplication::closeAllWindows();
    RunClose(app);
    QCoreApplication::exit(app.d_->exitStatus);
  }

  static void StateChanged(Application& app, Qt::ApplicationState state) {
    auto& d = *app.d_;
    if (state == Qt::ApplicationActive) {
      d.deactivateDelay->stop();
      if (d.active) return;
      d.active = true;
      Dispatch([&app] { app.Event_Activate(); });
    } else if (d.active && !d.deactivateDelay->isActive()) {
      d.deactivateDelay->start();
    }
  }

  static void DeactivateNow(Application& app) {
    if (!app.d_->active) return;
    app.d_->active = false;
    Dispatch([&app] { app.Event_Deactivate(); });
  }

  // A request line is its name, then the second start's activation token when it had one.
  static std::pair<std::string, std::string> Split(const std::string& line) {
    const size_t blank = line.find(' ');
    return {line.substr(0, blank), blank == std::string::npos ? std::string() : line.substr(blank + 1)};
  }
  static bool Knows(const std::string& line) {
    const std::string request = Split(line).first;
    return request == "reopen" || request == "launcher";
  }
  static void CarryOut(Application& app, const std::string& line) {
    auto [request, token] = Split(line);
    // The windows these bring up are asked for as the user's, through the second start.
    Post(&app, [request = request, token = token](Application& a) {
      detail::ForAnotherProgram forUser(token);
      if (request == "reopen") Dispatch([&a] { a.Event_HandleAppleEvent("aevt", "rapp"); });
      else if (request == "launcher") Dispatch([&a] { a.Event_LauncherRequest(); });
    });
  }
};

Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
  detail::KeepLaunchActivationToken();  // before Qt's platform may take it
  KeepLargeBlocksApart();
  {
    detail::NoSessionBusLaunch noBusOfOurOwn;
    if (!QCoreApplication::instance()) d_->ownApp = std::make_unique<QApplication>(argc, argv);
  }
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // The run ends when the program quits, never by itself: not when its last window
    // closes, nor when the last of Qt's event-loop locks goes while no window is shown
    // (between the splash and the launcher, say).
    gui->setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);
    // Taskbars and docks match our windows to the desktop entry by this name and show its
    // icon; the window icon serves those that look at the windows themselves.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(detail::kApplicationId));
    QGuiApplication::setWindowIcon(detail::OwnIcon());
  }
  g_instance = this;
  Thread::AcceptMainThreadCalls();
  d_->context = std::make_unique<QObject>();
  d_->deactivateDelay = std::make_unique<QTimer>();
  d_->deactivateDelay->setSingleShot(true);
  d_->deactivateDelay->setInterval(kDeactivateDelayMs);
  QObject::connect(d_->deactivateDelay.get(), &QTimer::timeout, d_->context.get(), [this] { Impl::DeactivateNow(*this); });
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(gui, &QGuiApplication::applicationStateChanged, d_->context.get(),
                     [this](Qt::ApplicationState s) { Impl::StateChanged(*this, s); });
    QObject::connect(gui, &QGuiApplication::commitDataRequest, d_->context.get(), [this](QSessionManager&) {
      if (!d_->quitRequested) SayWhy("Quitting: the session manager asked the program to save its work, the session ends.");
      Quit(0);
    });
  }
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, d_->context.get(),
                   [this] { Impl::RunClose(*this); });
  d_->quitEvents = std::make_unique<QuitEventFilter>([this](bool fromPlatform) {
    if (!d_->quitRequested)
      SayWhy(fromPlatform ? "Quitting: Qt was asked to quit the program (by the session's end, or by a "
                            "QCoreApplication::quit call)."
                          : "Quitting: Qt posted a quit of its own (its last event-loop lock went while no window "
                            "was shown).");
    Quit(0);
  });
  QCoreApplication::instance()->installEventFilter(d_->quitEvents.get());
  d_->quitSignals = std::make_unique<detail::QuitSignals>([this](const std::string& why) {
    if (!why.empty() && !d_->quitRequested) SayWhy(why);
    Quit(0);
  });
  detail::WatchCancelKeys();
  detail::WatchUserInput();
}

Application::~Application() {
  Thread::StopAll(kThreadStopWait);
  // Workers still waiting for the GUI thread are let go; with a Qt application of the
  // caller's (tests), later OnMain calls run as before.
  Thread::AbandonMainThreadCalls();
  if (!d_->ownApp) Thread::AcceptMainThreadCalls();
  detail::StopWatchingCancelKeys();
  d_->instanceServer.reset();
  // A request still under way (a version check at the start, say) is ended with the
  // network's thread now, while the Qt application it needs still exists.
  detail::HTTPExchange::EndAll();
  d_->quitSignals.reset();
  d_->quitEvents.reset();
  d_->deactivateDelay.reset();
  d_->context.reset();
  if (g_instance == this) g_instance = nullptr;
  // The Qt application itself goes here, still under the guard above.
  d_.reset();
  g_applicationLive = false;
}

Application* Application::Instance() { return g_instance; }

int Application::Run() {
  static const bool registered = std::atexit(EndWhileLive) == 0;
  static const bool watching = [] {
    g_previousMessageHandler = qInstallMessageHandler(OnQtMessage);
    return true;
  }();
  (void)watching;
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    g_display = x11->connection();
  g_applicationLive = registered;
  Impl::Post(this, [](Application& app) {
    app.d_->opened = true;
    Dispatch([&app] { app.Event_Open(); });
  });
  const int status = QCoreApplication::exec();
  CloseAllWindows();
  return status;
}

void Application::CloseAllWindows() {
  // Closing one window may close or open another: a few rounds until none is left or
  // the rest refuse.
  for (int round = 0; round < 4 && Window::WindowCount() > 0; ++round) {
    CloseEachWindow();
    // A closed window's widget goes with a deferred delete, a window that deletes itself
    // with a zero timer.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QApplication::closeAllWindows();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Application::Quit(int exitStatus) {
  if (d_->quitRequested) return;
  d_->quitRequested = true;
  d_->exitStatus = exitStatus;
  // A quit the display's end cuts short still ends as the quit asked.
  g_endStatus = exitStatus;
  d_->quitClock.start();
  Thread::KillAll();
  // An alert waiting for its answer (a worker's among them) would hold the quit up: the
  // quit answers it, as the user's OK would have.
  detail::AnswerWaitingAlerts();
  Impl::Post(this, &Impl::FinishQuit);
}

bool Application::QuitRequested() const { return d_->quitRequested; }

namespace {

// A top-level widget's place in our window order, front first (0); one that is no window
// of ours counts as behind them all.
size_t StackPlace(QWidget* w) {
  Window* window = Window::FromWidget(w);
  for (int32_t i = 0; window && i < Window::WindowCount(); ++i)
    if (Window::WindowAt(i) == window) return static_cast<size_t>(i);
  return SIZE_MAX;
}

}  // namespace

void Application::Hide() {
  QWidget* const front = QApplication::activeWindow();
  if (!d_->hidden) d_->frontAtHide = front;
  std::vector<QWidget*> hiding;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    // A question waiting for its answer stays: hidden, nobody could answer it.
    if (w->windowModality() == Qt::ApplicationModal) continue;
    hiding.push_back(w);
  }
  // Remembered back to front, so that they come back each over the ones behind it. Qt
  // lists its top-level widgets in no order, and not in the same one from run to run.
  std::stable_sort(hiding.begin(), hiding.end(), [](QWidget* a, QWidget* b) { return StackPlace(a) > StackPlace(b); });
  QWidget* hideLast = nullptr;
  for (QWidget* w : hiding) {
    d_->hiddenWindows.emplace_back(w);
    // The window in front goes last: hidden first, it would have the desktop hand the
    // focus to another of ours on its way out, which then counted as the front one.
    if (w == front)
      hideLast = w;
    else
      w->hide();
  }
  if (hideLast) hideLast->hide();
  d_->hidden = true;
}

void Application::ShowAgain() {
  // Hidden, the application has no active window: the one in front is the one that was
  // when it hid, unless a window came up since.
  QPointer<QWidget> front = QApplication::activeWindow();
  if (!front) front = d_->frontAtHide;
  d_->frontAtHide.clear();
  auto windows = std::move(d_->hiddenWindows);
  d_->hiddenWindows.clear();
  d_->hidden = false;
  // Back to front, the front one last: each window shown comes up over the ones before
  // it, and the desktop is asked to activate them in that order too, so the front one is
  // also the active one and the first of our window order.
  std::stable_partition(windows.begin(), windows.end(), [&](const QPointer<QWidget>& w) { return w != front; });
  for (auto& w : windows) {
    if (!w) continue;  // closed while we were hidden
    w->show();
    w->raise();
  }
  // The window that was in front when we hid (or the last one shown) ends in front.
  QWidget* top = front ? front.data() : nullptr;
  for (auto it = windows.rbegin(); !top && it != windows.rend(); ++it) top = *it;
  if (!top) return;
  if (Window* window = Window::FromWidget(top))
    window->BringToFront();
  else
    top->raise();
  top->activateWindow();
}

bool Application::Hidden() const { return d_->hidden; }

void Application::DeliverUnhandledException(RuntimeException& error) noexcept {
  if (!detail::OnGuiThread()) {
    // The handler belongs to the GUI thread; hand it a copy.
    try {
      std::shared_ptr<RuntimeException> copy = error.Clone();
      auto deliver = [copy] {
        if (auto* app = Instance()) app->DeliverUnhandledException(*copy);
        else PrintUnhandled(*copy);
      };
      if (detail::PostToGui(deliver)) return;
    } catch (...) {
    }
    PrintUnhandled(error);
    return;
  }
  try {
    if (Event_UnhandledException(error)) return;
  } catch (...) {
    try {
      auto second = CurrentException();
      std::cerr << "The unhandled-exception handler failed: " << second->ClassName() << ": " << second->Message
                << std::endl;
    } catch (...) {
    }
  }
  PrintUnhandled(error);
}

bool Application::ListenForOtherInstances() {
  if (!d_->instanceServer) {
    d_->instanceServer = std::make_unique<detail::InstanceServer>(
        &Impl::Knows, [this](const std::string& request) { Impl::CarryOut(*this, request); });
  }
  return d_->instanceServer->Listen();
}

bool Application::ForwardToRunningInstance(const std::string& request) {
  // On Wayland the desktop gives a program it starts a token that lets it bring a window
  // forward; the running instance takes it over. One it cannot carry is left out.
  const std::string token = detail::LaunchActivationToken();
  long running = 0;
  const bool handed = (!token.empty() && token.find_first_of(" \t\r\n") == std::string::npos &&
                       detail::ForwardRequest(request + " " + token, kForwardTimeoutMs, &running)) ||
                      detail::ForwardRequest(request, kForwardTimeoutMs, &running);
  // This start ends now, with success: it says so, since it did not run.
  if (handed)
    SayWhy("Handed \"" + request + "\" to the Tallowfen that runs already (process " + std::to_string(running) +
           "); this start ends.");
  return handed;
}

bool Application::CanGuardInstance() { return !detail::InstanceSocketPath(true).empty(); }

}  // namespace platform
