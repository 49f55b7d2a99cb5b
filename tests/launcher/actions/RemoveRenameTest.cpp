// Removing and renaming launcher entries through the window, as the user does it: a click
// on the row, then on Remove or Rename. The undo record each removal keeps, the launcher
// file after each change, and the row that is selected afterwards, found by the entry
// itself even when another entry bears the same name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <string>

#include "ActionsSupport.h"
#include "app/App.h"
#include "core/BMenu.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/LauncherFile.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/Launcher.h"
#include "support/RealInput.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/Asker.h"

using launcher_test::AlertAnswerer;
using launcher_test::LauncherActions;
using testsupport::WhenModal;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return testsupport::WaitUntil(done, ms); }

// How many elements and documents of the launcher file bear `name`.
int FileCount(const std::string& text, const std::string& name) {
  auto contents = LauncherFile::Parse(text);
  if (!contents) return -1;
  int n = 0;
  for (const auto& e : contents->Elements) {
    n += e.FileName == name;
    for (const auto& c : e.Children) n += c.FileName == name;
  }
  return n;
}

// Answers the next rename question with `answer` ("" : Cancel, nullptr : the window is
// closed without an answer), after checking its prompt and whether App.Ignore is held.
void AnswerRename(const char* answer, const std::string& prompt, bool ignoreHeld) {
  std::string a = answer ? answer : "";
  const bool close = answer == nullptr;
  WhenModal<class Asker>([a, close, prompt, ignoreHeld](class Asker& d) {
    EXPECT_EQ(d.ST->Text(), prompt);
    EXPECT_EQ(App()->Ignore, ignoreHeld);
    if (close) {
      d.Close();
    } else if (a.empty()) {
      d.CancelBtn->Push();
    } else {
      d.ef->SetText(a);
      d.OKBtn->Push();
    }
  });
}

}  // namespace

class RemoveRename : public LauncherActions {
 protected:
  void SetUp() override {
    LauncherActions::SetUp();
    editor = AddApp("Editor");
    a = AddDoc(editor, "a.txt", 1001);
    m = AddDoc(editor, "m.txt", 1002);
    z = AddDoc(editor, "z.txt", 1003);
    zed = AddApp("Zed");
    morning = platform::New<FolderArray>(Prefs::NewLauncherID(), "Morning");
    morning->AddItem(platform::FolderItem(MakeFile("s.txt")));
    Prefs::AddSet(morning);
  }
  class Launcher* Open() {
    auto* w = Launcher();
    w->Show();
    EXPECT_TRUE(WaitFor([w] { return w->WindowInited() && !w->WorkerBusy(); }));
    w->ShowApplications("", false);
    EXPECT_TRUE(testsupport::ShowActive(*w));
    return w;
  }
  // Clicks the row of `entry` (a set or an application entry) in the applications list,
  // the launcher active again after any question.
  static void Select(class Launcher* w, const platform::Ref<FileIdentifier>& entry) {
    ASSERT_TRUE(testsupport::ShowActive(*w));
    int32_t row = -1;
    for (int32_t r = 0; r < w->programsList->ListCount(); ++r)
      if (w->RowEntry(r) == entry) row = r;
    ASSERT_GE(row, 0);
    testsupport::ClickRow(*w->programsList, row);
    ASSERT_EQ(w->programsList->ListIndex(), row);
  }
  static void SelectDoc(class Launcher* w, const platform::Ref<FileDict>& app, const platform::Ref<FileDict>& doc) {
    Select(w, app);
    int32_t row = -1;
    for (int32_t r = 0; r < w->docsList->ListCount(); ++r)
      if (w->GetDocID(app->ID(), r) == doc->ID()) row = r;
    ASSERT_GE(row, 0);
    testsupport::ClickRow(*w->docsList, row);
    ASSERT_EQ(w->docsList->ListIndex(), row);
  }
  // A click below the last row, which leaves the list without a selection.
  static void ClickBelowRows(platform::ListBox& list) {
    testsupport::ClickBelowRows(list);
    ASSERT_EQ(list.ListIndex(), -1);
  }
  static platform::Ref<FileIdentifier> Selected(class Launcher* w) {
    return w->RowEntry(w->programsList->ListIndex());
  }

  platform::Ref<FileDict> editor, a, m, z, zed;
  platform::Ref<FolderArray> morning;
};

