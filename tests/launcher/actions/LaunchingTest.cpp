// The launcher's actions driven through its window: launching each kind of entry with a
// recording backend, adding from panel answers, drops and the browser, relinking, and
// the answers of panels that arrive after the selection moved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LaunchRecorder.h"
#include "app/App.h"
#include "core/AppFileTypes.h"
#include "core/Globals_State.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/VariantNotification.h"
#include "launcher/StoredEntries.h"
#include "launcher/actions/URLLauncher.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/Window.h"
#include "support/AppUnderTest.h"
#include "support/InputScript.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/OKCancelCC.h"
#include "widgets/OpenPanelResults.h"

namespace {

using Argv = std::vector<std::string>;

std::string Dump(const LaunchRecorder& r) {
  std::string out;
  for (const auto& argv : r.started) {
    out += "[";
    for (const auto& a : argv) out += "<" + a + ">";
    out += "] ";
  }
  for (const auto& o : r.opened) out += "open<" + o.target + "> ";
  return out;
}

bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return testsupport::WaitUntil(done, ms); }

class LauncherLaunching : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::CreateApp();
    // The application's own start runs on the first turn of the event loop; let it pass
    // (here it ends at once, as no start-up is wanted) before the test sets up its stores.
    QCoreApplication::processEvents();
    App()->AppClosing = false;
    App()->isQuitting = false;
    Prefs::InitPrefs();
    AppFileTypes::_Initialize();
    Prefs::MakeLauncherStores();
    Prefs::LaunchersReadDone = true;
    Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 1;
    Prefs::SetEntryIconMaker([](FileDict&) {});
    Globals::SplashOpen = false;
    dir = testsupport::MakeTempDir("actions");
    viewer = desk.Entry("viewer.desktop", "Name=Viewer\nExec=/opt/viewer --open %F\nMimeType=text/plain;\n");
    browser = desk.Entry("browser.desktop", "Name=Browser\nExec=browser-x %u\n");
    desk.Entry("files.desktop", "Name=Files\nExec=files-tool %U\nMimeType=inode/directory;\n");
    desk.Default("inode/directory", "files.desktop");
  }
  void TearDown() override {
    if (auto* w = Launcher::OpenLauncher()) {
      WaitFor([w] { return !w->WorkerBusy(); });
      w->Close();
    }
    Prefs::SetEntryIconMaker(nullptr);
    App::_Destroy();
  }

  std::string MakeFile(const std::string& name, const std::string& content = "text\n") {
    const std::string path = dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  platform::Ref<FileDict> AddApp(const std::string& name, const std::string& path, const std::string& creator = "") {
    return launcher_test::StoreApp(name, path, "TEXT", creator);
  }
  platform::Ref<FileDict> AddDoc(const platform::Ref<FileDict>& app, const std::string& name, const std::string& path) {
    return launcher_test::StoreDoc(app, name, path);
  }
  platform::Ref<FileDict> AddLink(const platform::Ref<FileDict>& app, const std::string& url) {
    return launcher_test::StoreLink(app, url, url);
  }
  class Launcher* Open() {
    auto* w = Launcher();
    w->Show();
    EXPECT_TRUE(WaitFor([w] { return w->WindowInited() && !w->WorkerBusy(); }));
    w->ShowApplications("", false);
    EXPECT_TRUE(WaitFor([w] { return !w->WorkerBusy(); }));
    // The application's own start ends with a quit here (no start-up is wanted): let it
    // finish, then drive the launcher alone.
    WaitFor([] { return App()->AppClosing; }, 3000);
    App()->AppClosing = false;
    App()->isQuitting = false;
    return w;
  }
  static int32_t Row(const KeyList& list, const std::string& name) {
    for (int32_t r = 0; r < list.ListCount(); ++r)
      if (list.Cell(r, 1) == name) return r;
    return -1;
  }
  // Calls the launcher up (a launch may have hidden it) and clicks the entry's row.
  void Select(class Launcher* w, int32_t id) {
    ASSERT_TRUE(testsupport::ShowActive(*w));
    int32_t row = w->FindAppInProgramList(id);
    if (row < 0) row = w->FindAppInProgramList(id, true);  // a set
    ASSERT_GE(row, 0);
    testsupport::ClickRow(*w->programsList, row);
    ASSERT_EQ(w->CurrentAppID, id);
  }
  // Clicks the document's row, then Launch.
  void LaunchDoc(class Launcher* w, const std::string& name) {
    ASSERT_TRUE(testsupport::ShowActive(*w));
    const int32_t row = Row(*w->docsList, name);
    ASSERT_GE(row, 0) << name;
    testsupport::ClickRow(*w->docsList, row);
    testsupport::Click(*w->LaunchBtn);
  }
  // The panel's answer as the open panel sends it.
  static platform::Ref<Notification> Answer(const std::string& request, const std::vector<std::string>& paths) {
    std::vector<platform::FolderItem> items;
    for (const auto& p : paths) items.emplace_back(p);
    items.emplace_back();  // the panel's closing nil entry
    auto r = platform::New<OpenPanelResults>(0, request, platform::Array<platform::FolderItem>(items), 1);
    return platform::New<VariantNotification>(r, nullptr, "", "");
  }
  std::string LauncherFile() {
    std::ifstream in(Prefs::GetLauncherPrefsFile().Path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  PrivateDesktop desk;
  LaunchRecorder rec;
  std::string dir, viewer, browser;
};

TEST_F(LauncherLaunching, EveryKindOfEntryLaunchesThroughTheLaunchServices) {
  auto app = AddApp("Viewer", viewer);
  const std::string odd = MakeFile("it's \"odd\" 100%u $HOME\n-rf.txt");
  AddDoc(app, "Odd", odd);
  AddLink(app, "https://example.org/?q=a b");  // stored with a blank: never handed on
  AddLink(app, "https://example.org/a?b=1&c=$x");
  AddLink(app, "mailto:me@example.org");
  // The file manager is known by its kind, not its name; an application named "Finder"
  // is an application.
  auto fm = platform::New<FileDict>(platform::FolderItem(), 0, "Something", false);
  fm->LauncherType(6);
  fm->ID(Prefs::kFinderID);
  (*Prefs::LaunchApps)[Prefs::kFinderID] = fm;
  const std::string finderApp = desk.Entry("finder.desktop", "Name=Finder\nExec=finder-app\n");
  auto finder = AddApp("Finder", finderApp);
  const std::string settingsApp = desk.Entry("settings.desktop", "Name=Settings\nExec=settings-tool\n");
  auto settings = AddApp("Settings", settingsApp, "sprf");
  // Two panels of one program stay apart.
  AddDoc(settings, "Network", desk.Entry("panel-net.desktop", "Name=Network\nExec=settings-tool network\n"));
  AddDoc(settings, "Sound", desk.Entry("panel-snd.desktop", "Name=Sound\nExec=settings-tool sound\n"));

  auto* w = Open();
  Select(w, app->ID());
  testsupport::Click(*w->LaunchBtn);
  LaunchDoc(w, "Odd");
  LaunchDoc(w, "https://example.org/a?b=1&c=$x");
  ASSERT_TRUE(WaitFor([&] { return rec.started.size() == 3; }, 5000)) << Dump(rec);
  LaunchDoc(w, "mailto:me@example.org");
  ASSERT_TRUE(WaitFor([&] { return rec.started.size() == 4; }, 5000)) << Dump(rec);
  Select(w, Prefs::kFinderID);
  testsupport::Click(*w->LaunchBtn);
  Select(w, finder->ID());
  testsupport::Click(*w->LaunchBtn);
  Select(w, settings->ID());
  LaunchDoc(w, "Sound");
  LaunchDoc(w, "Network");
  EXPECT_EQ(rec.started, (std::vector<Argv>{{"/opt/viewer", "--open"},
                                            {"/opt/viewer", "--open", odd},
                                            {"/opt/viewer", "--open", "https://example.org/a?b=1&c=$x"},
                                            {"/opt/viewer", "--open", "mailto:me@example.org"},
                                            {"files-tool", std::getenv("HOME")},
                                            {"finder-app"},
                                            {"settings-tool", "sound"},
                                            {"settings-tool", "network"}}));
  EXPECT_TRUE(rec.opened.empty());
  EXPECT_TRUE(App()->HideFlag);
}

TEST_F(LauncherLaunching, ASetOpensItsItemsInOrderAndHidesTheLauncher) {
  const std::string text = MakeFile("a b.txt");
  const std::string folder = testsupport::MakeTempDir("set folder");
  auto set = platform::New<FolderArray>(Prefs::NewLauncherID(), "Morning");
  set->LauncherType(3);
  set->AddItem(platform::FolderItem(viewer));
  set->AddItem(platform::FolderItem(text));
  set->AddItem(platform::FolderItem(folder));
  (*Prefs::LauncherSetDict)[set->ID()] = set;
  auto* w = Open();
  Select(w, set->ID());
  testsupport::Click(*w->LaunchBtn);
  EXPECT_EQ(rec.started, (std::vector<Argv>{{"/opt/viewer", "--open"}, {"/opt/viewer", "--open", text},
                                            {"files-tool", folder}}));
  EXPECT_FALSE(w->Visible());
}

// A document that cannot be found asks to be located; No keeps the entry, and nothing is
// started for it.
TEST_F(LauncherLaunching, AMissingDocumentIsKeptWhenTheUserDoesNotLocateIt) {
  auto app = AddApp("Viewer", viewer);
  const std::string path = MakeFile("gone.txt");
  auto doc = AddDoc(app, "Gone", path);
  auto* w = Open();
  Select(w, app->ID());
  ::unlink(path.c_str());
  int asked = 0;
  testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) {
    ++asked;
    d.btns->CancelBtn->Push();  // No
  });
  LaunchDoc(w, "Gone");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(rec.started.empty()) << Dump(rec);
  EXPECT_EQ(app->GetDocFileDict(doc->ID()), doc);
}

