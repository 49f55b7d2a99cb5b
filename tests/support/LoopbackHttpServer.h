#pragma once
// A tiny HTTP server on 127.0.0.1 (a port of its own) that stands in for the maker's
// server: each path answers as the test says (a status and a body, or silence), every
// request is recorded, and TALLOWFEN_SERVER points at the server for as long as it lives.
// Runs on the test's event loop.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    // Accept the request and never answer.
    bool silent = false;
  };
  struct Request {
    std::string method;
    std::string path;
    std::string body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>".
  std::string BaseUrl() const;
  // How `path` answers from now on; a path without an answer gets 404 "404 Not Found".
  void Set(const std::string& path, Answer answer);
  const std::vector<Request>& Requests() const { return requests_; }
  int CountFor(const std::string& path) const;
  // The latest request for `path`; an empty one when there was none.
  Request Last(const std::string& path) const;

 private:
  void OnConnection();
  void OnData(QTcpSocket* socket);

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QList<QPointer<QTcpSocket>> sockets_;
  std::vector<std::pair<std::string, Answer>> answers_;
  std::vector<Request> requests_;
  std::string savedServer_;
  bool hadServer_ = false;
};

}  // namespace testsupport
