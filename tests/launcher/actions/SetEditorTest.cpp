#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "ActionsSupport.h"
#include "launcher/actions/LauncherSetsWin.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/LauncherFile.h"
#include "launcher/window/Launcher.h"
#include "support/InputScript.h"
#include "support/RealInput.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/Asker.h"

using launcher_test::LauncherActions;
using testsupport::WhenModal;

namespace {

// The names of the items of set `id` as the launcher file holds them, "" when it holds
// no such set.
std::vector<std::string> FileSetItems(const std::string& fileText, const std::string& setName) {
  auto contents = LauncherFile::Parse(fileText);
  if (!contents) return {"<unreadable>"};
  for (const auto& e : contents->Elements)
    if (e.LauncherType == 3 && e.FileName == setName) {
      std::vector<std::string> names;
      for (const auto& c : e.Children) names.push_back(c.FileName);
      return names;
    }
  return {"<no set>"};
}

}  // namespace

class SetEditor : public LauncherActions {
 protected:
  void SetUp() override {
    LauncherActions::SetUp();
    first = MakeFile("first.txt");
    MakeFolder("gone");
    lost = MakeFile("gone/lost.txt");
    last = MakeFile("last.txt");
    set = platform::New<FolderArray>(Prefs::NewLauncherID(), "Work");
    for (const auto& p : {first, lost, last}) set->AddItem(platform::FolderItem(p));
    Prefs::AddSet(set);
    // The middle item's folder goes away.
    ASSERT_EQ(::unlink(lost.c_str()), 0);
    ASSERT_EQ(::rmdir((dir + "/gone").c_str()), 0);
  }
  // Opens the editor on the stored set and lets `edit` work in it and end it.
  void Edit(std::function<void(class LauncherSetsWin&)> edit) {
    WhenModal<class LauncherSetsWin>(std::move(edit));
    LauncherSetsWin()->init(set, platform::FolderItem(dir), set->Name(), "Edit set");
  }
  platform::Ref<FolderArray> StoredSet() { return (*Prefs::LauncherSetDict)[set->ID()]; }
  // The launcher, shown and active as the user finds it; nullptr when it never got active.
  class Launcher* ShownLauncher() {
    class Launcher* launcher = Launcher();
    return testsupport::ShowActive(*launcher) ? launcher : nullptr;
  }

  std::string first, lost, last;
  platform::Ref<FolderArray> set;
};

TEST_F(SetEditor, EscapeAndDoneKeepAnItemOnARemovedFolder) {
  auto* launcher = Launcher();
  const std::vector<std::string> all = {"first.txt", "lost.txt", "last.txt"};
  ASSERT_EQ(FileSetItems(LauncherFile(), "Work"), all);

  for (const char* how : {"Escape", "Done", "Ctrl+.", "close"}) {
    SCOPED_TRACE(how);
    Edit([how](class LauncherSetsWin& d) {
      EXPECT_EQ(d.st->Text(), "Files in set: Work");
      ASSERT_EQ(d.lb->ListCount(), 3);
      EXPECT_EQ(d.lb->Cell(1, 0), "lost.txt");
      EXPECT_TRUE(d.RowMissing(1)) << "shown as missing";
      EXPECT_FALSE(d.RowMissing(0));
      EXPECT_EQ(d.lb->CellTextColor(1, 0), 0xC80000);
      d.lb->SetListIndex(1);
      EXPECT_EQ(d.pb[1]->Caption(), "Find File");
      EXPECT_TRUE(d.pb[2]->Enabled());
      d.lb->SetListIndex(0);
      EXPECT_EQ(d.pb[1]->Caption(), "Add");
      if (std::string(how) == "Escape")
        EXPECT_TRUE(d.lb->KeyDown("\x1b"));
      else if (std::string(how) == "Done")
        d.pb[0]->Push();
      else if (std::string(how) == "close")
        d.Close();
      else
        d.CloseWindow();  // what Ctrl+. pushes
    });
    EXPECT_FALSE(LauncherSetsWin()->Visible());
    LauncherSetsWin()->Close();
    set = StoredSet();
    ASSERT_EQ(set->Count(), 3);
    EXPECT_TRUE(set->ItemMissing(1));
    EXPECT_EQ(set->FileName(1), "lost.txt");
    EXPECT_EQ(FileSetItems(LauncherFile(), "Work"), all);
  }

  // The folder comes back: the kept item is found again.
  MakeFolder("gone");
  MakeFile("gone/lost.txt");
  EXPECT_FALSE(StoredSet()->ItemMissing(1));
  launcher->Close();
}

