/*
 * Serves canned HTTP answers to the code under test over real sockets. A new connection leads to
 * OnConnection(), which wires each socket to OnData(); that gathers bytes per socket in pending_
 * until a whole request is there, records it in requests_, then looks its path up in answers_ and
 * replies. Set() therefore has to come before the request it is meant for. The sockets move only
 * while the test's event loop runs.
 */
#include "support/LoopbackHttpServer.h"

#include <QHostAddress>

#include <cstdlib>

namespace testsupport {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  // Copied into a string, because the setenv() below may invalidate the pointer that getenv()
  // gave.
  if (const char* old = std::getenv("TALLOWFEN_SERVER")) {
    hadServer_ = true;
    savedServer_ = old;
  }
  // Port 0 lets the system pick a free port. BaseUrl() reads it back, so the variable can be set
  // only after listen().
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] { OnConnection(); });
  setenv("TALLOWFEN_SERVER", BaseUrl().c_str(), 1);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  server_.close();
  for (const auto& s : sockets_)
    if (s) {
      // Cut the signals first: abort() would otherwise run the disconnected handler, which touches
      // pending_ and schedules a second deletion. Sockets already deleted show up as null in their
      // QPointer.
      s->disconnect();
      s->abort();
      delete s.data();
    }
  if (hadServer_) setenv("TALLOWFEN_SERVER", savedServer_.c_str(), 1);
  else unsetenv("TALLOWFEN_SERVER");
}

std::string LoopbackHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(server_.serverPort());
}

void LoopbackHttpServer::Set(const std::string& path, Answer answer) {
  for (auto& [p, a] : answers_)
    if (p == path) {
      a = std::move(answer);
      return;
    }
  answers_.emplace_back(path, std::move(answer));
}

int LoopbackHttpServer::CountFor(const std::string& path) const {
  int n = 0;
  for (const auto& r : requests_) n += r.path == path;
  return n;
}

LoopbackHttpServer::Request LoopbackHttpServer::Last(const std::string& path) const {
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if (it->path == path) return *it;
  return {};
}

void LoopbackHttpServer::OnConnection() {
  // One newConnection signal may stand for several waiting connections, so take them until none is
  // left.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    sockets_.append(socket);
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { OnData(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
      pending_.remove(socket);
      socket->deleteLater();
    });
  }
}

void LoopbackHttpServer::OnData(QTcpSocket* socket) {
  QByteArray& buffer = pending_[socket];
  buffer += socket->readAll();
  const int headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  const QByteArray head = buffer.left(headerEnd);
  qsizetype length = 0;
  for (const QByteArray& line : head.split('\n')) {
    const QByteArray l = line.trimmed();
    // 15 is the length of "content-length:". Without the header the length stays 0 and the request
    // ends at its blank line.
    if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
  }
  // The body may arrive in pieces. With the blank line at 60 and a length of 5, nothing happens
  // until 69 bytes are there.
  if (buffer.size() < headerEnd + 4 + length) return;
  const QByteArray requestLine = head.left(head.indexOf("\r\n"));
  const QList<QByteArray> parts = requestLine.split(' ');
  Request request;
  request.method = parts.value(0).toStdString();
  request.path = parts.value(1).toStdString();
  request.body = buffer.mid(headerEnd + 4, length).toStdString();
  buffer.clear();
  requests_.push_back(request);

  Answer answer{404, "<html><body>404 Not Found</body></html>", false};
  for (const auto& [p, a] : answers_)
    if (p == request.path) answer = a;
  // The request is already recorded, so CountFor() sees it; the socket stays open and the client
  // runs into its own timeout.
  if (answer.silent) return;
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + Reason(answer.status) + "\r\n";
  reply += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(qsizetype(answer.body.size())) +
           "\r\nConnection: close\r\n";
  if (answer.status == 401) reply += "WWW-Authenticate: Basic realm=\"test\"\r\n";
  reply += "\r\n";
  reply += QByteArray::fromStdString(answer.body);
  socket->write(reply);
  socket->disconnectFromHost();
}

}  // namespace testsupport
