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
