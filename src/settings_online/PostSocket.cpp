/*
 * Posts the download form and turns the outcome into an opened browser link or an alert. The
 * caller sets the form and then calls Post, whose callback sorts the reply into an error, a demand
 * for a login or a page. For a page, DownloadLink picks out the address that DesktopActions opens.
 */
#include "settings_online/PostSocket.h"

#include <algorithm>
#include <cctype>

#include "core/TLFAlertAskConfirmMethods.h"
#include "settings_online/DesktopActions.h"
#include "settings_online/MakerServer.h"

void PostSocket::Post(const std::string& url) {
  socket_.Post(url, MakerServer::Times().downloadRequest, [this](const platform::HTTPSocket::Reply& reply) {
    using Kind = platform::HTTPSocket::Reply::Kind;
    // These two statuses are also answers, so they must be tested before the general case, which
    // would show them as bare numbers.
    if (reply.kind == Kind::Answered && (reply.status == 401 || reply.status == 407)) Event_AuthenticationRequired();
    else if (reply.kind == Kind::Answered) Event_PageReceived(reply.status, reply.body);
    else if (reply.kind == Kind::TimedOut) Event_Error(-1);
    else Event_Error(reply.errorCode);
  });
}

std::string PostSocket::DownloadLink(const std::string& content) {
  // The search runs on a lower-case copy, but the link is cut from the original, since the case of
  // a path can matter. Lowering byte by byte keeps the length, so positions agree in both.
  std::string lower(content);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t plain = lower.find("http://");
  const size_t secure = lower.find("https://");
  // npos is the largest size_t, so the minimum is the earlier match, or the only one, and is npos
  // only when neither scheme occurs.
  const size_t start = std::min(plain, secure);
  if (start == std::string::npos) return {};
  size_t end = start;
  while (end < content.size()) {
    const unsigned char c = static_cast<unsigned char>(content[end]);
    if (c <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || c == 127) break;
    ++end;
  }
  const std::string link = content.substr(start, end - start);
  // A scheme and nothing after it is no link.
  return link.size() > (start == secure ? 8u : 7u) ? link : std::string();
}

// The code is a socket error, an HTTP status outside 200 to 299, or -1 for a timeout.
void PostSocket::Event_Error(int32_t code) {
  TLFAlertAskConfirmMethods::myAlert("There was an error: " + std::to_string(code), false);
}

void PostSocket::Event_AuthenticationRequired() {
  // No name or password is ever given to the server.
  TLFAlertAskConfirmMethods::myAlert("There is a problem downloading the file.", false);
}

void PostSocket::Event_PageReceived(int32_t status, const std::string& content) {
  if (status < 200 || status > 299) {
    Event_Error(status);
    return;
  }
  const std::string link = DownloadLink(content);
  if (link.empty()) {
    TLFAlertAskConfirmMethods::myAlert("The server's answer held no download link. Please try again later.", false);
    return;
  }
  if (!DesktopActions::Current().openLink(link))
    TLFAlertAskConfirmMethods::myAlert("The download link could not be opened in the web browser.", false);
}
