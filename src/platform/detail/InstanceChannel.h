#pragma once
// The single-instance channel: a user-only local socket through which a second start of
// the program hands its request ("reopen", "launcher") to the running one. Requests are
// lines; the running instance answers "ok" for a request it knows and "unknown" otherwise,
// and carries a known one out once the asker confirms with the line "go". An asker that
// gave up waiting for the answer (the running one is stopped or busy) closes instead, and
// so withdraws its request: whatever it then tells the user stays true.
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform::detail {

// The socket's path: $XDG_RUNTIME_DIR when it is ours and closed to others, otherwise a
// folder of our own with mode 0700 in the user's cache folder (made when `create`), which
// must be ours and closed to other writers (writable at most by a group that holds us
// alone). Empty when no safe folder can be had.
std::string InstanceSocketPath(bool create);

class InstanceServer {
 public:
  // `knows` says whether a request line is one it can carry out; `carryOut` does it,
  // once the asker has confirmed.
  InstanceServer(std::function<bool(const std::string&)> knows, std::function<void(const std::string&)> carryOut);
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // False when the socket cannot be made or another instance already answers on it.
  bool Listen();

 private:
  void Accept();
  void Serve(QLocalSocket* peer);

  std::function<bool(const std::string&)> knows_;
  std::function<void(const std::string&)> carryOut_;
  std::unique_ptr<QLocalServer> server_;
};

// Sends `request` to the running instance; true only when it acknowledged the request
// within `timeoutMs` and took the confirmation. Otherwise the request is withdrawn. The
// running instance's process id goes into `runningPid` when given.
bool ForwardRequest(const std::string& request, int timeoutMs, long* runningPid = nullptr);

}  // namespace platform::detail
