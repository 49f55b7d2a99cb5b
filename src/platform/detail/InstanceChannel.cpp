#include "platform/detail/InstanceChannel.h"
#include "platform/detail/RequestLines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::detail {
namespace {

constexpr qint64 kMaxLine = 256;
constexpr int kPeerIdleMs = 5000;
// The asker's confirmation that it took the answer, and the property of its connection
// that holds the request it confirms.
constexpr char kConfirm[] = "go";
constexpr char kPending[] = "tallowfenPendingRequest";

// A folder that only we can enter: a real folder (not a link), ours, no access for others.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// $XDG_CACHE_HOME, else ~/.cache; empty when neither is an absolute path.
std::string CacheHome() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache == '/') return cache;
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.cache";
  return {};
}

// Whether only we (and root) can change what the folder `path` holds: it is ours or
// root's, and no one else may write to it, or it is root's with the sticky bit (as /tmp),
// where no one else may move or remove what is ours.
bool FolderClosedToOthers(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || (st.st_uid != ::getuid() && st.st_uid != 0)) return false;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0;
}

// The folder `path` leads to, links resolved, and every folder above it, when all of
// them are closed to others; `own` tells whether the folder itself is ours.
bool ResolvedWayClosed(const std::string& path, bool& own) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return false;
  std::string folder(resolved);
  std::free(resolved);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !FolderClosedToOthers(st)) return false;
  own = st.st_uid == ::getuid();
  while (folder != "/") {
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    if (::lstat(folder.c_str(), &st) != 0 || !FolderClosedToOthers(st)) return false;
  }
  return true;
}

// A folder of ours that no one else can write to, nor any folder on the way to it, so
// that no one else can put another folder in its place: every folder from the root down
// to it closed to others, and so every folder a link on the way leads through (a link
// lies in a folder already looked at). A folder writable by a group is not closed, whoever
// the system says is in the group: a group with a password, or with members that are
// not listed, lets others in all the same.
bool ClosedToOthers(const std::string& path) {
  bool own = false;
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    if (!ResolvedWayClosed(end == std::string::npos ? path : path.substr(0, end), own)) return false;
    if (end == std::string::npos) return own;
  }
}

std::string SocketName() { return "tallowfen-" + std::to_string(::getuid()) + ".sock"; }

bool PeerIsUs(int fd, long* pid = nullptr) {
  ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (pid) *pid = cred.pid;
  return cred.uid == ::getuid();
}

// True when something answers on the socket at `path` (a live instance).
bool SomeoneListens(const std::string& path) {
  QLocalSocket probe;
  probe.connectToServer(QString::fromStdString(path));
  bool live = probe.waitForConnected(500);
  probe.abort();
  return live;
}

class ClientSocket {
 public:
  ClientSocket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~ClientSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool Connect(int fd, const std::string& path) {
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads one line (without its end) before the deadline; false on time-out or close.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point deadline) {
  while (line.size() < static_cast<size_t>(kMaxLine)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char c;
    if (::recv(fd, &c, 1, 0) != 1) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
  return false;
}

}  // namespace

std::string InstanceSocketPath(bool create) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && PrivateFolder(runtime)) return std::string(runtime) + "/" + SocketName();
  // Without a runtime folder, one inside the user's cache folder: a shared temporary
  // folder would let another user make it first and so keep every start from finding
  // the running one.
  const std::string cache = CacheHome();
  if (cache.empty()) return {};
  if (create) ::mkdir(cache.c_str(), 0700);
  if (!ClosedToOthers(cache)) return {};
  const std::string own = cache + "/tallowfen-instance";
  if (create) ::mkdir(own.c_str(), 0700);
  if (!PrivateFolder(own)) return {};
  const std::string path = own + "/" + SocketName();
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

InstanceServer::InstanceServer(std::function<bool(const std::string&)> knows,
                               std::function<void(const std::string&)> carryOut)
    : knows_(std::move(knows)), carryOut_(std::move(carryOut)) {}

InstanceServer::~InstanceServer() {
  if (server_) server_->close();
}

bool InstanceServer::Listen() {
  if (server_ && server_->isListening()) return true;
  std::string path = InstanceSocketPath(true);
  if (path.empty()) return false;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Qt moves a user-only socket into place over whatever is there, so look first: a live
  // instance's socket is left alone, one left by an instance that died is removed.
  QString name = QString::fromStdString(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || SomeoneListens(path)) {
      server_.reset();
      return false;
    }
    QLocalServer::removeServer(name);
  }
  if (!server_->listen(name)) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { Accept(); });
  return true;
}

void InstanceServer::Accept() {
  while (QLocalSocket* peer = server_->nextPendingConnection()) {
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!PeerIsUs(static_cast<int>(peer->socketDescriptor()))) {
      peer->abort();
      peer->deleteLater();
      continue;
    }
    QTimer::singleShot(kPeerIdleMs, peer, [peer] { peer->abort(); });
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { Serve(peer); });
    if (peer->bytesAvailable() > 0) Serve(peer);
  }
}

void InstanceServer::Serve(QLocalSocket* peer) {
  const QByteArray pending = peer->peek(peer->bytesAvailable());
  size_t used = 0;
  const std::vector<std::string> requests = TakeRequestLines(
      std::string_view(pending.constData(), static_cast<size_t>(pending.size())), kMaxLine, used);
  peer->skip(static_cast<qint64>(used));
  for (const std::string& request : requests) {
    if (request == kConfirm) {
      // The asker took the answer: only now is its request carried out. One whose asker
      // went before it confirmed (it told its user that nobody answered) goes with the
      // connection.
      const QString pending = peer->property(kPending).toString();
      peer->setProperty(kPending, QVariant());
      if (!pending.isEmpty()) carryOut_(pending.toStdString());
      continue;
    }
    const bool known = knows_(request);
    peer->setProperty(kPending, known ? QVariant(QString::fromStdString(request)) : QVariant());
    peer->write(known ? "ok\n" : "unknown\n");
  }
  peer->flush();
  // A peer that sends a long line without an end is not one of us.
  if (peer->bytesAvailable() > kMaxLine) peer->abort();
}

bool ForwardRequest(const std::string& request, int timeoutMs, long* runningPid) {
  std::string path = InstanceSocketPath(false);
  if (path.empty()) return false;
  ClientSocket socket;
  if (socket.Get() < 0 || !Connect(socket.Get(), path) || !PeerIsUs(socket.Get(), runningPid)) return false;
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (!SendAll(socket.Get(), request + "\n")) return false;
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Unanswered in time, the request is withdrawn as the connection closes unconfirmed.
  if (!ReadLine(socket.Get(), answer, deadline) || answer != "ok") return false;
  return SendAll(socket.Get(), std::string(kConfirm) + "\n");
}

}  // namespace platform::detail
