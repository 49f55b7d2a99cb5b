/*
 * Works on slash-separated paths as plain bytes; apart from ReadWholeFile nothing here touches the
 * disk, so links are not resolved. RelativePath and ApplyRelativePath both build on PathComponents
 * and undo each other for absolute paths without dot parts.
 */
#include "platform/detail/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::detail {

std::string ParentPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The root already ends in a slash, so it is joined without a second one.
std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Empty parts are dropped: "/a//b/" gives "a" and "b", and "/" gives none.
std::vector<std::string> PathComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// `base` counts as a folder. From "/a/d" to "/a/b/c" one part is shared, so one ".." climbs out of
// "d" and the result is "../b/c"; equal paths give ".".
std::string RelativePath(const std::string& path, const std::string& base) {
  const std::vector<std::string> p = PathComponents(path), b = PathComponents(base);
  size_t common = 0;
  while (common < p.size() && common < b.size() && p[common] == b[common]) ++common;
  std::string rel;
  for (size_t i = common; i < b.size(); ++i) rel += rel.empty() ? ".." : "/..";
  for (size_t i = common; i < p.size(); ++i) rel += (rel.empty() ? "" : "/") + p[i];
  return rel.empty() ? "." : rel;
}

std::string ApplyRelativePath(const std::string& base, const std::string& relative) {
  std::vector<std::string> parts = PathComponents(base);
  for (const std::string& part : PathComponents(relative)) {
    if (part == "..") {
      // A ".." at the root stays at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(part);
    }
  }
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

// Only ASCII letters are folded, whatever the locale; bytes of UTF-8 sequences must match exactly.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  url.reserve(url.size() + path.size());
  for (const char c : path) {
    // Where char is signed, a byte above 0x7F would be negative and index outside kHex. A space,
    // 0x20, becomes "%20".
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '.' || b == '_' || b == '~' || b == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 0xF];
    }
  }
  return url;
}

// An empty file gives an empty string, and nullopt means failure, a file that is not regular, or
// one over `maxBytes`.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asked of the open descriptor, so the answer is about the very file that is read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Files under /proc say they are empty and are not: the cap holds the bytes read.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return std::nullopt;
  std::string text;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    // Checked before appending, so a file of exactly `maxBytes` passes and one that grows while
    // being read is still caught.
    if (text.size() + static_cast<size_t>(n) > maxBytes) return std::nullopt;
    text.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace platform::detail
