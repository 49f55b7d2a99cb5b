// The file panels (open and save) list every file of their folder, also on a system whose
// MIME database the program does not find, where no file has a known kind.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/FileDialog.h"
#include "platform/FolderItem.h"
#include "platform/SaveDialog.h"
#include "support/Files.h"
#include "support/InputScript.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

using testsupport::ShownInPanel;

namespace {
constexpr const char* kChild = "TALLOWFEN_TEST_PANEL_CHILD";
}  // namespace

// Run by the test below in a process of its own: Qt keeps the MIME database it found for a
// while, so only a process that starts without one surely has none.
TEST(PanelsWithoutFileKinds, DISABLED_Child) {
  if (!std::getenv(kChild)) GTEST_SKIP() << "only run as a child of the panel listing test";
  // Files only, and so many that Qt reads them in more than one batch, the last one well
  // after the panel is up.
  const std::string dir = testsupport::MakeTempDir("files");
  std::set<std::string> files;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "note " + std::to_string(i) + (i % 3 ? ".txt" : i % 2 ? ".desktop" : "");
    ASSERT_TRUE(testsupport::WriteBytes(dir + "/" + name, "x"));
    files.insert(name);
  }
  {
    platform::FileDialog panel;
    panel.Begin(platform::FolderItem(dir), "", nullptr);
    auto* dialog = qobject_cast<QFileDialog*>(panel.Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ShownInPanel(*dialog) == files; }))
        << "the open panel lists " << ShownInPanel(*dialog).size() << " of " << files.size() << " files";
    QTest::keyClick(dialog, Qt::Key_Escape);
  }
  testsupport::InputScript user;
  user.Then("the save panel lists every file",
            [&] {
              QFileDialog* panel = testsupport::ActivePanel();
              return panel && panel->acceptMode() == QFileDialog::AcceptSave && ShownInPanel(*panel) == files;
            },
            [] { QTest::keyClick(testsupport::ActivePanel(), Qt::Key_Escape); });
  user.Start();
  EXPECT_TRUE(platform::AskSaveFile("Save", "new.txt", platform::FolderItem(dir)).IsNil());
  EXPECT_TRUE(user.Done());
}

TEST(PanelsWithoutFileKinds, ListEveryFileOfTheirFolder) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChild, "1");
  // The system's data folders: one with no MIME database in it.
  env.insert("TALLOWFEN_TEST_DATA_DIRS", QString::fromStdString(testsupport::MakeTempDir("share")));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=PanelsWithoutFileKinds.DISABLED_Child"});
  ASSERT_TRUE(child.waitForStarted(testsupport::Scaled(10000)));
  if (!child.waitForFinished(testsupport::Scaled(90000))) {
    child.kill();
    child.waitForFinished();
    FAIL() << "the child did not end:\n" << child.readAll().toStdString();
  }
  const std::string out = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[       OK ] PanelsWithoutFileKinds.DISABLED_Child"), std::string::npos) << out;
}
