// Copying, cutting and pasting one document entry through the clipboard.
#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "launcher/actions/DocRecord.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/Clipboard.h"
#include "platform/System.h"

namespace {

const std::string kRecordType = "DDCT";
constexpr int32_t kWebLink = 5;

platform::Ref<FileDict> WebLink(const std::string& url, const std::string& name, int32_t parentID, int32_t id) {
  auto link = platform::New<FileDict>(url, name, parentID, id);
  link->SetWebLink(url);
  return link;
}

}  // namespace

// Turns an entry into the text that StringToDocDict reads back. The target is the URL for a web
// link and an alias string for a file, and the last field tells the reader which. A file that is
// gone, or that yields no alias, gives an empty string.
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
    // A separator inside a field (or 0x06 bytes next to one) would read back as other
    // fields: such an entry is written as the empty record.
    return DocRecord::Write({target, doc.ID(), doc.GetName(), doc.LauncherType() == kWebLink});
  });
}

// The record comes from the clipboard, so each part is checked again: it must parse, a link must
// hold a valid URL and a file must still exist, or the result is nil. The entry gets parent 0, as
// it belongs to no application yet.
platform::Ref<FileDict> Launcher::StringToDocDict(const std::string& record) {
  return Guarded("Launcher.StringToDocDict", [&]() -> platform::Ref<FileDict> {
    const std::optional<DocRecord::Fields> fields = DocRecord::Parse(record);
    if (!fields) return nullptr;
    if (fields->webLink) {
      if (!Globals::IsValidURL(fields->target)) return nullptr;
      return WebLink(fields->target, fields->name, 0, fields->id);
    }
    platform::FolderItem item = Prefs::AliasStringToFolderItem(fields->target);
    if (item.IsNil() || !item.Exists()) return nullptr;
    return platform::New<FileDict>(item, fields->id, fields->name, int32_t{0});
  });
}

void Launcher::PutDocOnClipboard(FileDict& doc) {
  Guarded("Launcher.CopyDoc", [&] {
    platform::Clipboard clip;
    // Our own record is what PasteDocInto reads; the text and the file path added below serve
    // other programs. For a missing file neither of those two is set.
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
    // A clipboard without a usable record, an unknown application and one without a documents
    // dictionary all end here, before anything is changed.
    if (!read || !app || !app->GetDocDictionary()) {
      platform::Beep();
      return nullptr;
    }
    platform::Ref<FileDict> doc;
    // The entry read is only a template: a new one is made with this application as parent and a
    // fresh ID. A document copied as 1007 and pasted where the highest is 1001 becomes 1002.
    const int32_t id = GetNewDocID(*app);
    if (read->LauncherType() == kWebLink) {
      doc = WebLink(read->GetURL(), read->GetName(), appID, id);
    } else {
      platform::FolderItem file = read->GetFile();
      // Only files are checked for duplicates, so the same web link can be pasted twice.
      if (file.IsNil() || !file.Exists() || HasDupDoc(file, app)) {
        platform::Beep();
        return nullptr;
      }
      doc = platform::New<FileDict>(file, id, read->GetName(), appID);
    }
    // The old record is dropped before the store changes, so it does not linger if AddDocument
    // throws.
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
    // The row is turned into a document ID first; a row without a document ends in the beep below.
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
    // The application comes from the selected row, not from CurrentAppID as in CopyDoc. A set has
    // no application entry and is refused with a beep.
    auto app = entry ? AppEntry(entry->ID()) : nullptr;
    if (!app) {
      platform::Beep();
      return;
    }
    const int32_t id = GetDocID(app->ID(), row);
    if (id > 0) {
      if (auto doc = app->GetDocFileDict(id)) {
        // Copied before it is removed. `doc` holds its own reference, so the entry outlives its
        // removal from the store and lives on in the undo record.
        PutDocOnClipboard(*doc);
        doc->icon = nullptr;
        Prefs::RemoveDocument(app->ID(), id);  // reaches the file now
        docsList->RemoveRow(row);
        Undoer = MakeUndo(doc, "Cut Document");
      }
    }
    // Reached also when the row had no document, so the list gets its highlight and selection back
    // either way.
    HiliteDocList(HasDocHilite);
    if (docsList->ListCount() > 0) docsList->SetListIndex(0);
  });
}

void Launcher::PasteDoc(int32_t appID) {
  Guarded("Launcher.PasteDoc", [&] {
    // PasteDocInto has already beeped when it gives nil, so nothing more is done here.
    if (!PasteDocInto(appID)) return;
    ShowDocuments(appID);
    if (docsList->ListCount() > 0) {
      docsList->SetFocus();
      docsList->SetListIndex(0);
    }
    Event_EnableMenuItems();
  });
}
