#pragma once
// The online probe's request: a GET of the maker's server root. Any answer of the server,
// an error page included, means the machine is online.
#include <cstdint>
#include <string>

#include "platform/HTTPSocket.h"

class isOnlineStream {
 public:
  enum : int32_t { kPending = -8000, kOnline = 0, kFailed = -1 };

  // Starts the probe request for `url`, or for "http://" and `url` when it names no
  // scheme. An empty text starts nothing and leaves the result pending. The request ends
  // by itself after `timeoutMs`, or when the stream goes.
  void FetchUrl(const std::string& url, int32_t timeoutMs);

  int32_t isOnlineResult = kPending;

 private:
  platform::HTTPSocket socket_;
};
