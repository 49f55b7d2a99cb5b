#include "platform/detail/RequestLines.h"

namespace platform::detail {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::vector<std::string> TakeRequestLines(std::string_view bytes, size_t maxLine, size_t& used) {
  std::vector<std::string> requests;
  used = 0;
  for (size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', used)) {
    std::string_view line = bytes.substr(used, end - used);
    used = end + 1;
    // Dropped whole, and left as no request, which the peer is told it is.
    if (line.size() > maxLine) {
      requests.emplace_back();
      continue;
    }
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    requests.emplace_back(line);
  }
  return requests;
}

}  // namespace platform::detail