TEST_F(RemoveRename, RemovalsKeepTheirEntryInTheRecordAndReachTheFileAtOnce) {
  auto settings = AddApp("Settings");
  settings->Creator = "sprf";
  auto finder = Launcher::AppEntry(Prefs::kFinderID);
  ASSERT_TRUE(finder);
  ASSERT_EQ(finder->LauncherType(), 6);
  Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 5;
  auto* w = Open();

  struct Case {
    platform::Ref<FileIdentifier> entry;
    std::string name;
    const char* type;
    bool keyboard;  // the Remove button is not offered for the file manager's entry
  } cases[] = {
      {zed, "Zed", "Remove Application", false},
      {morning, "Morning", "Remove Set", false},
      {settings, "Settings", "Remove Application", false},
      {finder, finder->GetName(), "Remove Application", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(w, c.entry);
    ASSERT_EQ(FileCount(LauncherFile(), c.name), 1);
    if (c.keyboard)
      w->RemoveApplication();
    else
      testsupport::Click(*w->RemoveBtn);
    ASSERT_TRUE(w->Undoer);
    EXPECT_EQ(w->Undoer->type, c.type);
    EXPECT_EQ(w->Undoer->GetFileDict(), c.entry) << "the record holds the removed entry";
    EXPECT_EQ(EditUndo()->Text, std::string("Undo ") + c.type);
    EXPECT_EQ(FileCount(LauncherFile(), c.name), 0) << "the launcher file is written at once";
    EXPECT_EQ(w->programsList->ListIndex(), 0);
    EXPECT_EQ(w->CurrentAppID, Selected(w)->ID());
    EXPECT_FALSE(App()->Ignore);
  }
  EXPECT_FALSE(Prefs::LaunchApps->count(Prefs::kFinderID));
  EXPECT_FALSE(Prefs::LauncherSetDict->count(morning->ID()));
  EXPECT_EQ(Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort), 0) << "the settings entry's panels are listed anew";

  // Documents: the selected one goes; the rest stay, none selected, the focus kept on
  // the list while it has rows.
  SelectDoc(w, editor, m);
  testsupport::Click(*w->RemoveBtn);
  EXPECT_EQ(w->Undoer->type, "Remove Document");
  EXPECT_EQ(w->Undoer->GetFileDict(), m);
  EXPECT_FALSE(editor->GetDocFileDict(1002));
  EXPECT_EQ(FileCount(LauncherFile(), "m.txt"), 0);
  EXPECT_EQ(FileCount(LauncherFile(), "a.txt"), 1);
  EXPECT_EQ(w->docsList->ListCount(), 2);
  EXPECT_FALSE(App()->Ignore);

  // The record undoes what it holds.
  w->HandleUndo();
  EXPECT_EQ(m->GetParentID(), editor->ID());
  EXPECT_EQ(editor->GetDocFileDict(m->ID()), m);

  // Removing the only row leaves the list without a selection and no documents shown.
  for (auto& e : Prefs::LauncherEntries())
    if (e != editor) Prefs::RemoveEntry(e->ID());
  w->ShowApplications("", false);
  ASSERT_EQ(w->programsList->ListCount(), 1);
  Select(w, editor);
  testsupport::Click(*w->RemoveBtn);
  EXPECT_EQ(w->programsList->ListCount(), 0);
  EXPECT_EQ(w->docsList->ListCount(), 0);
  EXPECT_EQ(w->Undoer->GetFileDict(), editor);
  w->Close();
}

