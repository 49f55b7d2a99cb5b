/*
 * Runs one HTTP exchange at a time and converts form and URL text. Get and Post both go through
 * Start, which drops the exchange under way and creates a new one with a callback. When that
 * callback comes, it first clears the exchange, so Busy is already false, and then passes the
 * reply to the caller's handler through Dispatch. Post builds its body with the same EncodeForm
 * that callers can use directly.
 */
#include "platform/HTTPSocket.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>

#include "platform/Dispatch.h"
#include "platform/detail/HTTPExchange.h"

namespace platform {

struct HTTPSocket::Impl {
  // Deleted later, never from inside its own signal.
  detail::HTTPExchange* exchange = nullptr;

  // Clearing the pointer makes a second call do nothing, so Cancel, a new request and the
  // destructor can all call this at any time.
  void Drop() {
    if (!exchange) return;
    exchange->Abandon();
    exchange->deleteLater();
    exchange = nullptr;
  }
};

HTTPSocket::HTTPSocket() : d_(std::make_unique<Impl>()) {}
HTTPSocket::~HTTPSocket() { d_->Drop(); }

// Replaces all fields. Start encodes them at once, so a change here does not reach a Post already
// under way, and they stay set for later Posts.
void HTTPSocket::SetFormData(Form fields) { form_ = std::move(fields); }

void HTTPSocket::Get(const std::string& url, int32_t timeoutMs, Handler done) {
  Start(false, url, timeoutMs, std::move(done));
}

void HTTPSocket::Post(const std::string& url, int32_t timeoutMs, Handler done) {
  Start(true, url, timeoutMs, std::move(done));
}

void HTTPSocket::Start(bool post, const std::string& url, int32_t timeoutMs, Handler done) {
  d_->Drop();
  const QByteArray body = post ? QByteArray::fromStdString(EncodeForm(form_)) : QByteArray();
  // The callback keeps this raw pointer, which stays valid because the destructor drops the
  // exchange before Impl is freed. Strict parsing below leaves a malformed URL invalid instead of
  // repairing it.
  Impl* impl = d_.get();
  d_->exchange = new detail::HTTPExchange(
      post, QUrl(QString::fromStdString(url), QUrl::StrictMode), body, timeoutMs,
      [impl, done = std::move(done)](Reply reply) {
        // The exchange is finished; let it go before the handler, which may end the socket.
        impl->Drop();
        // The closure belongs to the exchange, which is already due for deletion, so the handler
        // is copied to the stack. The lambda below refers to that copy and must run before
        // Dispatch returns.
        Handler handler = done;
        Dispatch([&] {
          if (handler) handler(reply);
        });
      });
}

void HTTPSocket::Cancel() { d_->Drop(); }

bool HTTPSocket::Busy() const { return d_->exchange != nullptr; }

namespace {

bool FormKeeps(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes are read as unsigned, or those above 127 could give a negative index into kHex. Byte 0xC3
// becomes "%C3", and "a b&c" becomes "a+b%26c".
void AppendFormEncoded(std::string& out, const std::string& text) {
  for (unsigned char c : text) {
    if (FormKeeps(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

std::string FormDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string HTTPSocket::EncodeForm(const Form& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each field adds at least its "=", so the text is empty only before the first one, even if
    // names are empty.
    if (!out.empty()) out += '&';
    AppendFormEncoded(out, name);
    out += '=';
    AppendFormEncoded(out, value);
  }
  return out;
}

// Splits before decoding, so an encoded "&" or "=" stays part of its name or value. Only the first
// "=" separates: "a=b=c" gives "a" and "b=c".
HTTPSocket::Form HTTPSocket::DecodeForm(const std::string& body) {
  Form out;
  if (body.empty()) return out;
  size_t start = 0;
  // The start may equal the size, so "a=1&" yields a last field with empty name and value. After
  // the last field it is one past the size, which ends the loop.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) out.emplace_back(FormDecode(pair), std::string());
    else out.emplace_back(FormDecode(pair.substr(0, eq)), FormDecode(pair.substr(eq + 1)));
    start = end + 1;
  }
  return out;
}

// Unlike the form encoding, a blank becomes "%20" and "~" stays. With "/" in `keep`, "a b/c" gives
// "a%20b/c"; a zero byte is encoded even if `keep` holds one.
std::string HTTPSocket::PercentEncode(const std::string& text, const std::string& keep) {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved || (c != 0 && keep.find(static_cast<char>(c)) != std::string::npos)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string HTTPSocket::LocalAddress() {
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    // An interface without a suitable IPv4 address is passed over and the search goes on with the
    // next.
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      const QHostAddress a = entry.ip();
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString().toStdString();
    }
  }
  return "0.0.0.0";
}

}  // namespace platform
