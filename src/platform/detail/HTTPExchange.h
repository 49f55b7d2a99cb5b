#pragma once
// The Qt side of one HTTPSocket exchange: a QNetworkReply and the timer that bounds it.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "platform/HTTPSocket.h"

class QNetworkReply;
class QNetworkAccessManager;

namespace platform::detail {

class HTTPExchange : public QObject {
 public:
  using Finished = std::function<void(HTTPSocket::Reply)>;

  // Starts the request at once; `finished` runs once, from the event loop, unless Abandon
  // was called first.
  HTTPExchange(bool post, const QUrl& url, const QByteArray& body, int timeoutMs, Finished finished);
  ~HTTPExchange() override;

  // Drops the request without an outcome.
  void Abandon();

  // Ends the network work for good: the requests still under way and the manager, with the
  // thread of the toolkit's own that it runs them on. The program's end calls it while the
  // Qt application still exists, so that this thread is stopped and its objects freed by
  // the toolkit in order, not left to start or end after the application has gone.
  static void EndAll();

 private:
  void OnFinished();
  void OnTimeout();
  void Deliver(HTTPSocket::Reply reply);
  static QNetworkAccessManager* Manager();

  QPointer<QNetworkReply> reply_;
  QTimer timer_;
  Finished finished_;
  bool timedOut_ = false;
  bool done_ = false;
};

}  // namespace platform::detail
