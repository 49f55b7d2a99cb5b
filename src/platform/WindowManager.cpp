/*
 * Finds the top-level windows of a process through the root window's client list and sends the
 * window manager one request for each. Both public calls go through ForWindowsOf, which gets the
 * connection, collects the matching windows, runs the caller's lambda on each and flushes once at
 * the end. A true result means that requests went out, not that the window manager acted on them.
 */
#include "platform/WindowManager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/detail/X11.h"

namespace platform {

namespace {

// 32-bit values of a window property, empty when it is missing.
std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
  std::vector<uint32_t> out;
  // The length counts 32-bit units, so at most 65536 values are read and a longer list is cut off
  // there.
  auto cookie = xcb_get_property(c, 0, w, prop, type, 0, 1 << 16);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (reply && reply->format == 32) {
    auto* data = static_cast<uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: 12 bytes make 3 values.
    out.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  // xcb allocates the reply with malloc; a failed request leaves it null, which free accepts.
  std::free(reply);
  return out;
}

// The managed top-level windows whose owner says it is process `pid`.
std::vector<xcb_window_t> WindowsOf(xcb_connection_t* c, xcb_window_t root, int32_t pid) {
  std::vector<xcb_window_t> out;
  xcb_atom_t clientList = detail::X11Atom(c, "_NET_CLIENT_LIST");
  xcb_atom_t wmPid = detail::X11Atom(c, "_NET_WM_PID");
  if (clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE) return out;
  for (uint32_t w : Property32(c, root, clientList, XCB_ATOM_WINDOW)) {
    auto owner = Property32(c, w, wmPid, XCB_ATOM_CARDINAL);
    if (!owner.empty() && static_cast<int32_t>(owner[0]) == pid) out.push_back(w);
  }
  return out;
}

template <class F>
bool ForWindowsOf(int32_t pid, F send) {
  xcb_connection_t* c = detail::X11Connection();
  if (!c || pid <= 0) return false;
  auto windows = WindowsOf(c, detail::X11Root(c), pid);
  for (xcb_window_t w : windows) send(c, w);
  // xcb buffers requests, so without the flush they could stay unsent.
  xcb_flush(c);
  return !windows.empty();
}

}  // namespace

bool WindowManager::ActivateWindowsOf(int32_t pid) {
  return ForWindowsOf(pid, [](xcb_connection_t* c, xcb_window_t w) {
    // Source 2: the request comes from a pager-like tool acting for the user.
    detail::SendToWindowManager(c, w, detail::X11Atom(c, "_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME);
  });
}

bool WindowManager::MinimizeWindowsOf(int32_t pid) {
  return ForWindowsOf(pid, [](xcb_connection_t* c, xcb_window_t w) {
    const uint32_t kIconicState = 3;
    detail::SendToWindowManager(c, w, detail::X11Atom(c, "WM_CHANGE_STATE"), kIconicState, 0);
  });
}

}  // namespace platform
