#pragma once
// The few X11 calls that several parts of the platform make on Qt's own connection.
#include <xcb/xcb.h>

#include <cstdint>

namespace platform::detail {

// Qt's connection to the X server; nullptr when the program does not run on X11.
xcb_connection_t* X11Connection();
xcb_window_t X11Root(xcb_connection_t* c);
// The atom of `name`, XCB_ATOM_NONE when the server cannot say.
xcb_atom_t X11Atom(xcb_connection_t* c, const char* name);
// Sends a 32-bit client message about `window` to the root window, where the window
// manager listens for requests.
void SendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1,
                         uint32_t d2 = 0);

}  // namespace platform::detail
