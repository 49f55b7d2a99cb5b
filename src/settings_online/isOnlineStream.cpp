/*
 * Sends a GET and turns its reply into isOnlineResult, which callers read later.
 */
#include "settings_online/isOnlineStream.h"

#include "platform/Text.h"

void isOnlineStream::FetchUrl(const std::string& url, int32_t timeoutMs) {
  // Reset first, so a repeated call does not leave the earlier probe's result standing.
  isOnlineResult = kPending;
  if (url.empty()) return;
  std::string target = url;
  if (!platform::TextEquals(platform::Left(target, 7), "http://") &&
      !platform::TextEquals(platform::Left(target, 8), "https://"))
    target = "http://" + target;
  socket_.Get(target, timeoutMs, [this](const platform::HTTPSocket::Reply& reply) {
    isOnlineResult = reply.kind == platform::HTTPSocket::Reply::Answered ? kOnline : kFailed;
  });
}
