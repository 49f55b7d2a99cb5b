// Activating our windows under a window manager that decides by the request's source and
// time whether to grant the focus. The test itself stands in as the window manager on
// Xvfb (it maps what is asked and records the activation requests); a child process
// (this executable run again on the xcb platform) shows a window when its hot key is
// pressed and when a second start asks for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/GlobalHotKey.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/Xvfb.h"

using testsupport::WaitForLine;

namespace {

const uint32_t kBackslash = 51;  // X key code of the backslash key (evdev 43 + 8)
const char* kChildTest = "WindowActivationChild.DISABLED_Run";

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

struct Request {
  xcb_window_t window;
  uint32_t source;
  uint32_t time;
};

// Just enough of a window manager: it maps and places what clients ask for, says it
// supports _NET_ACTIVE_WINDOW, and keeps the activation requests it receives.
class StandInWindowManager {
 public:
  explicit StandInWindowManager(const std::string& display) {
    int screenNo = 0;
    c_ = xcb_connect(display.c_str(), &screenNo);
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* e =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask))) {
      std::free(e);
      return;
    }
    active_ = Atom(c_, "_NET_ACTIVE_WINDOW");
    xcb_atom_t supported[] = {active_};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, Atom(c_, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1, supported);
    // A window of its own, for reading the server's time.
    clock_ = xcb_generate_id(c_);
    uint32_t props = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, clock_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &props);
    xcb_flush(c_);
    ready_ = true;
  }
  ~StandInWindowManager() {
    if (c_) xcb_disconnect(c_);
  }
  bool Ready() const { return ready_; }

  // The server's time now, from the time stamp of a property change.
  uint32_t ServerTime() {
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c_);
    std::optional<uint32_t> t;
    Serve([&](xcb_generic_event_t* ev) {
      if ((ev->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
        t = reinterpret_cast<xcb_property_notify_event_t*>(ev)->time;
      return t.has_value();
    }, testsupport::Scaled(5000));
    return t.value_or(0);
  }

  // Serves the clients until an activation request comes; nothing after `ms`.
  std::optional<Request> NextActivation(int ms) {
    std::optional<Request> got;
    Serve([&](xcb_generic_event_t* ev) {
      if ((ev->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
      auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
      if (m->type != active_) return false;
      got = Request{m->window, m->data.data32[0], m->data.data32[1]};
      return true;
    }, ms);
    return got;
  }

  // Serves the clients, handing every event to `done` until it says so or `ms` pass.
  template <class F>
  void Serve(F done, int ms) {
    for (int waited = 0; waited < ms; waited += 5) {
      while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
        const uint8_t type = ev->response_type & ~0x80;
        if (type == XCB_MAP_REQUEST) {
          xcb_map_window(c_, reinterpret_cast<xcb_map_request_event_t*>(ev)->window);
          xcb_flush(c_);
        } else if (type == XCB_CONFIGURE_REQUEST) {
          auto* r = reinterpret_cast<xcb_configure_request_event_t*>(ev);
          const uint32_t values[] = {static_cast<uint32_t>(r->x), static_cast<uint32_t>(r->y), r->width, r->height};
          xcb_configure_window(c_, r->window,
                               XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                   XCB_CONFIG_WINDOW_HEIGHT,
                               values);
          xcb_flush(c_);
        }
        const bool stop = done(ev);
        std::free(ev);
        if (stop) return;
      }
      usleep(5 * 1000);
    }
  }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t clock_ = XCB_NONE;
  xcb_atom_t active_ = XCB_ATOM_NONE;
  bool ready_ = false;
};

// X time wraps around; `a` is at or after `b` when it is less than half the range ahead.
bool AtOrAfter(uint32_t a, uint32_t b) { return a - b < 0x80000000u; }

}  // namespace

// The hot key's press is the user's latest input although Qt never saw it: the window it
// shows is asked for with that time (source 1, an application acting on its user's
// input). A second start's request is the user's through another program (source 2).
TEST(WindowActivation, RequestsCarryTheHotKeysTimeOrSayTheyComeFromAnotherProgram) {
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);
  if (!testsupport::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  StandInWindowManager wm(x.Display());
  ASSERT_TRUE(wm.Ready());
  auto child = x.StartChild(kChildTest, {"TALLOWFEN_ACTIVATION_CHILD=1"});
  QByteArray out;
  bool ready = false;
  for (int i = 0; i < testsupport::Scaled(300) && !ready; ++i) {
    wm.Serve([](xcb_generic_event_t*) { return false; }, 50);
    ready = WaitForLine(*child, out, "READY", 1);
  }
  ASSERT_TRUE(ready) << "the child did not show its window";
  // Whatever the child asked while it started is not what is looked at.
  while (wm.NextActivation(testsupport::Scaled(300))) {
  }

  const uint32_t beforePress = wm.ServerTime();
  ASSERT_NE(beforePress, 0u);
  x.Xdotool({"key", "ctrl+shift+backslash"});
  bool granted = false;
  while (auto r = wm.NextActivation(testsupport::Scaled(10000))) {
    if (r->source == 1 && r->time != 0 && AtOrAfter(r->time, beforePress)) granted = true;
    if (granted) break;
  }
  EXPECT_TRUE(granted) << "no request with the hot key's time";

  while (wm.NextActivation(testsupport::Scaled(300))) {
  }
  // The second start, in the child's runtime folder, where it listens.
  const int at = out.indexOf("RUNTIME ");
  ASSERT_GE(at, 0);
  const QByteArray runtime = out.mid(at + 8, out.indexOf('\n', at) - at - 8);
  const std::string ownRuntime = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
  const bool forwarded = platform::Application::ForwardToRunningInstance("launcher");
  setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
  ASSERT_TRUE(forwarded);
  bool fromUser = false;
  while (auto r = wm.NextActivation(testsupport::Scaled(10000))) {
    if (r->source == 2) {
      fromUser = true;
      break;
    }
  }
  EXPECT_TRUE(fromUser) << "no request for the user through the second start";
  child->kill();
  child->waitForFinished(5000);
}

namespace {

class ActivatingApp : public platform::Application {
 public:
  ActivatingApp(int& argc, char** argv, platform::Window& w) : Application(argc, argv), w_(w) {}

 protected:
  void Event_LauncherRequest() override {
    w_.Show();
    w_.Activate();
  }

 private:
  platform::Window& w_;
};

}  // namespace

// The child's half, on the xcb platform.
TEST(WindowActivationChild, DISABLED_Run) {
  if (!std::getenv("TALLOWFEN_ACTIVATION_CHILD")) GTEST_SKIP() << "only run as a child of the activation test";
  int argc = 1;
  char name[] = "tallowfen";
  char* argv[] = {name, nullptr};
  platform::Window w;
  w.SetTitle("Launcher");
  w.SetBounds(100, 100, 300, 200);
  ActivatingApp app(argc, argv, w);
  ASSERT_TRUE(app.ListenForOtherInstances());
  platform::GlobalHotKey key;
  ASSERT_TRUE(key.AddKey(kBackslash, platform::GlobalHotKey::Command | platform::GlobalHotKey::Shift, 1, 1));
  key.Pressed = [&](uint32_t, uint32_t) {
    w.Show();
    w.Activate();
  };
  // A window that was shown before, as the launcher was.
  w.Show();
  QTimer::singleShot(500, [] { std::cout << "RUNTIME " << std::getenv("XDG_RUNTIME_DIR") << "\nREADY" << std::endl; });
  QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
  QCoreApplication::exec();
}
