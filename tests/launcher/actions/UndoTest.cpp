/*
 * Exercises the launcher's undo, which keeps one record in Undoer: the record pairs an entry with
 * a type text, and the type decides what HandleUndo reverses. After a step that changed something,
 * Undoer holds a record of the opposite type for the same entry, so undoing again acts as redo.
 * When there is nothing to reverse, the record stays as it was. The first test walks a table whose
 * rows share the stored applications, documents and sets, so a row depends on what earlier rows
 * left behind.
 */
#include <gtest/gtest.h>

#include "ActionsSupport.h"
#include "core/BMenu.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/window/Launcher.h"

using launcher_test::LauncherActions;

namespace {

// Compares the reference as well as the ID, so a copy stored under the same ID does not count.
bool Stored(const platform::Ref<FileDict>& app) {
  auto it = Prefs::LaunchApps->find(app->ID());
  return it != Prefs::LaunchApps->end() && it->second == app;
}
bool StoredSet(const platform::Ref<FolderArray>& set) {
  auto it = Prefs::LauncherSetDict->find(set->ID());
  return it != Prefs::LauncherSetDict->end() && it->second == set;
}

}  // namespace

// Each record type, what undoing it does, and the record it leaves; then undo again.
TEST_F(LauncherActions, UndoCyclesThroughTheInverseSteps) {
  auto* launcher = Launcher();
  auto app = AddApp("Editor");
  auto d1 = AddDoc(app, "one.txt", 1001);
  auto d7 = AddDoc(app, "seven.txt", 1007);
  // Built with the application's ID but not added to it, so it stands for a document that was
  // already removed.
  auto removedDoc = platform::New<FileDict>(platform::FolderItem(MakeFile("three.txt")), 1003, "three", app->ID());
  auto set = platform::New<FolderArray>(Prefs::NewLauncherID(), "Morning");
  set->AddItem(platform::FolderItem(MakeFile("s.txt")));

  // The effect is checked after HandleUndo, and next points at "" rather than null because the
  // loop reads its first character.
  struct Step {
    const char* type;
    platform::Ref<FileIdentifier> entry;
    std::function<bool()> effect;  // holds after the undo
    const char* next;              // the record left ("" : the record stays as it was)
  };
  auto cutDoc = AddDoc(app, "cut.txt", 1004);
  Prefs::RemoveDocument(app->ID(), 1004);  // as a cut leaves it
  auto removedApp = AddApp("Gone");
  Prefs::RemoveEntry(removedApp->ID());
  // The order of rows matters. A document coming back gets the highest ID in use plus one, not its
  // old ID: 1007 is taken, so 1003 returns as 1008. The "Add Document" row frees 1008 again, which
  // is why the cut document 1004 also comes back as 1008.
  const Step steps[] = {
      {"Remove Application", removedApp, [&] { return Stored(removedApp); }, "Add Application"},
      {"Add Application", removedApp, [&] { return !Stored(removedApp); }, "Remove Application"},
      {"Remove Document", removedDoc,
       [&] { return removedDoc->ID() == 1008 && app->GetDocFileDict(1008) == removedDoc; }, "Add Document"},
      {"Add Document", removedDoc, [&] { return !app->GetDocFileDict(1008); }, "Remove Document"},
      {"Cut Document", cutDoc, [&] { return cutDoc->ID() == 1008 && app->GetDocFileDict(1008) == cutDoc; },
       "Add Document"},
      {"Paste Document", d1, [&] { return !app->GetDocFileDict(1001); }, "Remove Document"},
      {"Remove Set", set, [&] { return StoredSet(set); }, "Add Set"},
      {"Add Set", set, [&] { return !StoredSet(set); }, "Remove Set"},
      {"Remove Set", set, [&] { return StoredSet(set); }, "Add Set"},
      {"New Set", set, [&] { return !StoredSet(set); }, "Remove Set"},
      // Nothing left to reverse: the record stays.
      {"Add Application", removedApp, [&] { return !Stored(removedApp); }, ""},
      {"New Set", set, [&] { return !StoredSet(set); }, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.type);
    launcher->Undoer = MakeUndo(s.entry, s.type);
    ASSERT_TRUE(launcher->Undoer);
    EXPECT_EQ(EditUndo()->Text, std::string("Undo ") + s.type);
    const std::string before = LauncherFile();
    // Holding the old record lets the last two rows prove that the very same object is still in
    // Undoer, not an equal new one.
    auto old = launcher->Undoer;
    launcher->HandleUndo();
    EXPECT_TRUE(s.effect());
    if (*s.next) {
      EXPECT_EQ(launcher->Undoer->type, s.next);
      EXPECT_EQ(launcher->Undoer->GetFileDict(), s.entry) << "the same entry";
      EXPECT_EQ(EditUndo()->Text, std::string("Undo ") + s.next);
      EXPECT_NE(LauncherFile(), before) << "the undo reaches the launcher file";
    } else {
      EXPECT_EQ(launcher->Undoer, old);
    }
  }
  launcher->Close();
}

TEST_F(LauncherActions, RecordsWithoutAnEntryAreNotStoredAndUndoingTheSettingsEntryRelistsItsPanels) {
  EXPECT_FALSE(MakeUndo(nullptr, "Add Document"));
  auto* launcher = Launcher();
  launcher->HandleUndo();  // no record: nothing, no failure
  EXPECT_FALSE(launcher->Undoer);

  // A document whose application has gone comes back as "Add Document" and changes nothing.
  auto orphan = platform::New<FileDict>(platform::FolderItem(MakeFile("o.txt")), 1002, "o", 424242);
  launcher->Undoer = MakeUndo(orphan, "Remove Document");
  launcher->HandleUndo();
  EXPECT_EQ(launcher->Undoer->type, "Add Document");
  launcher->HandleUndo();
  EXPECT_EQ(launcher->Undoer->type, "Add Document") << "the application is gone: the record stays";

  auto settings = AddApp("Settings");
  settings->Creator = "sprf";
  // A value other than 0, so that the reset to 0 by the undo can be seen.
  Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 12;
  launcher->Undoer = MakeUndo(settings, "Add Application");
  launcher->HandleUndo();
  EXPECT_FALSE(Prefs::LaunchApps->count(settings->ID()));
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort), 0);
  launcher->Close();
}
