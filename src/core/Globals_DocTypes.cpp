#include "core/Globals_DocTypes.h"

#include <functional>
#include <optional>
#include <string>

#include "core/Globals_Bundles.h"
#include "core/Guard.h"
#include "platform/Array.h"
#include "platform/Bundle.h"
#include "platform/MouseCursor.h"
#include "platform/Text.h"

namespace Globals {

namespace {

using platform::FolderItem;
using platform::PlistValue;

// Texts in order of first appearance, each once; equal ignoring case counts as the same,
// for extensions and icon names alike.
class UniqueTexts {
 public:
  void Add(const std::string& text) {
    for (const std::string& seen : texts_)
      if (platform::TextEquals(seen, text)) return;
    texts_.Append(text);
  }
  bool Empty() const { return texts_.Empty(); }
  std::string Joined() const { return platform::Join(texts_, ","); }

 private:
  platform::Array<std::string> texts_;
};

// The busy cursor is off while the bundle is read, and on again however it ends.
class BusyCursorOff {
 public:
  BusyCursorOff() { platform::SetAutomaticBusyCursor(false); }
  ~BusyCursorOff() { platform::SetAutomaticBusyCursor(true); }
  BusyCursorOff(const BusyCursorOff&) = delete;
  BusyCursorOff& operator=(const BusyCursorOff&) = delete;
};

// Each dictionary of the document-type array; other elements are passed over.
void ForEachDocumentType(const PlistValue& types, const std::function<void(const PlistValue&)>& visit) {
  if (!types.IsArray()) return;
  for (const PlistValue& type : *types.AsArray())
    if (type.IsDict()) visit(type);
}

// The information dictionary of the item read as a bundle.
std::optional<PlistValue> InfoOf(const FolderItem& item) {
  if (!item.Exists() || !item.Directory()) return std::nullopt;
  return BundleInfoDictionary(item);
}

std::string IconTypesOf(const FolderItem& item) {
  const std::optional<PlistValue> info = InfoOf(item);
  const PlistValue* types = info ? info->Find("CFBundleDocumentTypes") : nullptr;
  if (!types) return {};
  UniqueTexts names;
  ForEachDocumentType(*types, [&](const PlistValue& type) {
    const PlistValue* icon = type.Find("CFBundleTypeIconFile");
    if (!icon || !icon->String()) return;
    const std::string& file = *icon->String();
    names.Add(file.substr(0, file.find('.')));
  });
  return names.Joined();
}

// Desktop entries and AppDirs say which MIME types they open; their extensions come
// from the shared MIME database.
std::optional<std::string> MimeExtensionsOf(const FolderItem& item) {
  const std::optional<platform::Bundle> bundle = platform::Bundle::Open(item.Path());
  if (!bundle || bundle->kind() == platform::Bundle::Kind::AppBundle) return std::nullopt;
  UniqueTexts extensions;
  for (const std::string& extension : bundle->DocumentExtensions()) extensions.Add(extension);
  return extensions.Joined();
}

std::string ExtensionsOf(const FolderItem& item) {
  if (std::optional<std::string> fromMime = MimeExtensionsOf(item)) return *fromMime;
  const std::optional<PlistValue> info = InfoOf(item);
  const PlistValue* types = info ? info->Find("CFBundleDocumentTypes") : nullptr;
  if (!types) return {};
  UniqueTexts extensions;
  ForEachDocumentType(*types, [&](const PlistValue& type) {
    const PlistValue* list = type.Find("CFBundleTypeExtensions");
    if (!list || !list->IsArray()) return;
    for (const PlistValue& extension : *list->AsArray())
      if (extension.String()) extensions.Add(*extension.String());
  });
  if (extensions.Empty()) return IconTypesOf(item);
  return extensions.Joined();
}

}  // namespace

std::string GetFileExtensions(const FolderItem& item) {
  return Guarded("Globals.GetFileExtensions", [&]() -> std::string {
    BusyCursorOff busyOff;
    if (item.IsNil()) return {};
    return ExtensionsOf(item);
  });
}

std::string GetFileIconTypes(const FolderItem& item) {
  return Guarded("Globals.GetFileIconTypes", [&]() -> std::string {
    BusyCursorOff busyOff;
    return IconTypesOf(item);
  });
}

}  // namespace Globals
