/*
 * Collects the texts that identify an item from the item itself, from the files in its Contents
 * folder and from its desktop entry. Bundle files are reached step by step through ExistingChild,
 * so a missing folder or file ends the lookup with an empty result. BundleInfoDictionary is the
 * shared way to Info.plist: GetFileBundleName and GetPrefPaneInfo both build on it, and the second
 * also calls the first. Nothing is kept between calls, so two lookups in a row may see different
 * files.
 */
#include "core/Globals_Bundles.h"

#include <optional>

#include "core/Guard.h"
#include "core/Globals_SettingsApp.h"
#include "core/Utilities_Bundles.h"
#include "platform/BinaryStream.h"
#include "platform/Bundle.h"
#include "platform/DesktopEntry.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace Globals {

namespace {

using platform::Bundle;
using platform::FolderItem;
using platform::PlistValue;

// The existing child `name` of a folder, or nil.
FolderItem ExistingChild(const FolderItem& folder, const char* name) {
  const FolderItem child = folder.Child(name);
  return !child.IsNil() && child.Exists() ? child : FolderItem();
}

// The "APPL" record of Contents/PkgInfo: the four bytes after the first "APPL".
std::string CreatorFromPkgInfo(const FolderItem& item) {
  const FolderItem contents = ExistingChild(item, "Contents");
  if (contents.IsNil() || !contents.Directory()) return {};
  const FolderItem pkgInfo = ExistingChild(contents, "PkgInfo");
  if (pkgInfo.IsNil()) return {};
  const std::optional<std::string> bytes = platform::ReadWholeFile(pkgInfo, Utilities::kPkgInfoCap);
  if (!bytes) return {};
  // The search runs on an upper-cased copy, the result is cut from the original bytes. Only single
  // ASCII letters are changed, so both have the same length and a position in one fits the other:
  // "applCtlf" is found at 0 and gives "Ctlf" in its own case. With fewer than four bytes after
  // the match, substr returns the shorter rest.
  std::string folded = *bytes;
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const size_t at = folded.find("APPL");
  if (at == std::string::npos) return {};
  return bytes->substr(at + 4, 4);
}

// Null both for a missing key and for a value that is no text. Callers copy the text while the
// dictionary is still held.
const std::string* InfoString(const PlistValue& info, const char* key) {
  const PlistValue* value = info.Find(key);
  return value ? value->String() : nullptr;
}

// The category must match as a whole but in any case, whereas the type has to be exactly
// "Application".
bool IsSettingsPanel(const FolderItem& item) {
  const std::optional<platform::DesktopEntry> entry = platform::DesktopEntry::Load(item.Path());
  if (!entry || entry->Type() != "Application") return false;
  for (const std::string& category : entry->Categories())
    if (platform::TextEquals(category, "Settings")) return true;
  return false;
}

}  // namespace

std::optional<PlistValue> BundleInfoDictionary(const FolderItem& item) {
  const FolderItem contents = ExistingChild(item, "Contents");
  if (contents.IsNil()) return std::nullopt;
  const FolderItem plist = ExistingChild(contents, "Info.plist");
  if (plist.IsNil()) return std::nullopt;
  const std::optional<std::string> bytes = platform::ReadWholeFile(plist, kInfoPlistCap);
  if (!bytes) return std::nullopt;
  std::optional<PlistValue> info = platform::ParsePropertyList(*bytes);
  // A list that parses but has an array or a text at its top is refused here, so callers can look
  // up keys at once.
  if (!info || !info->IsDict()) return std::nullopt;
  return info;
}

std::string GetFileType(const FolderItem& item) {
  return Guarded("Globals.GetFileType", [&]() -> std::string {
    if (item.IsNil() || !item.Exists()) return {};
    return item.MacType();
  });
}

std::string GetFileCreator(const FolderItem& item) {
  return Guarded("Globals.GetFileCreator", [&]() -> std::string {
    if (item.IsNil() || !item.Exists()) return {};
    if (IsDesktopSettingsApp(item)) return "sprf";  // the settings application keeps its panels
    // The platform's own code wins; PkgInfo is opened only when that code is empty.
    const std::string creator = item.MacCreator();
    return creator.empty() ? CreatorFromPkgInfo(item) : creator;
  });
}

std::string Extension(const FolderItem& item) {
  const std::string name = item.Name();
  if (!name.empty() && name[0] == '.') return {};
  // A name without a dot is a single field. "archive.tar.gz" gives "gz", while "main.c" gives
  // nothing because its last field has one character.
  if (platform::CountFields(name, ".") < 2) return {};
  const std::string last = name.substr(name.rfind('.') + 1);
  return platform::Len(last) > 1 ? last : std::string();
}

std::string GetExecutableName(const FolderItem& item) {
  return Guarded("Globals.GetExecutableName", [&]() -> std::string {
    if (item.IsNil()) return {};
    const std::optional<Bundle> bundle = Bundle::Open(item.Path());
    if (!bundle) return item.DisplayName();
    return bundle->ExecutableName();
  });
}

std::string GetFileBundleName(const FolderItem& item) {
  return Guarded("Globals.GetFileBundleName", [&]() -> std::string {
    const std::optional<Bundle> bundle = Bundle::Open(item.Path());
    // Desktop entries and AppDirs know their own name. An *.app bundle, and a folder that did not
    // open as a bundle, go on to Info.plist below.
    if (bundle && bundle->kind() != Bundle::Kind::AppBundle) return bundle->Name();
    if (!bundle && !item.Directory()) throw platform::NilObjectException("no bundle for " + item.DisplayPath());
    const std::optional<PlistValue> info = BundleInfoDictionary(item);
    const std::string* name = info ? InfoString(*info, "CFBundleName") : nullptr;
    return name ? *name : std::string();
  });
}

platform::Array<std::string> GetPrefPaneInfo(const FolderItem& item) {
  return Guarded("Globals.GetPrefPaneInfo", [&] {
    platform::Array<std::string> info;
    // Settings panels of the desktop are application entries in the Settings category:
    // the entry's file name is the identifier that finds the panel again, its Name the
    // name shown.
    if (!item.Directory()) {
      if (IsSettingsPanel(item)) {
        // Read once more for its name: the file may have gone or changed in between.
        if (const auto entry = platform::DesktopEntry::Load(item.Path())) {
          info.Append(item.Name());
          info.Append(entry->Name());
        }
      }
      return info;
    }
    const std::optional<PlistValue> dict = BundleInfoDictionary(item);
    if (!dict) return info;
    // The executable is optional, but one that is no text raises instead of being passed over.
    // Without it the list holds the name alone, and that single element tells the caller there is
    // no pane to keep.
    if (const PlistValue* executable = dict->Find("CFBundleExecutable")) {
      if (!executable->String()) throw platform::TypeMismatchException("CFBundleExecutable is not a text");
      info.Append(*executable->String());
    }
    std::string name = GetFileBundleName(item);
    if (name.empty())
      if (const std::string* bundleName = InfoString(*dict, "CFBundleName")) name = *bundleName;
    // Appended even when empty, so a bundle with an executable gives two elements whether or not
    // it has a name.
    info.Append(name);
    return info;
  });
}

}  // namespace Globals
