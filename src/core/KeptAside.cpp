#include "core/KeptAside.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Date.h"
#include "platform/Text.h"

namespace Prefs {

namespace {

const char kMark[] = ".unreadable-";

// The copies' names sort by their stamp ("2026-12-19-150500"), then by the number a second
// copy within the same second gets ("-2", "-3", ...).
struct CopyName {
  std::string stamp;
  long number;
  std::string name;
};

bool Newer(const CopyName& a, const CopyName& b) {
  return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
}

void RemoveOldCopies(const platform::FolderItem& folder, const std::string& base) {
  const std::string prefix = base + kMark;
  std::vector<CopyName> copies;
  const int32_t count = folder.Count();
  for (int32_t i = 1; i <= count; ++i) {
    const std::string name = folder.TrueItem(i).Name();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    // The stamp is 17 characters; a number may follow after a "-".
    const std::string stamp = rest.substr(0, 17);
    const long number = rest.size() > 18 ? std::strtol(rest.c_str() + 18, nullptr, 10) : 1;
    copies.push_back({stamp, number, name});
  }
  std::sort(copies.begin(), copies.end(), Newer);
  for (size_t i = kKeptAsideCopies; i < copies.size(); ++i) folder.TrueChild(copies[i].name).Delete();
}

}  // namespace

std::string KeepAside(const platform::FolderItem& file) {
  const std::string stamp = platform::ReplaceAllB(
      platform::ReplaceAllB(platform::Date().SQLDateTime(), ":", ""), " ", "-");
  const std::string name = file.Name();
  const std::string base = name + kMark + stamp;
  for (int32_t attempt = 1; attempt <= 100; ++attempt) {
    platform::FolderItem moved = file;
    const std::string newName = attempt == 1 ? base : base + "-" + platform::Str(attempt);
    if (!moved.Rename(newName)) continue;
    RemoveOldCopies(file.Parent(), name);
    return moved.Path();
  }
  return {};
}

std::string UnreadableFileMessage(const std::string& what, const std::string& copy) {
  std::string message = "There was a problem reading " + what + ".";
  if (!copy.empty()) message += " A copy of it was kept as \"" + copy + "\".";
  return message;
}

}  // namespace Prefs