// Each rename gives the entry a name another entry already bears; the renamed entry
// stays selected, so Remove afterwards takes that one and not its namesake.
TEST_F(RemoveRename, RenamesReselectTheRenamedEntryAndRemoveTakesIt) {
  auto* w = Open();
  struct Case {
    const char* what;
    platform::Ref<FileIdentifier> renamed;
    const char* answer;
    const char* prompt;
    bool doc;
  } cases[] = {
      {"application", zed, "Editor", "Change name for this application to...", false},
      {"set", morning, "Editor", "New name for set?", false},
      {"document", z, "a.txt", "Change name for this file to...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.doc)
      SelectDoc(w, editor, z);
    else
      Select(w, c.renamed);
    const int before = FileCount(LauncherFile(), c.answer);
    AnswerRename(c.answer, c.prompt, c.doc);
    testsupport::Click(*w->RenameBtn);
    EXPECT_FALSE(App()->Ignore);
    EXPECT_EQ(AppIgnoreHold::Held(), 0);
    EXPECT_EQ(FileCount(LauncherFile(), c.answer), before + 1) << "the new name is in the launcher file";
    if (c.doc) {
      EXPECT_EQ(z->GetName(), c.answer);
      ASSERT_GE(w->docsList->ListIndex(), 0);
      EXPECT_EQ(w->GetDocID(editor->ID(), w->docsList->ListIndex()), z->ID());
    } else {
      EXPECT_EQ(Selected(w), c.renamed);
      EXPECT_EQ(w->CurrentAppID, c.renamed->ID());
    }
    // The launcher is active again once the question has gone, its list focused.
    ASSERT_TRUE(testsupport::ShowActive(*w));
    testsupport::Click(*w->RemoveBtn);
    ASSERT_TRUE(w->Undoer);
    EXPECT_EQ(w->Undoer->GetFileDict(), c.renamed) << "Remove takes the renamed entry";
  }
  // The namesakes are all still there.
  EXPECT_TRUE(Launcher::AppEntry(editor->ID()));
  EXPECT_TRUE(editor->GetDocFileDict(a->ID()));
  EXPECT_FALSE(editor->GetDocFileDict(z->ID()));
  EXPECT_EQ(FileCount(LauncherFile(), "Editor"), 1);
  EXPECT_EQ(FileCount(LauncherFile(), "a.txt"), 1);
  w->Close();
}

// No answer, or nothing to act on: nothing changes, nothing is written, no record is
// made, and App.Ignore is never left held.
// Reached by Tab, the buttons hold the focus that the list had; pressed with Space they act
// on the entry selected in that list, as a click does.
TEST_F(RemoveRename, ButtonsPressedFromTheKeyboardActOnTheListTheFocusCameFrom) {
  auto* w = Open();
  Select(w, zed);
  const auto press = [&](platform::PushButton* b) {
    for (int tabs = 0; tabs < 30 && !b->HasFocus(); ++tabs) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    ASSERT_TRUE(b->HasFocus());
    QTest::keyClick(b->Widget(), Qt::Key_Space);
  };
  AnswerRename("Zed Two", "Change name for this application to...", false);
  press(w->RenameBtn);
  EXPECT_EQ(zed->GetName(), "Zed Two");
  EXPECT_EQ(Selected(w), zed);
  ASSERT_TRUE(testsupport::ShowActive(*w));
  press(w->RemoveBtn);
  EXPECT_EQ(FileCount(LauncherFile(), "Zed Two"), 0);
  ASSERT_TRUE(w->Undoer);
  EXPECT_EQ(w->Undoer->type, "Remove Application");
  EXPECT_EQ(w->Undoer->GetFileDict(), zed);
  w->Close();
}

TEST_F(RemoveRename, NoAnswerOrNothingSelectedChangesNothing) {
  auto* w = Open();
  w->Undoer = MakeUndo(zed, "Add Application");
  auto record = w->Undoer;
  AlertAnswerer alerts;
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"application, Cancel",
       [&] {
         Select(w, zed);
         AnswerRename("", "Change name for this application to...", false);
         testsupport::Click(*w->RenameBtn);
       }},
      {"set, the question closed",
       [&] {
         Select(w, morning);
         AnswerRename(nullptr, "New name for set?", false);
         testsupport::Click(*w->RenameBtn);
       }},
      {"document, Cancel",
       [&] {
         SelectDoc(w, editor, m);
         AnswerRename("", "Change name for this file to...", true);
         testsupport::Click(*w->RenameBtn);
       }},
      {"no application row",
       [&] {
         ASSERT_TRUE(testsupport::ShowActive(*w));
         ClickBelowRows(*w->programsList);
         testsupport::Click(*w->RenameBtn);
         testsupport::Click(*w->RemoveBtn);
       }},
      {"no document row",
       [&] {
         Select(w, editor);
         ClickBelowRows(*w->docsList);
         testsupport::Click(*w->RenameBtn);
         testsupport::Click(*w->RemoveBtn);
       }},
      {"documents of a set",
       [&] {
         Select(w, morning);
         w->RemoveDocument();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = LauncherFile();
    c.act();
    EXPECT_EQ(LauncherFile(), file);
    EXPECT_EQ(w->Undoer, record);
    EXPECT_FALSE(App()->Ignore);
    EXPECT_EQ(AppIgnoreHold::Held(), 0);
  }
  EXPECT_EQ(zed->GetName(), "Zed");
  EXPECT_EQ(morning->Name(), "Morning");
  EXPECT_EQ(m->GetName(), "m.txt");
  EXPECT_TRUE(alerts.texts.empty());

  // A set row whose set has gone: renaming it tells so.
  Select(w, morning);
  Prefs::LauncherSetDict->erase(morning->ID());
  testsupport::Click(*w->RenameBtn);
  EXPECT_TRUE(WaitFor([&] { return !alerts.texts.empty(); }));
  EXPECT_EQ(alerts.texts, std::vector<std::string>{"There is a problem getting the file list."});
  w->Close();
}
