/*
 * Reverses the launcher's last recorded change in the stores and builds the record that reverses
 * the reversal. UndoStep chooses its branch by the record's type text, so the strings given to
 * records by the launcher's actions must match the ones tested here. An addition is reversed only
 * while its entry still sits in the store under its ID; otherwise the default outcome comes back
 * and the stores stay as they are. Constructing a record also retitles the Undo menu items, so
 * making the inverse step is what updates the menu.
 */
#include "launcher/actions/LauncherUndo.h"

#include <algorithm>

#include "core/BMenu.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/Text.h"

LauncherUndo::LauncherUndo(const platform::Ref<FileIdentifier>& entry, const std::string& type)
    : type(type), myDict(entry) {
  ResetUndoMenu(type);
}

void LauncherUndo::ResetUndoMenu(const std::string& text) {
  // Either menu item may be absent; the record is made all the same.
  if (auto item = EditUndo()) item->Text = "Undo " + text;
  // The bar of the window in front, when it is not the application's.
  if (auto* bar = platform::MenuBar::Current())
    if (auto item = bar->Child("EditUndo")) item->Text = "Undo " + text;
}

void LauncherUndo::Undo() { Launcher()->HandleUndo(); }

platform::Ref<LauncherUndo> MakeUndo(const platform::Ref<FileIdentifier>& entry, const std::string& type) {
  if (!entry) return nullptr;
  return platform::New<LauncherUndo>(entry, type);
}

int32_t GetNewDocID(const FileIdentifier& app) {
  int32_t next = 1001;
  auto* dict = dynamic_cast<const FileDict*>(&app);
  if (!dict) return next;
  auto docs = const_cast<FileDict*>(dict)->GetDocDictionary();
  // The last key is the highest one: documents 1001 and 1007 give 1008, while a lone document 5
  // gives 1001, because 6 is below the floor.
  if (docs && !docs->empty()) next = std::max(next, docs->rbegin()->first + 1);
  return next;
}

namespace {

bool Is(const std::string& type, const char* name) { return platform::TextEquals(type, name); }

// Also nil for an entry without a documents dictionary, so callers can use that dictionary without
// testing it again.
platform::Ref<FileDict> AppUnder(int32_t id) {
  auto it = Prefs::LaunchApps->find(id);
  if (it == Prefs::LaunchApps->end() || !it->second || !it->second->GetDocDictionary()) return nullptr;
  return it->second;
}

bool IsSettingsEntry(const FileDict& e) { return platform::TextEquals(e.Creator, "sprf"); }

}  // namespace

UndoOutcome UndoStep(const LauncherUndo& record) {
  UndoOutcome out;
  const std::string& type = record.type;
  auto entry = record.GetFileDict();
  if (!entry) return out;
  // A cast that does not fit gives nil. Each branch tests the one it needs, so a type text paired
  // with the wrong kind of entry matches no branch.
  auto dict = entry.As<FileDict>();
  auto set = entry.As<FolderArray>();

  if (Is(type, "Remove Application") && dict) {
    // Back under its own ID; a fresh one if something has taken it since.
    Prefs::AddEntry(dict);
    out.show = UndoOutcome::Show::Applications;
    // Read after AddEntry, because the entry's ID may have changed there.
    out.id = dict->ID();
    out.next = MakeUndo(dict, "Add Application");
  } else if ((Is(type, "Remove Document") || Is(type, "Cut Document")) && dict) {
    if (auto app = AppUnder(dict->GetParentID())) {
      // The ID is set before the entry is stored, because the documents are keyed by it.
      dict->ID(GetNewDocID(*app));
      Prefs::AddDocument(app->ID(), dict);
      out.show = UndoOutcome::Show::DocumentsFocus;
      out.id = app->ID();
    }
    out.next = MakeUndo(dict, "Add Document");
  } else if (Is(type, "Remove Set") && set) {
    Prefs::AddSet(set);
    out.show = UndoOutcome::Show::ApplicationsNoSelection;
    out.id = set->ID();
    out.next = MakeUndo(set, "Add Set");
  } else if (Is(type, "Add Application") && dict) {
    auto it = Prefs::LaunchApps->find(dict->ID());
    // The ID alone is not enough: it may by now belong to another entry, which must not be
    // removed.
    if (it != Prefs::LaunchApps->end() && it->second == dict) {
      // The settings entry's panels are listed afresh when it comes back.
      if (IsSettingsEntry(*dict)) Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 0;
      Prefs::RemoveEntry(dict->ID());
      out.show = UndoOutcome::Show::Applications;
      out.id = 0;
      out.next = MakeUndo(dict, "Remove Application");
    }
  } else if ((Is(type, "New Set") || Is(type, "Add Set")) && set) {
    auto it = Prefs::LauncherSetDict->find(set->ID());
    if (it != Prefs::LauncherSetDict->end() && it->second == set) {
      Prefs::RemoveSet(set->ID());
      out.show = UndoOutcome::Show::ApplicationsNoSelection;
      out.next = MakeUndo(set, "Remove Set");
    }
  } else if ((Is(type, "Add Document") || Is(type, "Paste Document")) && dict) {
    if (auto app = AppUnder(dict->GetParentID())) {
      auto docs = app->GetDocDictionary();
      auto it = docs->find(dict->ID());
      // Same test as for applications: another document may now be stored under this ID.
      if (it != docs->end() && it->second == dict) {
        Prefs::RemoveDocument(app->ID(), dict->ID());
        out.show = UndoOutcome::Show::Documents;
        out.id = app->ID();
        out.next = MakeUndo(dict, "Remove Document");
      }
    }
  }
  return out;
}
