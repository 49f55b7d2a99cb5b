#pragma once
// Reading the version server's answer: its first line is the newest version ("3.1.2",
// "3.1", "3.1.2b4"), the lines after it the release notes. Versions compare part by part
// as numbers, so 3.1.12 is newer than 3.1.9; a stage suffix does not count, so 3.1.2b4 is
// 3.1.2. CR LF line ends read like LF ones. An answer that is not a success, or whose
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

// One to three fields separated by "."; each is a number of at most nine digits, which
// may carry a stage suffix (letters, then digits). Blanks around the line are ignored.
// Nothing for any other text.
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