// A document whose application has a command line that could run the document's name
// as code is not opened: the user is told which application's line cannot be used, and
// the document is not opened with its default application instead.
TEST_F(LauncherLaunching, ARefusedCommandLineIsSaidAndNothingElseOpensTheDocument) {
  desk.Entry("editor.desktop", "Name=Editor\nExec=editor-x %f\nMimeType=text/plain;\n");
  desk.Default("text/plain", "editor.desktop");
  const std::string name = "$(touch PWNED).txt";
  const std::string doc = MakeFile(name);
  const struct {
    std::string app, exec;
  } cases[] = {
      {"Wrapped Viewer", "setarch x86_64 sh -c %f"},
      {"Shell Viewer", "sh -c %f"},
      {"Quoted Viewer", "app 'a b' %f"},  // malformed by the rules: single quotes are reserved
  };
  std::vector<platform::Ref<FileDict>> apps;
  for (const auto& c : cases) {
    apps.push_back(AddApp(c.app, desk.Entry(c.app + ".desktop", "Name=" + c.app + "\nExec=" + c.exec + "\nPath=" + dir + "\n")));
    AddDoc(apps.back(), name, doc);
  }
  auto* w = Open();
  for (size_t i = 0; i < apps.size(); ++i) {
    SCOPED_TRACE(cases[i].exec);
    Select(w, apps[i]->ID());
    std::string said;
    testsupport::InputScript user;
    user.Then("the message is in front",
              [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && testsupport::ActiveAndInFront(box) && box->button(QMessageBox::Ok);
              },
              [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                said = box->text().toStdString();
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
              });
    user.Start();
    LaunchDoc(w, name);
    EXPECT_TRUE(user.Done());
    EXPECT_NE(said.find("\"" + cases[i].app + "\""), std::string::npos) << said;
    EXPECT_NE(said.find("cannot be used safely for this document"), std::string::npos) << said;
    EXPECT_NE(said.find(name), std::string::npos) << said;
  }
  EXPECT_TRUE(rec.started.empty()) << Dump(rec);
  EXPECT_TRUE(rec.opened.empty()) << Dump(rec);
  EXPECT_FALSE(std::filesystem::exists(dir + "/PWNED"));
}