TEST_F(SetEditor, AddingAndRemovingItemsReachTheFileOnlyAtTheEndAndInOneStep) {
  auto* launcher = Launcher();
  const std::string added = MakeFile("added.txt");
  auto old = set;
  Edit([&](class LauncherSetsWin& d) {
    d.HandleAddItem(platform::FolderItem(added));
    d.HandleAddItem(platform::FolderItem(added));               // already there
    d.HandleAddItem(platform::FolderItem(dir + "/./first.txt"));  // the same file by another path
    ASSERT_EQ(d.lb->ListCount(), 4);
    d.lb->SetListIndex(0);
    d.pb[2]->Push();  // Remove "first.txt"
    EXPECT_EQ(d.lb->ListCount(), 3);
    // Nothing has reached the stored set or the file yet.
    EXPECT_EQ(old->Count(), 3);
    EXPECT_EQ(FileSetItems(LauncherFile(), "Work"), (std::vector<std::string>{"first.txt", "lost.txt", "last.txt"}));
    // The hint's lines fit its box, which ends above the buttons.
    EXPECT_LE(testsupport::WrappedTextHeight(*d.StaticText1, d.StaticText1->Text(), d.StaticText1->Width()),
              d.StaticText1->Height());
    EXPECT_LE(d.StaticText1->Top() + d.StaticText1->Height(), d.pb[0]->Top());
    const std::string png = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/set-editor.png";
    testsupport::GrabToPng(d, png);
    if (const char* keep = std::getenv("TALLOWFEN_KEEP_PNG")) testsupport::GrabToPng(d, keep);
    d.pb[0]->Push();
  });
  LauncherSetsWin()->Close();
  EXPECT_EQ(old->Count(), 3) << "the old set is replaced, not emptied";
  EXPECT_EQ(FileSetItems(LauncherFile(), "Work"), (std::vector<std::string>{"lost.txt", "last.txt", "added.txt"}));
  EXPECT_TRUE(StoredSet()->ItemMissing(0));

  // A new set: stored with its items and an undo record; an empty one is not kept.
  auto fresh = platform::New<FolderArray>(Prefs::NewLauncherID(), "Fresh");
  WhenModal<class LauncherSetsWin>([&](class LauncherSetsWin& d) {
    d.HandleAddItem(platform::FolderItem(added));
    d.pb[0]->Push();
  });
  LauncherSetsWin()->init(fresh, platform::FolderItem(dir), "Fresh", "Add set");
  LauncherSetsWin()->Close();
  EXPECT_EQ(FileSetItems(LauncherFile(), "Fresh"), std::vector<std::string>{"added.txt"});
  ASSERT_TRUE(launcher->Undoer);
  EXPECT_EQ(launcher->Undoer->type, "New Set");
  auto empty = platform::New<FolderArray>(Prefs::NewLauncherID(), "Empty");
  WhenModal<class LauncherSetsWin>([&](class LauncherSetsWin& d) { d.pb[0]->Push(); });
  LauncherSetsWin()->init(empty, platform::FolderItem(dir), "Empty", "Add set");
  LauncherSetsWin()->Close();
  EXPECT_FALSE(Prefs::LauncherSetDict->count(empty->ID()));
  EXPECT_EQ(FileSetItems(LauncherFile(), "Empty"), std::vector<std::string>{"<no set>"});
  launcher->Close();
}

