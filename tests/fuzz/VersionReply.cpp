// Fuzz target for the reader of the version server's answer (and the form encoding the
// requests use). Checks more than "no crash":
//  - an answer read as a version has a version line without line ends, which reads again
//    as the same version, and its outcome agrees with comparing that version;
//  - a version written back as "major.minor.bug" reads back as itself;
//  - any bytes, put into a form field, come back unchanged through encoding and decoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/HTTPSocket.h"
#include "settings_online/VersionReply.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const VersionReply::Version mine{3, 1, 0};
  for (int32_t status : {200, 404, 500}) {
    const auto out = VersionReply::Read(status, body, mine, "\n");
    if (out.kind == VersionReply::Outcome::Newer || out.kind == VersionReply::Outcome::Current) {
      Check(status == 200);
      Check(out.versionLine.find('\n') == std::string::npos);
      Check(out.versionLine.empty() || out.versionLine.back() != '\r');
      const auto v = VersionReply::ParseVersion(out.versionLine);
      Check(v.has_value());
      Check((out.kind == VersionReply::Outcome::Newer) == (*v > mine));
      const std::string written =
          std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->bug);
      const auto again = VersionReply::ParseVersion(written);
      Check(again.has_value() && *again == *v);
    } else if (out.kind == VersionReply::Outcome::Error) {
      Check(!out.error.empty());
    }
  }
  const size_t half = size / 2;
  const platform::HTTPSocket::Form form = {{body.substr(0, half), body.substr(half)}, {"appName", "Tallowfen"}};
  Check(platform::HTTPSocket::DecodeForm(platform::HTTPSocket::EncodeForm(form)) == form);
  return 0;
}
