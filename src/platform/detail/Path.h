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

// The whole content of the file at `path`, or nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace platform::detail