// The New Set button asks for a name and opens the editor on a new set; once a set row is
// selected it reads Edit Set and opens the editor on that set.
TEST_F(SetEditor, NewSetAsksANameAndTheButtonThenEditsTheSelectedSet) {
  auto* launcher = Launcher();
  launcher->Show();
  const int32_t serial = Prefs::LauncherSerialNum;
  int editors = 0;
  // The launcher is the active window again, as the desktop makes it once a question or
  // the editor has gone, and its list holds the keys.
  auto activate = [launcher] {
    QApplication::setActiveWindow(launcher->Widget());
    launcher->programsList->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return launcher->ListHilite == -1; }));
  };
  WhenModal<class Asker>([](class Asker& a) { a.CancelBtn->Push(); });
  activate();
  launcher->programsList->SetListIndex(launcher->FindAppInProgramList(-1000));  // an application
  ASSERT_EQ(launcher->NewSetBtn->Caption(), "New Set");
  ASSERT_TRUE(launcher->NewSetBtn->Enabled());
  launcher->NewSetBtn->Push();
  EXPECT_EQ(Prefs::LauncherSerialNum, serial) << "no name, no ID used";
  EXPECT_FALSE(LauncherSetsWin()->Visible());
  LauncherSetsWin()->Close();

  // An application of the same name: the new set's row is found by its ID.
  AddApp("Tools");
  const std::string item = MakeFile("tool notes.txt");
  WhenModal<class Asker>([](class Asker& a) {
    a.ef->SetText("Tools");
    a.OKBtn->Push();
  });
  WhenModal<class LauncherSetsWin>([&](class LauncherSetsWin& d) {
    ++editors;
    EXPECT_EQ(d.st->Text(), "Files in set: Tools");
    d.HandleAddItem(platform::FolderItem(item));
    d.pb[0]->Push();
  });
  activate();
  launcher->programsList->SetListIndex(launcher->FindAppInProgramList(-1000));  // an application
  ASSERT_EQ(launcher->NewSetBtn->Caption(), "New Set");
  ASSERT_TRUE(launcher->NewSetBtn->Enabled());
  launcher->NewSetBtn->Push();
  LauncherSetsWin()->Close();
  ASSERT_EQ(editors, 1);
  EXPECT_EQ(FileSetItems(LauncherFile(), "Tools"), std::vector<std::string>{"tool notes.txt"});
  const int32_t row = launcher->programsList->ListIndex();
  ASSERT_GE(row, 0);
  EXPECT_EQ(launcher->programsList->CellTagAs<int32_t>(row, 0), 3) << "the set's row, not the application's";
  EXPECT_EQ(launcher->NewSetBtn->Caption(), "Edit Set");

  activate();
  ASSERT_TRUE(launcher->NewSetBtn->Enabled());
  WhenModal<class LauncherSetsWin>([&](class LauncherSetsWin& d) {
    ++editors;
    EXPECT_EQ(d.st->Text(), "Files in set: Tools");
    EXPECT_EQ(d.lb->ListCount(), 1);
    d.pb[0]->Push();
  });
  launcher->NewSetBtn->Push();
  LauncherSetsWin()->Close();
  EXPECT_EQ(editors, 2);
  launcher->Close();
}

// ---- driven by the user's clicks and keys ------------------------------------------------

