#pragma once
// The version request: one per check. It posts the program's version and the time to the
// maker's server and reads the newest version from the answer; then it tells the Version
// Check window (when the user asked) that the program is current, that the server had no
// answer or that the exchange failed, or it offers the newer version. Automatic checks
// have no window and show nothing unless an update is offered. Exactly one outcome per
// request; dropping the request ends it without one.
#include <memory>
#include <string>

#include "platform/HTTPSocket.h"
#include "platform/Ref.h"
#include "platform/WindowWeakRef.h"
#include "settings_online/VersionReply.h"

class verswin;
class PostSocket;

class VersSocket : public std::enable_shared_from_this<VersSocket> {
 public:
  explicit VersSocket(platform::WindowWeakRef<class verswin> owner);

  platform::WindowWeakRef<class verswin> owner;

  // Sends the request; the outcome follows when the answer (or the time limit) comes.
  void CheckVersion();
  // Ends the request without an outcome.
  void Cancel();
  // Whether the request is still waiting for its answer.
  bool Busy() const { return socket_.Busy(); }

  // The form that CheckVersion sends ("info", then "appName").
  platform::HTTPSocket::Form VersionForm() const;
  // The running build's version, as the answer is compared with it.
  static VersionReply::Version OwnVersion();

  // Fills the download request's form and posts it; the application holds the request
  // from here on, so that its answer is handled after the offer window has gone.
  static void DownloadUpdate(const platform::Ref<PostSocket>& request);

 protected:
  void OnReply(const platform::HTTPSocket::Reply& reply);
  // Carries out the outcome of an answer.
  void CompareVersion(const VersionReply::Outcome& outcome);
  void Event_Error(int32_t code);

 private:
  void CloseMe();
  void Four04Error();
  void IsCurrent();
  void Offer(const std::string& text, const std::string& notes);

  platform::HTTPSocket socket_;
};
