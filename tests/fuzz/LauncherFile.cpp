// The launcher list file's reader on arbitrary bytes, read from the file on disk as the
// program reads it: no input may crash it, its one-pass
// reading agrees with the general XML parser's, and what is written from what it read
// must read back as the same values and the same bytes. (A set
// is written with its name, ID and items only: what else its element held is not kept.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "launcher/model/LauncherFile.h"
#include "launcher/model/Prefs_Launcher.h"
#include "platform/FolderItem.h"

namespace {

// A name after one write: what XML cannot carry has been replaced, nothing else changed,
// so escaping it again gives the same text.
bool SameName(const std::string& original, const std::string& reread) {
  return LauncherFile::EscapeText(original) == LauncherFile::EscapeText(reread);
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<std::string> read = Prefs::LauncherFileBytes(platform::FolderItem(
      fuzzcheck::AsFile("Tallowfen Launchers", std::string_view(reinterpret_cast<const char*>(data), size))));
  if (!read) {
    Check(size > Prefs::kLauncherFileCap);  // far too large to be read
    return 0;
  }
  const std::string& input = *read;
  std::optional<LauncherFile::Contents> first = LauncherFile::Parse(input);
  // The one-pass reading of the program's own shape agrees with the general parser.
  Check(first == LauncherFile::ParseTree(input));
  if (!first) return 0;
  const std::string text = LauncherFile::Write(*first);
  std::optional<LauncherFile::Contents> second = LauncherFile::Parse(text);
  Check(second.has_value());
  Check(second->Elements.size() == first->Elements.size());
  for (size_t i = 0; i < first->Elements.size(); ++i) {
    const auto& a = first->Elements[i];
    const auto& b = second->Elements[i];
    Check(a.LauncherType == b.LauncherType);
    Check(SameName(a.FileName, b.FileName));
    Check(a.Children.size() == b.Children.size());
    for (size_t j = 0; j < a.Children.size(); ++j) {
      Check(a.Children[j].FileInfo == b.Children[j].FileInfo);
      Check(SameName(a.Children[j].FileName, b.Children[j].FileName));
    }
    if (a.LauncherType == 3) Check(b.ResID == std::optional<int32_t>(a.ResID.value_or(0)));
    if (a.LauncherType != 3) {
      Check(b.FileInfo == a.FileInfo);  // references and URLs travel byte for byte
      Check(a.FileID == b.FileID && a.Icon == b.Icon && a.Mask == b.Mask);
      Check(SameName(a.FileTypes, b.FileTypes) && SameName(a.Extensions, b.Extensions));
      Check(b.ResID == std::optional<int32_t>(a.ResID.value_or(0)));
      for (size_t j = 0; j < a.Children.size(); ++j) {
        Check(a.Children[j].ParentID == b.Children[j].ParentID && a.Children[j].HasPrefID == b.Children[j].HasPrefID);
        Check(a.Children[j].LauncherType == b.Children[j].LauncherType);
        Check(SameName(a.Children[j].PrefID, b.Children[j].PrefID));
      }
    }
  }
  // From the second reading on, nothing changes any more.
  Check(LauncherFile::Write(*second) == text);
  return 0;
}