// Panel answers carry the entry they were asked for: documents chosen for one
// application go to it even when another is selected when the answer comes.
TEST_F(LauncherLaunching, APanelAnswerGoesToTheEntryItWasAskedFor) {
  auto first = AddApp("First", viewer);
  auto second = AddApp("Second", browser);
  const std::string a = MakeFile("docs/notes.txt");
  const std::string b = MakeFile("docs/Notes.txt");  // another file: letter case counts
  auto* w = Open();
  Select(w, first->ID());
  w->PendingPanel = {"AddDocuments", first->ID(), 0};
  Select(w, second->ID());
  w->HandleNotification(Answer("adddocuments", {a, b, a}));
  EXPECT_EQ(first->GetDocCount(), 2);
  EXPECT_EQ(second->GetDocCount(), 0);
  EXPECT_NE(LauncherFile().find("Notes.txt"), std::string::npos);  // written when made
  EXPECT_EQ(w->LastLaunchFolder.Path(), dir + "/docs");

  // The entry went while the panel was up: nothing happens.
  w->PendingPanel = {"AddDocuments", 999999, 0};
  w->HandleNotification(Answer("AddDocuments", {MakeFile("docs/other.txt")}));
  EXPECT_EQ(first->GetDocCount(), 2);
  EXPECT_EQ(second->GetDocCount(), 0);
  EXPECT_FALSE(App()->Ignore);
}

