#pragma once
// Path texts (bytes, "/"-separated) and reading a whole file: the small helpers that the
// file, bundle, alias, process and desktop-entry code all need. Paths here are handled
// as text alone; nothing is looked up on disk except by ReadWholeFile.
#include <optional>
#include <string>
#include <vector>

namespace platform::detail {

// The folder that holds `path`: "/a" for "/a/b", "/" for "/a" and for "/" itself. A text
// without any "/" has "/" as its parent too, so that walking up always ends at "/".
std::string ParentPath(const std::string& path);

// `name` inside `folder`, without a doubled slash at the root.
std::string JoinPath(const std::string& folder, const std::string& name);

// The non-empty components of `path`: {"a", "b"} for "/a//b/".
std::vector<std::string> PathComponents(const std::string& path);

// `path` as seen from `base`, both absolute and tidy: "sub/file", "../other/file", or "."
// for the base itself.
std::string RelativePath(const std::string& path, const std::string& base);

// `relative` (as RelativePath makes it) applied to `base`, its ".." taken away as text;
// ".." above the root stays at the root.
std::string ApplyRelativePath(const std::string& base, const std::string& relative);

// Whether `text` ends with `suffix`, ASCII letters compared without regard to case.
bool EndsWithNoCase(const std::string& text, const std::string& suffix);

// A local path as a file URL, byte for byte: every byte but an unreserved ASCII one and
// "/" is percent-encoded, so a name that is not UTF-8 stays itself.
std::string FileUrl(const std::string& path);

// The whole content of the regular file at `path` (a link is followed), or nothing when it
// cannot be opened, is not a regular file, or holds more than `maxBytes`. A FIFO, a device
// or a socket put where a small settings file is expected is never opened for reading in
// a way that could block, and never read.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes);

// Caps for the kinds of small files read whole: far above any real one.
inline constexpr size_t kSmallTextFileCap = 1u << 20;  // desktop entries, .hidden, user-dirs.dirs, os-release
inline constexpr size_t kListFileCap = 8u << 20;       // mimeapps.list, a bundle's Info.plist

}  // namespace platform::detail
