#include "platform/detail/HTTPExchange.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform::detail {

namespace {

// One manager for the GUI thread, made at the first request.
QPointer<QNetworkAccessManager>& TheManager() {
  static QPointer<QNetworkAccessManager> manager;
  return manager;
}

}  // namespace

QNetworkAccessManager* HTTPExchange::Manager() {
  // Owned by the application as well, for a Qt application that ends without EndAll.
  QPointer<QNetworkAccessManager>& manager = TheManager();
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  }
  return manager;
}

HTTPExchange::HTTPExchange(bool post, const QUrl& url, const QByteArray& body, int timeoutMs, Finished finished)
    : finished_(std::move(finished)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &HTTPExchange::OnTimeout);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
    HTTPSocket::Reply r;
    r.kind = HTTPSocket::Reply::Failed;
    r.errorCode = QNetworkReply::ProtocolUnknownError;
    r.errorText = "not a web address: " + url.toString().toStdString();
    Deliver(r);
    return;
  }
  QNetworkRequest request(url);
  request.setMaximumRedirectsAllowed(5);
  if (post) {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    reply_ = Manager()->post(request, body);
  } else {
    reply_ = Manager()->get(request);
  }
  connect(reply_, &QNetworkReply::finished, this, &HTTPExchange::OnFinished);
  // The body is bounded as it arrives, so that a runaway answer never fills the memory.
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    if (reply_ && reply_->bytesAvailable() > static_cast<qint64>(HTTPSocket::kMaxBody)) reply_->setReadBufferSize(0);
  });
  timer_.start(timeoutMs > 0 ? timeoutMs : 1);
}

HTTPExchange::~HTTPExchange() { Abandon(); }

void HTTPExchange::EndAll() {
  // The manager deletes its replies first, then stops its thread and waits for it.
  delete TheManager().data();
}

void HTTPExchange::Abandon() {
  finished_ = nullptr;
  timer_.stop();
  if (reply_) {
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
  }
}

void HTTPExchange::OnTimeout() {
  if (!reply_) return;
  timedOut_ = true;
  reply_->abort();  // finishes the reply, which reports the time-out
}

void HTTPExchange::OnFinished() {
  if (!reply_) return;
  QNetworkReply* r = reply_;
  reply_ = nullptr;
  timer_.stop();
  r->disconnect(this);
  HTTPSocket::Reply out;
  const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (timedOut_) {
    out.kind = HTTPSocket::Reply::TimedOut;
    out.errorText = "timed out";
  } else if (status.isValid() && status.toInt() > 0) {
    out.kind = HTTPSocket::Reply::Answered;
    out.status = status.toInt();
    const QByteArray bytes = r->read(static_cast<qint64>(HTTPSocket::kMaxBody));
    out.body.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  } else {
    out.kind = HTTPSocket::Reply::Failed;
    out.errorCode = static_cast<int32_t>(r->error());
    out.errorText = r->errorString().toStdString();
  }
  r->deleteLater();
  Deliver(std::move(out));
}

void HTTPExchange::Deliver(HTTPSocket::Reply reply) {
  if (done_) return;
  done_ = true;
  // From the event loop's next turn, so that the handler runs outside Qt's reply signal.
  QTimer::singleShot(0, this, [this, reply = std::move(reply)] {
    Finished f = std::move(finished_);
    finished_ = nullptr;
    if (f) f(reply);
  });
}

}  // namespace platform::detail
