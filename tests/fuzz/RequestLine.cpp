// The single-instance channel's requests, from whatever a peer writes to the socket.
// Checks more than "no crash": the requests agree with a plain reading of the whole text
// (complete lines only, trimmed, a line over the limit dropped whole and left empty), and they are the
// same however the bytes are cut into the pieces in which the socket delivers them, as
// the server reads them (a peer whose unended line passes the limit is dropped).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/detail/RequestLines.h"

namespace {

constexpr size_t kMaxLine = 256;

std::vector<std::string> Reference(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = text.substr(from, end - from);
    if (line.size() > kMaxLine) {
      out.emplace_back();
      continue;
    }
    const char* blanks = " \t\n\v\f\r";
    const size_t first = line.find_first_not_of(blanks);
    out.push_back(first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(blanks) - first + 1));
  }
  return out;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the size of the pieces the rest arrives in.
  const size_t piece = 1 + data[0] % 64 * 7;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  size_t used = 0;
  const std::vector<std::string> whole = platform::detail::TakeRequestLines(text, kMaxLine, used);
  const std::vector<std::string> reference = Reference(text);
  FUZZ_CHECK(whole == reference, fuzzcheck::Listed(whole) + " against " + fuzzcheck::Listed(reference));
  const size_t lastEnd = text.rfind('\n');
  FUZZ_CHECK(used == (lastEnd == std::string::npos ? 0 : lastEnd + 1), "bytes taken");

  std::string buffer;
  std::vector<std::string> served;
  bool dropped = false;
  for (size_t at = 0; at < text.size() && !dropped; at += piece) {
    buffer += text.substr(at, piece);
    const std::vector<std::string> got = platform::detail::TakeRequestLines(buffer, kMaxLine, used);
    served.insert(served.end(), got.begin(), got.end());
    buffer.erase(0, used);
    dropped = buffer.size() > kMaxLine;
  }
  if (!dropped) FUZZ_CHECK(served == whole, fuzzcheck::Listed(served) + " in pieces of " + std::to_string(piece));
  else FUZZ_CHECK(served.size() <= whole.size() && std::equal(served.begin(), served.end(), whole.begin()),
                  fuzzcheck::Listed(served) + " before the drop");
  return 0;
}
