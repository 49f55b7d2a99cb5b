// The system operations handed to the desktop: the Trash, administrator commands, the
// ejectable test and bringing the application forward.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <string>

#include "app/App.h"
#include "core/ScriptBridge.h"
#include "platform/AdminCommand.h"
#include "platform/Window.h"
#include "support/AppUnderTest.h"
#include "support/TestEnvironment.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A stand-in for pkexec that runs the tool as ourselves, or refuses like pkexec does
// when the user cancels the password dialog.
std::string FakePkexec(bool refuse) {
  const std::string dir = testsupport::MakeTempDir("pkexec");
  const std::string path = dir + "/pkexec";
  QFile f(QString::fromStdString(path));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(refuse ? "#!/bin/sh\nexit 126\n" : "#!/bin/sh\nexec \"$@\"\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

}  // namespace

TEST(ScriptBridge, EmptyTrashEmptiesTheHomeTrash) {
  const QString trash = QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Trash";
  WriteFile(trash + "/files/report.txt", "old");
  WriteFile(trash + "/files/folder/inner.txt", "older");
  WriteFile(trash + "/info/report.txt.trashinfo", "[Trash Info]\nPath=/tmp/report.txt\n");
  WriteFile(trash + "/info/folder.trashinfo", "[Trash Info]\nPath=/tmp/folder\n");

  std::string error;
  EXPECT_TRUE(EmptyTrash(&error)) << error;
  EXPECT_TRUE(QDir(trash + "/files").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  EXPECT_TRUE(QDir(trash + "/info").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  // An empty Trash empties again without complaint.
  EXPECT_TRUE(EmptyTrash());
}

TEST(ScriptBridge, AdministratorCommandFailsUnlessTheToolSucceeds) {
  platform::AdminCommand::SetLauncherForTesting(FakePkexec(false));
  const std::string marker = testsupport::MakeTempDir("admin") + "/injected";
  struct Row {
    const char* tool;
    std::vector<std::string> args;
    const char* answer;
  } rows[] = {
      {"/bin/echo", {"done"}, "done\n"},
      {"/bin/true", {}, ""},           // ran and said nothing: success, not "failed"
      {"/bin/false", {}, "failed"},    // ran and failed: a failure
      {"/bin/sh", {"-c", "exit 3"}, "failed"},
      {"echo", {"done"}, "failed"},    // not an absolute path: never looked up
      {"/nonexistent/tool", {}, "failed"},
  };
  for (const auto& r : rows) EXPECT_EQ(AuthShellCmd(r.tool, r.args), r.answer) << r.tool;

  // Arguments reach the tool as they are: nothing in them is read by a shell.
  const std::string hostile = "x; touch " + marker;
  EXPECT_EQ(AuthShellCmd("/bin/echo", {hostile}), hostile + "\n");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker)));

  platform::AdminCommand::SetLauncherForTesting(FakePkexec(true));
  EXPECT_EQ(AuthShellCmd("/bin/true", {}), "failed");  // the user refused
  platform::AdminCommand::SetLauncherForTesting({});
}

TEST(ScriptBridge, EjectableIsAskedByMountPoint) {
  const std::string marker = testsupport::MakeTempDir("eject") + "/injected";
  // No volume is mounted there: not ejectable, and the text is never run.
  EXPECT_EQ(IsEjectable("/no/such/mount\"; touch " + marker + "; echo \""), "false");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker)));
  EXPECT_EQ(IsEjectable("/proc"), "false");
}

TEST(ScriptBridge, ActivateBringsOnlyThisApplicationBack) {
  testsupport::CreateApp();
  {
    platform::Window window;
    window.Show();
    App()->Hide();
    ASSERT_FALSE(window.Visible());
    ActivateTLF("Firefox");
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(App()->Hidden());
    ActivateTLF("tallowfen");
    EXPECT_TRUE(window.Visible());
    EXPECT_FALSE(App()->Hidden());
    window.Close();
  }
  App::_Destroy();
}