TEST_F(LauncherLaunching, ApplicationsAddedFromThePanelADropAndTheBrowserAreNotDuplicated) {
  const std::string one = desk.Entry("one.desktop", "Name=One\nExec=one\n");
  const std::string two = desk.Entry("two.desktop", "Name=Two\nExec=two\n");
  const std::string link = dir + "/one-link.desktop";
  ASSERT_EQ(::link(one.c_str(), link.c_str()), 0);  // the same file by another name
  auto* w = Open();
  const size_t before = Prefs::LauncherEntries().size();
  w->PendingPanel = {"AddApplication", 0, 0};
  w->HandleNotification(Answer("AddApplication", {one, one}));
  EXPECT_EQ(Prefs::LauncherEntries().size(), before + 1);
  w->HandleAddApplication({platform::FolderItem(link), platform::FolderItem(two)});  // the browser's command
  EXPECT_EQ(Prefs::LauncherEntries().size(), before + 2);
  EXPECT_NE(LauncherFile().find("FileName=\"Two\""), std::string::npos) << "named as the menus name it";
  // The last new entry is selected.
  auto selected = w->RowEntry(w->programsList->ListIndex()).As<FileDict>();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->StoredFile().Path(), two);
}

TEST_F(LauncherLaunching, RelinkingKeepsTheIDNameAndDocumentsAndNeverOffersTheFileManager) {
  auto app = AddApp("Viewer", dir + "/gone.desktop");
  auto doc = AddDoc(app, "Report", dir + "/report-old.txt");
  auto other = AddApp("Other", browser);
  const std::string fresh = MakeFile("report-new.txt");
  auto* w = Open();
  Select(w, app->ID());
  w->PendingPanel = {"FixApplicationListing", app->ID(), 0};
  Select(w, other->ID());
  w->HandleNotification(Answer("FixApplicationListing", {viewer}));
  auto fixed = Prefs::LaunchApps->at(app->ID());
  EXPECT_EQ(fixed->StoredFile().Path(), viewer);
  EXPECT_EQ(fixed->GetName(), "Viewer");
  ASSERT_TRUE(fixed->GetDocFileDict(doc->ID()));
  const std::string fileBefore = LauncherFile();
  w->PendingPanel = {"FixDocument", app->ID(), doc->ID()};
  w->HandleNotification(Answer("FixDocument", {fresh}));
  auto relinked = fixed->GetDocFileDict(doc->ID());
  ASSERT_TRUE(relinked);
  EXPECT_EQ(relinked->StoredFile().Path(), fresh);
  EXPECT_EQ(relinked->GetName(), "Report");
  EXPECT_EQ(w->CurrentAppID, other->ID());  // the user's selection stays
  EXPECT_NE(LauncherFile(), fileBefore);  // written when made

  // The file manager entry has no file: no panel is asked for it.
  Prefs::AddFinderToLaunchList();
  w->ShowApplications("", false);
  w->FixListing(w->FindAppInProgramList(Prefs::kFinderID), -1);
  EXPECT_TRUE(w->PendingPanel.Name.empty());
  EXPECT_FALSE(App()->Ignore);
}

}  // namespace

// Files dropped at the middle of `list` as a file manager drops them: enter, move, drop.
void DropFiles(KeyList& list, const std::vector<std::string>& paths) {
  QWidget* target = qobject_cast<QAbstractItemView*>(list.Widget())->viewport();
  QMimeData data;
  QList<QUrl> urls;
  for (const auto& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

// An application takes the name the desktop's menus show for it, in the user's language;
// an entry stored before keeps the name it has.
TEST_F(LauncherLaunching, ADroppedApplicationIsNamedAsTheMenusNameIt) {
  const std::string notes = desk.Entry("notes.desktop", "Name=Notes Pad\nName[de]=Notizblock\nExec=notes\n");
  const std::string vim = desk.Entry("vim.desktop", "Name=Vim\nExec=vim %F\n");
  const std::string nameless = desk.Entry("nameless.desktop", "Exec=nameless\n");
  auto stored = AddApp("old.desktop", desk.Entry("old.desktop", "Name=Old Tool\nExec=old\n"));
  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  auto* w = Open();
  w->Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
  DropFiles(*w->programsList, {notes, vim, nameless});
  saved ? ::setenv("LC_ALL", before.c_str(), 1) : ::unsetenv("LC_ALL");
  std::map<std::string, std::string> names;
  for (const auto& e : Prefs::LauncherEntries()) names[e->StoredFile().Path()] = e->GetName();
  EXPECT_EQ(names[notes], "Notizblock");
  EXPECT_EQ(names[vim], "Vim");
  EXPECT_EQ(names[nameless], "nameless.desktop") << "no Name: the file's name";
  EXPECT_EQ(stored->GetName(), "old.desktop");
  EXPECT_GE(Row(*w->programsList, "Notizblock"), 0);
}