// New Set, a name, Add, two files typed into the panel, Return: the editor comes back
// modal, still inside the same run, lists both, and Done stores the set with them.
TEST_F(SetEditor, NewSetTakesTheFilesChosenInItsPanel) {
  using testsupport::FrontWindowOf;
  class Launcher* launcher = ShownLauncher();
  ASSERT_TRUE(launcher);
  const std::string alpha = MakeFile("alpha.txt"), beta = MakeFile("beta.txt");
  bool clickReturned = false, modalAgain = false;
  testsupport::InputScript user;
  user.Then("name the set", [] { return FrontWindowOf<class Asker>(); },
            [] {
              auto* asker = FrontWindowOf<class Asker>();
              QTest::keyClicks(asker->ef->Widget(), "Reading");
              QTest::keyClick(asker->ef->Widget(), Qt::Key_Return);
            })
      .Then("click Add in the editor", [] { return FrontWindowOf<class LauncherSetsWin>(); },
            [] { testsupport::Click(*FrontWindowOf<class LauncherSetsWin>()->pb[1]); })
      .Then("choose two files in the panel", [] { return testsupport::ActivePanel(); },
            [&] { testsupport::TypeIntoPanel(*testsupport::ActivePanel(), "\"" + alpha + "\" \"" + beta + "\""); })
      .Then("the editor lists both",
            [] {
              auto* d = FrontWindowOf<class LauncherSetsWin>();
              return d && d->lb->ListCount() == 2;
            },
            [&] {
              auto* d = FrontWindowOf<class LauncherSetsWin>();
              modalAgain = QApplication::activeModalWidget() == d->Widget() && !clickReturned;
              EXPECT_EQ(d->lb->Cell(0, 0), "alpha.txt");
              EXPECT_EQ(d->lb->Cell(1, 0), "beta.txt");
              testsupport::Click(*d->pb[0]);  // Done
            });
  user.Start();
  testsupport::Click(*launcher->NewSetBtn);
  clickReturned = true;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return user.Done(); }));
  EXPECT_TRUE(modalAgain) << "the editor came back outside its modal run";
  EXPECT_EQ(FileSetItems(LauncherFile(), "Reading"), (std::vector<std::string>{"alpha.txt", "beta.txt"}));
  launcher->Close();
}

// Edit Set on the stored set, the missing item, Find File, the file chosen in the panel:
// the item is found again, and Done stores it so.
TEST_F(SetEditor, FindFileRelinksAMissingItemThroughThePanel) {
  using testsupport::FrontWindowOf;
  class Launcher* launcher = ShownLauncher();
  ASSERT_TRUE(launcher);
  const std::string found = MakeFile("found.txt");
  const int32_t row = launcher->FindAppInProgramList(set->ID(), true);
  ASSERT_GE(row, 0);
  testsupport::ClickRow(*launcher->programsList, row);
  ASSERT_EQ(launcher->NewSetBtn->Caption(), "Edit Set");
  testsupport::InputScript user;
  user.Then("pick the missing item", [] { return FrontWindowOf<class LauncherSetsWin>(); },
            [] {
              auto* d = FrontWindowOf<class LauncherSetsWin>();
              testsupport::ClickRow(*d->lb, 1);
            })
      .Then("click Find File",
            [] {
              auto* d = FrontWindowOf<class LauncherSetsWin>();
              return d && d->pb[1]->Caption() == "Find File";
            },
            [] { testsupport::Click(*FrontWindowOf<class LauncherSetsWin>()->pb[1]); })
      .Then("choose the file in the panel", [] { return testsupport::ActivePanel(); },
            [&] { testsupport::TypeIntoPanel(*testsupport::ActivePanel(), found); })
      .Then("the item is found",
            [] {
              auto* d = FrontWindowOf<class LauncherSetsWin>();
              return d && d->lb->Cell(1, 0) == "found.txt";
            },
            [] {
              auto* d = FrontWindowOf<class LauncherSetsWin>();
              EXPECT_FALSE(d->RowMissing(1));
              testsupport::Click(*d->pb[0]);
            });
  user.Start();
  testsupport::Click(*launcher->NewSetBtn);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return user.Done(); }));
  EXPECT_EQ(FileSetItems(LauncherFile(), "Work"), (std::vector<std::string>{"first.txt", "found.txt", "last.txt"}));
  EXPECT_FALSE(StoredSet()->ItemMissing(1));
  launcher->Close();
}
