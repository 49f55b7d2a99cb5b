#pragma once
// The form of the download request: the application name, the version it replaces, the
// machine's address when it has one, and where the request comes from.
#include <string>

#include "platform/HTTPSocket.h"

class UpdatePostDictionary {
 public:
  UpdatePostDictionary(const std::string& appName, const std::string& version);
  const platform::HTTPSocket::Form& Fields() const { return fields_; }

 private:
  platform::HTTPSocket::Form fields_;
};
