// The document types of an application's property list, which whoever made the
// application wrote. Checks more than "no crash": the list made from any text never
// holds an empty item, and a list of types written into a property list reads back as
// exactly those types.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "launcher/model/TLFFileTypes.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// A type code: printable ASCII without the list's separator or a blank.
std::string Type(FuzzedDataProvider& in) {
  std::string t;
  for (char c : in.ConsumeRandomLengthString(8))
    if (c > ' ' && c < 0x7F && c != ',') t += c;
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::vector<std::string>> kinds(in.ConsumeIntegralInRange(0, 3));
  std::string expected;
  std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                      R"(<key>CFBundleDocumentTypes</key><array>)";
  for (auto& kind : kinds) {
    kind.resize(in.ConsumeIntegralInRange(0, 3));
    plist += "<dict><key>CFBundleTypeOSTypes</key><array>";
    for (std::string& t : kind) {
      t = Type(in);
      plist += "<string>" + Escaped(t) + "</string>";
      if (!t.empty()) expected += (expected.empty() ? "" : ",") + t;
    }
    plist += "</array></dict>";
  }
  plist += "</array></dict></plist>";
  const std::string text = in.ConsumeRemainingBytesAsString();

  const std::string any = TLFFileTypes::ParseFileInfoCRText(text);
  FUZZ_CHECK(any.find(",,") == std::string::npos && (any.empty() || (any.front() != ',' && any.back() != ',')),
             "an empty item in " + fuzzcheck::Shown(any));
  const std::string read = TLFFileTypes::ParseFileInfoCRText(plist);
  FUZZ_CHECK(read == expected, fuzzcheck::Shown(read) + " from " + fuzzcheck::Shown(plist));
  return 0;
}
