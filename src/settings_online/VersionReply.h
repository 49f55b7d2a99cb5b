#pragma once
// Reading the version server's answer: its first line is the newest version ("3.1.2",
// "3.1", "3.1.2b4", "3.2.0-rc1", "3.2.0.1"), the lines after it the release notes.
// Versions compare part by part as numbers, so 3.1.12 is newer than 3.1.9; only the
// number at the start of each of the first three fields counts, so 3.1.2b4 is 3.1.2 and
// so is 3.1.2.7. CR LF line ends read like LF ones. An answer that is not a success, or whose
// first line is no version, is an error and never "current".
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace VersionReply {

struct Version {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t bug = 0;
  auto operator<=>(const Version&) const = default;
};

// Fields separated by "."; the first three give major, minor and bug, each the number at
// its start (at most nine digits; 0 for a field that is missing or starts with no digit).
// Blanks around the line are ignored. Nothing when the line does not start with a number.
std::optional<Version> ParseVersion(const std::string& line);

struct Outcome {
  enum Kind : int32_t { Newer, Current, NotFound, Error };
  Kind kind = Error;
  // The version line as it arrived, without its line end.
  std::string versionLine;
  // The release notes, lines joined with `eol`.
  std::string notes;
  // For Error: a short description for the user.
  std::string error;
};

// Decides what an answer with HTTP `status` and `body` means for a program at `mine`.
// A 404 status, or "404 Not Found" anywhere in the text, is NotFound.
Outcome Read(int32_t status, const std::string& body, const Version& mine, const std::string& eol);

}  // namespace VersionReply
