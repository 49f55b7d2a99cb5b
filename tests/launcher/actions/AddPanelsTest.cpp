#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ActionsSupport.h"
#include "launcher/window/Launcher.h"
#include "support/Files.h"
#include "support/InputScript.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

using launcher_test::LauncherActions;
using Names = std::set<std::string>;
using testsupport::ShownInPanel;

namespace {

void ClickCancel(QFileDialog& panel) {
  auto* box = panel.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(box);
  QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

std::string Entry(const std::string& name) {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n";
}

}  // namespace

class AddPanels : public LauncherActions {
 protected:
  void SetUp() override {
    // The system's applications are the test's own.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    savedDataDirs_ = dirs ? dirs : "";
    system_ = testsupport::MakeTempDir("share");
    setenv("XDG_DATA_DIRS", system_.c_str(), 1);
    LauncherActions::SetUp();
    ::mkdir((system_ + "/applications").c_str(), 0755);
    own_ = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
    ::mkdir(own_.c_str(), 0700);
    for (const char* n : {"Editor", "Viewer"}) Write(system_ + "/applications/" + std::string(n) + ".desktop", Entry(n));
    Write(own_ + "/Mine.desktop", Entry("Mine"));
  }
  void TearDown() override {
    LauncherActions::TearDown();
    setenv("XDG_DATA_DIRS", savedDataDirs_.c_str(), 1);
  }
  static void Write(const std::string& path, const std::string& text) { ASSERT_TRUE(testsupport::WriteBytes(path, text)); }

  std::string system_, own_, savedDataDirs_;
};

// Add App, opened again and again: each time its panel lists the system's applications,
// offers the user's own folder of them beside it, and has no way back to a folder the
// user never went to.
TEST_F(AddPanels, AddAppListsTheApplicationsEveryTimeItOpens) {
  auto* launcher = Launcher();
  ASSERT_TRUE(testsupport::ShowActive(*launcher));
  launcher->SetLeft(330);  // away from the screen's middle, where a panel would go by itself
  launcher->SetTop(150);
  const Names system = {"Editor.desktop", "Viewer.desktop"};
  for (int opening = 1; opening <= 4; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == launcher->Widget(); }));
    testsupport::Click(*launcher->AddAppBtn);
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return (panel = testsupport::ActivePanel()) != nullptr; }));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ShownInPanel(*panel) == system; }))
        << ShownInPanel(*panel).size();
    const QPoint off = panel->frameGeometry().center() - launcher->Widget()->frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << "not centred over the launcher at " << launcher->Left() << ","
                                        << launcher->Top() << ": off by " << off.x() << "," << off.y();
    auto* back = panel->findChild<QToolButton*>("backButton");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isEnabled()) << "a way back to where the user never was";
    EXPECT_TRUE(panel->sidebarUrls().contains(QUrl::fromLocalFile(QString::fromStdString(own_))))
        << "the user's own applications are out of reach";
    ClickCancel(*panel);
  }
  launcher->Close();
}

namespace {

// A window of the completion kind (a pop-up list) still on the screen.
QWidget* PopupShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::Popup) return w;
  return nullptr;
}

}  // namespace

// Add Doc with a path typed into the panel's name field and Return: the document is added,
// the completion list the typing brought up goes with the panel, and the launcher has the
// keys back with its buttons on.
TEST_F(AddPanels, AddDocLeavesNoCompletionListBehind) {
  auto app = AddApp("Writer");
  app->OSTypes = "TEXT";  // an application that opens documents
  app->AppExtensions = "txt";
  const std::string doc = MakeFile("letter.txt");
  MakeFile("letters old.txt");
  auto* launcher = Launcher();
  launcher->LastLaunchFolder = platform::FolderItem(dir);  // where the user last added from
  ASSERT_TRUE(testsupport::ShowActive(*launcher));
  const int32_t row = launcher->FindAppInProgramList(app->ID());
  ASSERT_GE(row, 0);
  testsupport::ClickRow(*launcher->programsList, row);
  ASSERT_EQ(launcher->CurrentAppID, app->ID());
  testsupport::Click(*launcher->AddDocBtn);
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return (panel = testsupport::ActivePanel()) != nullptr; }));
  auto* field = panel->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_TRUE(field);
  // The panel lists the folder (the one the launcher remembers), so that the typing finds
  // names to complete.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownInPanel(*panel).count("letter.txt") == 1; }));
  QTest::keyClicks(field, "lett");
  const bool completing = PopupShown() != nullptr;
  QTest::keyClicks(field, "er.txt");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::ActivePanel() == nullptr; }));
  bool added = false;
  for (const auto& d : Prefs::DocumentsOf(app)) added |= d->GetName() == "letter.txt";
  EXPECT_TRUE(added);
  EXPECT_TRUE(completing) << "the typing brought up no completion list: nothing was looked at";
  EXPECT_EQ(PopupShown(), nullptr) << "the completion list stays over the launcher";
  EXPECT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == launcher->Widget(); }))
      << "the launcher did not get the keys back";
  EXPECT_TRUE(launcher->AddAppBtn->Enabled());
  launcher->Close();
}

