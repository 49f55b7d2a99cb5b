#pragma once
// The single-instance channel: a user-only local socket through which a second start of
// the program hands its request ("reopen", "launcher") to the running one. Requests are
// lines; the running instance answers "ok" for a request it knows and "unknown" otherwise.
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform::detail {

// The socket's path: $XDG_RUNTIME_DIR when it is ours and closed to others, otherwise a
// folder of our own with mode 0700 in the user's cache folder (made when `create`), which
// must be ours and closed to other writers. Empty when no safe folder can be had.
std::string InstanceSocketPath(bool create);

class InstanceServer {
 public:
  // `onRequest` gets each request line and says whether it knew it.
  explicit InstanceServer(std::function<bool(const std::string&)> onRequest);
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // False when the socket cannot be made or another instance already answers on it.
  bool Listen();

 private:
  void Accept();
  void Serve(QLocalSocket* peer);

  std::function<bool(const std::string&)> onRequest_;
  std::unique_ptr<QLocalServer> server_;
};

// Sends `request` to the running instance; true only when it acknowledged the request
// within `timeoutMs`.
bool ForwardRequest(const std::string& request, int timeoutMs);

}  // namespace platform::detail
