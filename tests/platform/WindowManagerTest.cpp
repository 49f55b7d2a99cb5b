// Requests to the window manager for another program's windows, checked under Xvfb with
// the test itself standing in as the window manager: it lists one client window of a
// made-up process and watches what arrives at the root window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/WindowManager.h"
#include "support/Xvfb.h"

using platform::WindowManager;

namespace {

constexpr int32_t kFakePid = 424242;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// Waits for a client message of `type` about `window`; returns its first data word or -1.
int64_t WaitForMessage(xcb_connection_t* c, xcb_atom_t type, xcb_window_t window, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
      int64_t found = -1;
      if ((ev->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
        if (m->type == type && m->window == window) found = m->data.data32[0];
      }
      std::free(ev);
      if (found >= 0) return found;
    }
    usleep(20 * 1000);
  }
  return -1;
}

}  // namespace

TEST(WindowManager, NothingWithoutX11) {
  EXPECT_FALSE(WindowManager::ActivateWindowsOf(kFakePid));
  EXPECT_FALSE(WindowManager::MinimizeWindowsOf(kFakePid));
}

TEST(WindowManager, ActivateAndMinimizeReachTheWindowManager) {
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);
  int screenNo = 0;
  xcb_connection_t* wm = xcb_connect(x.Display().c_str(), &screenNo);
  ASSERT_FALSE(xcb_connection_has_error(wm));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(wm)).data;
  uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  ASSERT_EQ(xcb_request_check(wm, xcb_change_window_attributes_checked(wm, screen->root, XCB_CW_EVENT_MASK, &mask)),
            nullptr);
  xcb_window_t client = xcb_generate_id(wm);
  xcb_create_window(wm, XCB_COPY_FROM_PARENT, client, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  uint32_t pid = kFakePid;
  xcb_change_property(wm, XCB_PROP_MODE_REPLACE, client, Atom(wm, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(wm, XCB_PROP_MODE_REPLACE, screen->root, Atom(wm, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                      1, &client);
  xcb_flush(wm);

  auto child = x.StartChild("WindowManagerChild.DISABLED_Run");
  EXPECT_EQ(WaitForMessage(wm, Atom(wm, "_NET_ACTIVE_WINDOW"), client, 15000), 2);
  EXPECT_EQ(WaitForMessage(wm, Atom(wm, "WM_CHANGE_STATE"), client, 5000), 3);
  ASSERT_TRUE(child->waitForFinished(10000));
  EXPECT_EQ(child->exitCode(), 0);
  xcb_disconnect(wm);
}

// The child's half, on the xcb platform: asks for the made-up process's windows.
TEST(WindowManagerChild, DISABLED_Run) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  EXPECT_TRUE(WindowManager::ActivateWindowsOf(kFakePid));
  EXPECT_TRUE(WindowManager::MinimizeWindowsOf(kFakePid));
  EXPECT_FALSE(WindowManager::ActivateWindowsOf(kFakePid + 1));
}
