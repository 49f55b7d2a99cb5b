#include "settings_online/VersionReply.h"

#include <vector>

#include "platform/Text.h"

namespace VersionReply {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number at the start of a field ("12", "2b4", "0-rc1" give 12, 2 and 0): nothing when
// the field does not start with a digit, or its number has more than nine.
std::optional<int32_t> LeadingNumber(const std::string& field) {
  size_t i = 0;
  int32_t value = 0;
  while (i < field.size() && IsDigit(field[i])) {
    if (i >= 9) return std::nullopt;
    value = value * 10 + (field[i] - '0');
    ++i;
  }
  if (i == 0) return std::nullopt;
  return value;
}

std::vector<std::string> SplitLines(const std::string& body) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
      // CR LF is one line end.
    } else {
      line += body[i];
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<Version> ParseVersion(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  const std::string line = text.substr(b, e - b);
  if (line.empty()) return std::nullopt;
  // The first three fields count, each as the number at its start (0 when it has none);
  // the line must start with a number, and whatever follows the third field is ignored.
  int32_t parts[3] = {0, 0, 0};
  size_t start = 0;
  for (size_t k = 0; k < 3; ++k) {
    const size_t dot = line.find('.', start);
    const std::string field = line.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const auto value = LeadingNumber(field);
    if (value) {
      parts[k] = *value;
    } else if (k == 0 || (!field.empty() && IsDigit(field[0]))) {
      return std::nullopt;  // no number at all, or one too long to be a version's
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return Version{parts[0], parts[1], parts[2]};
}

Outcome Read(int32_t status, const std::string& body, const Version& mine, const std::string& eol) {
  Outcome out;
  if (status == 404 || platform::InStr(body, "404 Not Found") > 0) {
    out.kind = Outcome::NotFound;
    return out;
  }
  if (status < 200 || status > 299) {
    out.kind = Outcome::Error;
    out.error = "HTTP " + std::to_string(status);
    return out;
  }
  const auto lines = SplitLines(body);
  out.versionLine = lines[0];
  while (!out.versionLine.empty() && IsBlank(out.versionLine.back())) out.versionLine.pop_back();
  for (size_t i = 1; i < lines.size(); ++i) out.notes += (i > 1 ? eol : "") + lines[i];
  const auto newest = ParseVersion(out.versionLine);
  if (!newest) {
    out.kind = Outcome::Error;
    out.error = "the server's answer holds no version";
    return out;
  }
  out.kind = *newest > mine ? Outcome::Newer : Outcome::Current;
  return out;
}

}  // namespace VersionReply
