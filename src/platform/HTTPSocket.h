#pragma once
// An HTTP client for the few conversations the program has with its maker's server: a GET
// or a URL-encoded form POST, asynchronous, with one time limit for the whole exchange
// (name lookup, connection, redirects and the answer). The outcome arrives once, on the
// GUI thread, through Dispatch, after the socket has let go of the network reply, so the
// handler may run a modal dialog or destroy the socket. Cancel, a new request, or the
// socket's destruction ends the exchange under way, and its outcome is never delivered.
// For the GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class HTTPSocket {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  struct Reply {
    enum Kind : int32_t { Answered = 0, Failed = 1, TimedOut = 2 };
    Kind kind = Failed;
    // The HTTP status when the server answered.
    int32_t status = 0;
    // The answer's body, at most kMaxBody bytes of it.
    std::string body;
    // When the exchange failed: the network library's error number and its text.
    int32_t errorCode = 0;
    std::string errorText;

    bool Success() const { return kind == Answered && status >= 200 && status < 300; }
  };
  using Handler = std::function<void(const Reply&)>;

  // Bodies beyond this size are cut; no answer of the maker's server comes near it.
  static constexpr size_t kMaxBody = 1 << 20;

  HTTPSocket();
  ~HTTPSocket();
  HTTPSocket(const HTTPSocket&) = delete;
  HTTPSocket& operator=(const HTTPSocket&) = delete;

  // The form that the next Post sends, fields in this order.
  void SetFormData(Form fields);
  const Form& FormData() const { return form_; }

  // Starts a request; `done` gets its one outcome unless the exchange is cancelled first.
  // A URL that is not http or https fails at once (still through `done`, asynchronously).
  void Get(const std::string& url, int32_t timeoutMs, Handler done);
  void Post(const std::string& url, int32_t timeoutMs, Handler done);
  // Ends the exchange under way without an outcome.
  void Cancel();
  // Whether an exchange is under way (its outcome not yet delivered).
  bool Busy() const;

  // application/x-www-form-urlencoded, as an HTML form posts it: letters, digits and
  // "*-._" stay, a blank becomes "+", every other byte "%XX".
  static std::string EncodeForm(const Form& fields);
  // The reverse: "+" is a blank, "%XX" a byte; a "%" without two hex digits stays as it is.
  static Form DecodeForm(const std::string& body);
  // Percent-encoding of one text for a URL part: unreserved characters stay.
  static std::string PercentEncode(const std::string& text, const std::string& keep = {});

  // The machine's network address as text: the first IPv4 address of an interface that
  // is up and not the loopback; "0.0.0.0" when it has none.
  static std::string LocalAddress();

 private:
  void Start(bool post, const std::string& url, int32_t timeoutMs, Handler done);
  struct Impl;
  std::unique_ptr<Impl> d_;
  Form form_;
};

}  // namespace platform
