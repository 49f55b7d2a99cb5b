#include "settings_online/DesktopActions.h"

#include "core/Globals_Volumes.h"
#include "platform/FolderItem.h"
#include "platform/HTTPSocket.h"
#include "platform/LaunchServices.h"

namespace DesktopActions {

namespace {

Actions DesktopOwn() {
  Actions a;
  a.openLink = [](const std::string& url) { return platform::LaunchServices::OpenURL(url); };
  a.revealFile = [](const std::string& path) { Globals::RevealFolder(platform::FolderItem(path)); };
  a.localAddress = [] { return platform::HTTPSocket::LocalAddress(); };
  return a;
}

}  // namespace

Actions& Current() {
  static Actions actions = DesktopOwn();
  return actions;
}

void Restore() { Current() = DesktopOwn(); }

std::string MailtoLink(const std::string& address, const std::string& subject) {
  // "@" stays readable in the address; everything else a URL could misread is encoded,
  // so that a "?" or "&" in either part cannot add headers to the message.
  return "mailto:" + platform::HTTPSocket::PercentEncode(address, "@") +
         "?subject=" + platform::HTTPSocket::PercentEncode(subject);
}

}  // namespace DesktopActions
