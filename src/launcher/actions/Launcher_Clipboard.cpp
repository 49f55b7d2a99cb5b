// Copying, cutting and pasting one document entry through the clipboard.
#include <charconv>
#include <limits>
#include <vector>

#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/Clipboard.h"
#include "platform/System.h"

namespace {

const std::string kSeparator(5, '\x06');
const std::string kRecordType = "DDCT";
constexpr int32_t kWebLink = 5;

// The decimal text of an int32: digits, a leading "-" allowed, nothing else.
bool ParseID(const std::string& text, int32_t& id) {
  if (text.empty() || text.size() > 11) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  return ec == std::errc() && ptr == end;
}

// The fields between separators, each separator found from the byte after the last.
std::vector<std::string> SplitRecord(const std::string& record) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t at = record.find(kSeparator, from);
    if (at == std::string::npos) {
      fields.push_back(record.substr(from));
      return fields;
    }
    fields.push_back(record.substr(from, at - from));
    from = at + kSeparator.size();
  }
}

platform::Ref<FileDict> WebLink(const std::string& url, const std::string& name, int32_t parentID, int32_t id) {
  auto link = platform::New<FileDict>(url, name, parentID, id);
  link->SetWebLink(url);
  return link;
}

}  // namespace

std::string Launcher::DocDictToString(FileDict& doc) {
  return Guarded("Launcher.DocDictToString", [&]() -> std::string {
    std::string target;
    if (doc.LauncherType() == kWebLink) {
      target = doc.GetURL();
    } else {
      platform::FolderItem file = doc.GetFile();
      if (file.IsNil() || !file.Exists()) return {};
      target = Prefs::MacAliasString(file);
      if (target.empty()) return {};
    }
    const std::string name = doc.GetName();
    std::string record = target + kSeparator + std::to_string(doc.ID()) + kSeparator + name + kSeparator +
                         (doc.LauncherType() == kWebLink ? "1" : "0");
    // A separator inside a field (or 0x06 bytes next to one) would read back as other
    // fields: such an entry is written as the empty record.
    const std::vector<std::string> back = SplitRecord(record);
    if (back.size() != 4 || back[0] != target || back[2] != name) return {};
    return record;
  });
}

platform::Ref<FileDict> Launcher::StringToDocDict(const std::string& record) {
  return Guarded("Launcher.StringToDocDict", [&]() -> platform::Ref<FileDict> {
    const std::vector<std::string> fields = SplitRecord(record);
    int32_t id = 0;
    if (fields.size() != 4 || !ParseID(fields[1], id) || (fields[3] != "0" && fields[3] != "1")) return nullptr;
    if (fields[0].empty()) return nullptr;
    if (fields[3] == "1") {
      if (!Globals::IsValidURL(fields[0])) return nullptr;
      return WebLink(fields[0], fields[2], 0, id);
    }
    platform::FolderItem item = Prefs::AliasStringToFolderItem(fields[0]);
    if (item.IsNil() || !item.Exists()) return nullptr;
    return platform::New<FileDict>(item, id, fields[2], int32_t{0});
  });
}

void Launcher::PutDocOnClipboard(FileDict& doc) {
  Guarded("Launcher.CopyDoc", [&] {
    platform::Clipboard clip;
    clip.AddMacData(kRecordType, DocDictToString(doc));
    if (doc.LauncherType() == kWebLink) {
      clip.SetText(doc.GetURL());
    } else {
      platform::FolderItem file = doc.GetFile();
      if (!file.IsNil() && file.Exists()) {
        clip.SetFilePaths({file.Path()});
        clip.SetText(file.Path());
      }
    }
  });
}

platform::Ref<FileDict> Launcher::PasteDocInto(int32_t appID) {
  return Guarded("Launcher.PasteDoc", [&]() -> platform::Ref<FileDict> {
    platform::Clipboard clip;
    platform::Ref<FileDict> read;
    if (clip.MacDataAvailable(kRecordType)) read = StringToDocDict(clip.MacData(kRecordType));
    auto it = Prefs::LaunchApps->find(appID);
    platform::Ref<FileDict> app = it == Prefs::LaunchApps->end() ? nullptr : it->second;
    if (!read || !app || !app->GetDocDictionary()) {
      platform::Beep();
      return nullptr;
    }
    platform::Ref<FileDict> doc;
    const int32_t id = GetNewDocID(*app);
    if (read->LauncherType() == kWebLink) {
      doc = WebLink(read->GetURL(), read->GetName(), appID, id);
    } else {
      platform::FolderItem file = read->GetFile();
      if (file.IsNil() || !file.Exists() || HasDupDoc(file, app)) {
        platform::Beep();
        return nullptr;
      }
      doc = platform::New<FileDict>(file, id, read->GetName(), appID);
    }
    Undoer = nullptr;
    Prefs::AddDocument(appID, doc);
    Undoer = MakeUndo(doc, "Paste Document");
    return doc;
  });
}

// ---- The Edit menu's Copy, Cut and Paste on the documents list ----

void Launcher::CopyDoc(int32_t row) {
  Guarded("Launcher.CopyDoc", [&] {
    if (programsList->ListIndex() < 0) {
      platform::Beep();
      return;
    }
    auto app = AppEntry(CurrentAppID);
    if (!app) return;  // a set
    auto doc = app->GetDocDictionary() ? app->GetDocFileDict(GetDocID(CurrentAppID, row)) : nullptr;
    if (!doc) {
      platform::Beep();
      return;
    }
    PutDocOnClipboard(*doc);
  });
}

void Launcher::CutDoc(int32_t row) {
  Guarded("Launcher.CutDoc", [&] {
    if (row < 0 || programsList->ListIndex() < 0) {
      platform::Beep();
      return;
    }
    auto entry = RowEntry(programsList->ListIndex());
    auto app = entry ? AppEntry(entry->ID()) : nullptr;
    if (!app) {
      platform::Beep();
      return;
    }
    const int32_t id = GetDocID(app->ID(), row);
    if (id > 0) {
      if (auto doc = app->GetDocFileDict(id)) {
        PutDocOnClipboard(*doc);
        doc->icon = nullptr;
        Prefs::RemoveDocument(app->ID(), id);  // reaches the file now
        docsList->RemoveRow(row);
        Undoer = MakeUndo(doc, "Cut Document");
      }
    }
    HiliteDocList(HasDocHilite);
    if (docsList->ListCount() > 0) docsList->SetListIndex(0);
  });
}

void Launcher::PasteDoc(int32_t appID) {
  Guarded("Launcher.PasteDoc", [&] {
    if (!PasteDocInto(appID)) return;
    ShowDocuments(appID);
    if (docsList->ListCount() > 0) {
      docsList->SetFocus();
      docsList->SetListIndex(0);
    }
    Event_EnableMenuItems();
  });
}
