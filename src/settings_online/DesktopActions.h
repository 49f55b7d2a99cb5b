#pragma once
// What the online services ask of the desktop: open a web or mail link, show a file in
// the file manager, and tell whether the machine has a network address. Tests put their
// own recorders in place of these so that nothing real is opened.
#include <functional>
#include <string>

namespace DesktopActions {

struct Actions {
  // Opens an http, https or mailto link as one argument; false when nothing opened it.
  std::function<bool(const std::string& url)> openLink;
  // Shows the file at this path selected in the file manager.
  std::function<void(const std::string& path)> revealFile;
  // The machine's network address; "0.0.0.0" when it is offline.
  std::function<std::string()> localAddress;
};

// The actions in use; the desktop's own unless a test replaced them.
Actions& Current();
// Puts the desktop's own actions back.
void Restore();

// A mail link to `address` with `subject`, each percent-encoded as a mailto: link needs.
std::string MailtoLink(const std::string& address, const std::string& subject);

}  // namespace DesktopActions
