#include "settings_online/VersionReply.h"

#include <vector>

#include "platform/Text.h"

namespace VersionReply {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A number with an optional stage suffix ("12", "2b4"); its number, or nothing.
std::optional<int32_t> ParseField(const std::string& field) {
  size_t i = 0;
  int32_t value = 0;
  while (i < field.size() && IsDigit(field[i])) {
    if (i >= 9) return std::nullopt;
    value = value * 10 + (field[i] - '0');
    ++i;
  }
  if (i == 0) return std::nullopt;
  size_t letters = 0;
  while (i < field.size() && IsLetter(field[i])) ++i, ++letters;
  size_t digits = 0;
  while (i < field.size() && IsDigit(field[i])) ++i, ++digits;
  if (i != field.size() || (letters == 0 && digits > 0) || digits > 9) return std::nullopt;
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
  std::vector<int32_t> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = line.find('.', start);
    const std::string field = line.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    auto value = ParseField(field);
    if (!value) return std::nullopt;
    parts.push_back(*value);
    if (parts.size() > 3) return std::nullopt;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  Version v;
  v.major = parts[0];
  if (parts.size() > 1) v.minor = parts[1];
  if (parts.size() > 2) v.bug = parts[2];
  return v;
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
