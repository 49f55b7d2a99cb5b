/*
 * Works out which document types an application declares and joins them into one comma-separated
 * text. GetDocTypes is the general entry: a folder goes down the property-list path, a desktop
 * entry gives its MIME types, and another file goes to the two resource readers. The property-list
 * path finds the plist with GetInfoFile, reads it under a size cap and walks its document types.
 * No state is kept between calls, and a nil item, an unreadable file or a missing key ends in an
 * empty text.
 */
#include "launcher/model/TLFFileTypes.h"

#include <optional>
#include <vector>

#include "core/Globals_Bundles.h"
#include "core/Guard.h"
#include "platform/BinaryStream.h"
#include "platform/Bundle.h"
#include "platform/DesktopEntry.h"
#include "platform/PropertyList.h"
#include "platform/Text.h"

namespace TLFFileTypes {

namespace {

void AppendType(std::string& out, const std::string& type) {
  // An empty item would make ",," in the list, and a type holding a "," (no real type
  // does) could not be told from two.
  if (type.empty() || type.find(',') != std::string::npos) return;
  if (!out.empty()) out += ",";
  out += type;
}

std::string Joined(const std::vector<std::string>& types) {
  std::string out;
  for (const std::string& t : types) AppendType(out, t);
  return out;
}

// GetInfoFile's result can be passed in unchecked: nil, a missing item and a folder all give
// nothing, as does text that does not parse.
std::optional<platform::PlistValue> ReadPlist(const platform::FolderItem& file) {
  if (file.IsNil() || !file.Exists() || file.Directory()) return std::nullopt;
  const std::optional<std::string> text = platform::ReadWholeFile(file, Globals::kInfoPlistCap);
  if (!text) return std::nullopt;  // an unreadable plist declares nothing
  return platform::ParsePropertyList(*text);
}

bool IsDesktopEntryFile(const platform::FolderItem& f) {
  const std::string name = f.Name();
  // The name must be longer than the suffix: "a.desktop" (9 characters) passes, a file called just
  // ".desktop" (8) does not. The size test also keeps the start given to substr from wrapping
  // below zero.
  return name.size() > 8 && platform::TextEquals(name.substr(name.size() - 8), ".desktop");
}

}  // namespace

std::string GetDocTypes(const platform::FolderItem& f) {
  return Guarded("TLFFileTypes.GetDocTypes", [&]() -> std::string {
    if (f.IsNil()) return {};
    if (f.Directory()) return GetInfoFileTypes(f);
    if (IsDesktopEntryFile(f)) {
      std::optional<platform::DesktopEntry> entry = platform::DesktopEntry::Load(f.Path());
      return entry ? Joined(entry->MimeTypes()) : std::string();
    }
    // The second reader is asked only when the first gave nothing, so their lists are never mixed.
    std::string types = GetDocTypesFromOPENRsrc(f);
    if (types.empty()) types = GetDocTypesFromPLSTResrc(f);
    return types;
  });
}

std::string GetInfoFileTypes(const platform::FolderItem& bundle) {
  return Guarded("TLFFileTypes.GetInfoFileTypes", [&]() -> std::string {
    if (bundle.IsNil() || !bundle.Directory()) return {};
    std::optional<platform::PlistValue> info = ReadPlist(GetInfoFile(bundle));
    // This branch is also taken when a plist exists but cannot be read or parsed.
    if (!info) {
      // An AppDir declares its documents in its own desktop entry.
      std::optional<platform::Bundle> b = platform::Bundle::Open(bundle.Path());
      return b && b->kind() == platform::Bundle::Kind::AppDir ? Joined(b->MimeTypes()) : std::string();
    }
    const platform::PlistValue* types = info->Find("CFBundleDocumentTypes");
    if (!types || !types->IsArray()) return {};
    std::string out;
    for (const platform::PlistValue& d : *types->AsArray()) {
      if (!d.IsDict()) continue;
      const platform::PlistValue* os = d.Find("CFBundleTypeOSTypes");
      if (os && os->IsArray()) {
        // Only the first type of each document kind counts; an empty list gives none.
        if (!os->AsArray()->empty() && os->AsArray()->front().IsString()) AppendType(out, *os->AsArray()->front().String());
        // An OSTypes array, even an empty one, rules out the icon name for this document type. So
        // ["TEXT", "utxt"] followed by a type with only the icon "Letter.icns" gives
        // "TEXT,Letter".
        continue;
      }
      const platform::PlistValue* icon = d.Find("CFBundleTypeIconFile");
      if (icon && icon->IsString()) AppendType(out, platform::NthField(*icon->String(), ".", 1));
    }
    return out;
  });
}

std::string GetDocTypesFromOPENRsrc(const platform::FolderItem& f) {
  return Guarded("TLFFileTypes.GetDocTypesFromOPENRsrc", [&]() -> std::string {
    if (f.IsNil() || !f.OpenResourceFork()) return {};
    return {};
  });
}

std::string GetDocTypesFromPLSTResrc(const platform::FolderItem& f) {
  return Guarded("TLFFileTypes.GetDocTypesFromPLSTResrc", [&]() -> std::string {
    if (f.IsNil() || !f.OpenResourceFork()) return {};
    return {};
  });
}

std::string ParseFileInfoCRText(const std::string& text) {
  return Guarded("TLFFileTypes.ParseFileInfoCRText", [&]() -> std::string {
    std::optional<platform::PlistValue> top = platform::ParsePropertyList(text);
    if (!top || !top->IsDict()) return {};
    const platform::PlistValue* types = top->Find("CFBundleDocumentTypes");
    if (!types || !types->IsArray()) return {};
    std::string out;
    for (const platform::PlistValue& d : *types->AsArray()) {
      if (!d.IsDict()) continue;
      const platform::PlistValue* os = d.Find("CFBundleTypeOSTypes");
      if (!os || !os->IsArray()) continue;
      // Unlike GetInfoFileTypes, this takes more than the first string and has no icon fallback:
      // ["TEXT", "utxt"] and then ["TEXT"] give "TEXT,utxt,TEXT", the repeat kept.
      for (const platform::PlistValue& t : *os->AsArray())
        if (t.IsString()) AppendType(out, *t.String());
    }
    return out;
  });
}

platform::FolderItem GetInfoFile(const platform::FolderItem& bundle) {
  return Guarded("TLFFileTypes.GetInfoFile", [&]() -> platform::FolderItem {
    if (bundle.IsNil()) return {};
    platform::FolderItem contents = bundle.Child("Contents");
    if (contents.IsNil() || !contents.Directory()) return {};
    platform::FolderItem info = contents.Child("Info.plist");
    if (!info.IsNil() && info.Exists() && !info.Directory()) return info;
    const int32_t count = contents.Count();
    for (int32_t i = 1; i <= count; ++i) {
      platform::FolderItem item = contents.Item(i);
      // Items count from 1. With several matches, the folder's own listing order decides.
      if (!item.IsNil() && platform::InStr(item.Name(), "plist") > 0 && !item.Directory()) return item;
    }
    return {};
  });
}

}  // namespace TLFFileTypes
