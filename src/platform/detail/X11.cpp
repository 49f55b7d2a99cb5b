/*
 * Wraps raw xcb calls on a connection the caller passes in, which must not be null, though
 * X11Connection() may return null.
 */
#include "platform/detail/X11.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace platform::detail {

xcb_connection_t* X11Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t X11Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Waits for the server's answer; the 0 (only_if_exists) has the server create an unknown name, so
// XCB_ATOM_NONE means the request failed.
xcb_atom_t X11Atom(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

void SendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1,
                         uint32_t d2) {
  xcb_client_message_event_t ev;
  // Zeroing also clears data32[3] and data32[4], which are sent but not set below.
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = type;
  ev.data.data32[0] = d0;
  ev.data.data32[1] = d1;
  ev.data.data32[2] = d2;
  // Only queues the event; it goes out when the connection is next flushed.
  xcb_send_event(c, 0, X11Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

}  // namespace platform::detail
