#pragma once
// The download request: posts the update form to the maker's server and opens the
// download link of the answer in the web browser. It is held by the application, not by
// the offer window, so its answer is still handled after that window has gone.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/HTTPSocket.h"

class PostSocket {
 public:
  void SetFormData(platform::HTTPSocket::Form fields) { socket_.SetFormData(std::move(fields)); }
  const platform::HTTPSocket::Form& FormData() const { return socket_.FormData(); }
  // Posts the form to `url`; returns at once.
  void Post(const std::string& url);
  void Cancel() { socket_.Cancel(); }
  bool Busy() const { return socket_.Busy(); }

  // The first http or https link in a page: from "http://" or "https://" (any letter
  // case) to the first blank, line end, quote or angle bracket; "" when there is none.
  static std::string DownloadLink(const std::string& content);

 protected:
  void Event_Error(int32_t code);
  void Event_AuthenticationRequired();
  void Event_PageReceived(int32_t status, const std::string& content);

 private:
  platform::HTTPSocket socket_;
};
