#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

xcb_connection_t* Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// 32-bit values of a window property, empty when it is missing.
std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
  std::vector<uint32_t> out;
  auto cookie = xcb_get_property(c, 0, w, prop, type, 0, 1 << 16);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (reply && reply->format == 32) {
    auto* data = static_cast<uint32_t*>(xcb_get_property_value(reply));
    out.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return out;
}

// The managed top-level windows whose owner says it is process `pid`.
std::vector<xcb_window_t> WindowsOf(xcb_connection_t* c, xcb_window_t root, int32_t pid) {
  std::vector<xcb_window_t> out;
  xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST");
  xcb_atom_t wmPid = Atom(c, "_NET_WM_PID");
  if (clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE) return out;
  for (uint32_t w : Property32(c, root, clientList, XCB_ATOM_WINDOW)) {
    auto owner = Property32(c, w, wmPid, XCB_ATOM_CARDINAL);
    if (!owner.empty() && static_cast<int32_t>(owner[0]) == pid) out.push_back(w);
  }
  return out;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type, uint32_t d0,
                uint32_t d1) {
  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = type;
  ev.data.data32[0] = d0;
  ev.data.data32[1] = d1;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

template <class F>
bool ForWindowsOf(int32_t pid, F send) {
  xcb_connection_t* c = Connection();
  if (!c || pid <= 0) return false;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto windows = WindowsOf(c, root, pid);
  for (xcb_window_t w : windows) send(c, root, w);
  xcb_flush(c);
  return !windows.empty();
}

}  // namespace

bool WindowManager::ActivateWindowsOf(int32_t pid) {
  return ForWindowsOf(pid, [](xcb_connection_t* c, xcb_window_t root, xcb_window_t w) {
    // Source 2: the request comes from a pager-like tool acting for the user.
    SendToRoot(c, root, w, Atom(c, "_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME);
  });
}

bool WindowManager::MinimizeWindowsOf(int32_t pid) {
  return ForWindowsOf(pid, [](xcb_connection_t* c, xcb_window_t root, xcb_window_t w) {
    const uint32_t kIconicState = 3;
    SendToRoot(c, root, w, Atom(c, "WM_CHANGE_STATE"), kIconicState, 0);
  });
}

}  // namespace platform