// An application whose desktop file has gone: Find App, the new file typed into the panel,
// Return: the entry points at the new file.
TEST_F(AddPanels, FindAppRelinksAMissingApplicationThroughThePanel) {
  auto app = AddApp("Gone");
  app->LauncherType(1);  // an application entry, as Add App stores it
  const std::string moved = system_ + "/applications/Moved.desktop";
  Write(moved, Entry("Gone"));
  ASSERT_EQ(::unlink(app->StoredFile().Path().c_str()), 0);
  auto* launcher = Launcher();
  ASSERT_TRUE(testsupport::ShowActive(*launcher));
  const int32_t row = launcher->FindAppInProgramList(app->ID());
  ASSERT_GE(row, 0);
  testsupport::ClickRow(*launcher->programsList, row);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return launcher->LaunchBtn->Caption() == "Find App"; }));
  testsupport::Click(*launcher->LaunchBtn);
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return (panel = testsupport::ActivePanel()) != nullptr; }));
  testsupport::TypeIntoPanel(*panel, moved);
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    auto entry = Launcher::AppEntry(app->ID());
    return entry && entry->StoredFile() == platform::FolderItem(moved);
  })) << "the entry was not relinked";
  launcher->Close();
}

namespace {

// The inotify watches this process keeps on the folder at `path`, as the kernel lists them
// in /proc/self/fdinfo.
int WatchesOn(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  // The kernel writes its own device number: major above the 20 bits of the minor.
  char mark[64];
  std::snprintf(mark, sizeof mark, " ino:%lx sdev:%lx ", static_cast<unsigned long>(st.st_ino),
                static_cast<unsigned long>((major(st.st_dev) << 20) | minor(st.st_dev)));
  int watches = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fdinfo", ec)) {
    std::ifstream in(fd.path());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("inotify wd:", 0) == 0 && (line + " ").find(mark) != std::string::npos) ++watches;
  }
  return watches;
}

// The threads of this process that Qt's file models read folders on (Qt names a thread
// after its class, cut to the 15 bytes a thread name holds).
int FolderReaders() {
  int readers = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec))
    if (testsupport::ReadBytes(task.path().string() + "/comm") == "QFileInfoGather\n") ++readers;
  return readers;
}

}  // namespace

// A panel answered and gone leaves nothing at work: while it is up it watches its folder
// from a reading thread of its own; after the user's Cancel neither is left, so files
// coming and going there later cost the program nothing.
TEST_F(AddPanels, AClosedPanelLeavesNoWatchAndNoThreadBehind) {
  auto app = AddApp("Writer");
  app->OSTypes = "TEXT";
  app->AppExtensions = "txt";
  MakeFile("letter.txt");
  auto* launcher = Launcher();
  launcher->LastLaunchFolder = platform::FolderItem(dir);
  ASSERT_TRUE(testsupport::ShowActive(*launcher));
  const int32_t row = launcher->FindAppInProgramList(app->ID());
  ASSERT_GE(row, 0);
  testsupport::ClickRow(*launcher->programsList, row);
  const int readersBefore = FolderReaders();
  ASSERT_EQ(WatchesOn(dir), 0);

  testsupport::Click(*launcher->AddDocBtn);
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return (panel = testsupport::ActivePanel()) != nullptr; }));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownInPanel(*panel).count("letter.txt") == 1; }));
  // What is looked for below is what a shown panel has.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return WatchesOn(dir) > 0; })) << "the panel watches no folder";
  EXPECT_GT(FolderReaders(), readersBefore);

  ClickCancel(*panel);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::ActivePanel() == nullptr; }));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return WatchesOn(dir) == 0; }))
      << WatchesOn(dir) << " watches on the panel's folder are left";
  EXPECT_TRUE(testsupport::WaitUntil([&] { return FolderReaders() == readersBefore; }))
      << FolderReaders() - readersBefore << " reading threads are left";
  launcher->Close();
}
