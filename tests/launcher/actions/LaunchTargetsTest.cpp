/*
 * Checks which program, with which arguments, LaunchTargets, LaunchServices and URLLauncher choose
 * for documents, folders, settings panels and links. The fixture's desktop entries and defaults
 * live in private folders, and a recorder takes the place of the launching backend, so a test
 * reads the choice from rec.started (argument vectors) or rec.opened (hand-offs to the desktop).
 * Direct calls have recorded their result by the time they return, whereas URLLauncher works later
 * from the event loop and has to be waited for. Setting a program in rec.broken makes its start
 * fail, which brings out the fallbacks.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "LaunchRecorder.h"
#include "app/App.h"
#include "launcher/actions/LaunchTargets.h"
#include "launcher/actions/URLLauncher.h"
#include "launcher/model/FileDict.h"
#include "platform/FolderItem.h"
#include "platform/LaunchServices.h"
#include "support/AppUnderTest.h"
#include "support/TestEnvironment.h"

namespace {

using Argv = std::vector<std::string>;

class LaunchTargetsTest : public ::testing::Test {
 protected:
  // The members desk and rec are built before this runs, so the private XDG folders and the
  // recording backend are already in place when the application is created.
  void SetUp() override {
    testsupport::CreateApp();
    viewer = desk.Entry("viewer.desktop", "Name=Viewer\nExec=/opt/viewer --open %F\n");
    browser = desk.Entry("browser.desktop", "Name=Browser\nExec=browser-x --new-tab %u\n");
    desk.Entry("files.desktop", "Name=Files\nExec=files-tool %U\nMimeType=inode/directory;\n");
    desk.Default("inode/directory", "files.desktop");
    docs = testsupport::MakeTempDir("docs");
  }
  void TearDown() override { App::_Destroy(); }
  std::string MakeFile(const std::string& name, const std::string& text = "text\n") {
    std::string path = docs + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // Turns the event loop for up to 500 x 10 ms, about five seconds, and returns quietly if the
  // condition never came true; the caller has to check the outcome itself.
  static void WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(10);
  }

  // Members go in reverse order and after TearDown: the application is destroyed first, then the
  // recorder gives up the backend, and last the XDG variables are unset.
  PrivateDesktop desk;
  LaunchRecorder rec;
  std::string viewer, browser, docs;
};

// Whatever a file is called, it reaches the application as one whole argument, and no
// character of it is read as quoting, a field code, a variable or an option.
TEST_F(LaunchTargetsTest, DocumentNamesStayWholeArguments) {
  // The path is absolute, so even -rf.txt arrives with its folder in front and cannot look like an
  // option.
  for (const std::string name : {"two words.txt", "quote\"d.txt", "it's.txt", "100%f done.txt", "$HOME.txt",
                                 "-rf.txt", "line\nbreak.txt", "back\\slash;|&.txt", "`cmd`.txt"}) {
    rec.Clear();
    const std::string path = MakeFile(name);
    ASSERT_TRUE(LaunchTargets::OpenDocumentWith(platform::FolderItem(path), platform::FolderItem(viewer)))
        << name;
    ASSERT_EQ(rec.started.size(), 1u) << name;
    EXPECT_EQ(rec.started[0], (Argv{"/opt/viewer", "--open", path})) << name;
    EXPECT_TRUE(rec.opened.empty());
  }
}

TEST_F(LaunchTargetsTest, DocumentFallsBackToItsDefaultApplicationThenToTheDesktop) {
  const std::string path = MakeFile("notes.txt");
  desk.Entry("editor.desktop", "Name=Editor\nExec=editor-x %f\nMimeType=text/plain;\n");
  desk.Default("text/plain", "editor.desktop");
  // The recorder reports a failed start without recording it, so the one vector expected below is
  // that of the fallback, editor-x.
  rec.broken.insert("/opt/viewer");
  ASSERT_TRUE(LaunchTargets::OpenDocumentWith(platform::FolderItem(path), platform::FolderItem(viewer)));
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0], (Argv{"editor-x", path}));

  // No application at all: the desktop's default handler gets the file.
  rec.Clear();
  // Neither the name's ending nor these three bytes lead to a type with an application here, and
  // the nil FolderItem says that none was asked for.
  const std::string odd = MakeFile("data.tlfunknown", std::string("\x01\x02\x03", 3));
  ASSERT_TRUE(LaunchTargets::OpenDocumentWith(platform::FolderItem(odd), platform::FolderItem()));
  ASSERT_EQ(rec.opened.size(), 1u);
  EXPECT_EQ(rec.opened[0].target, odd);
  EXPECT_TRUE(rec.opened[0].isFile);
}

// A document that is a program is never run: without an application for its type,
// nothing is started and nothing is handed to the desktop (whose opener might run it).
TEST_F(LaunchTargetsTest, AnExecutableDocumentIsNotRun) {
  const std::string script = MakeFile("tool.sh", "#!/bin/sh\necho hi\n");
  ::chmod(script.c_str(), 0755);
  // Unlike the script, this file gets no execute permission: a desktop entry counts as a program
  // by what it is, not by its mode.
  const std::string entry = MakeFile("other.desktop", "[Desktop Entry]\nType=Application\nExec=touch /tmp/x\n");
  for (const std::string& doc : {script, entry}) {
    rec.Clear();
    std::string error;
    EXPECT_FALSE(LaunchTargets::OpenDocumentWith(platform::FolderItem(doc), platform::FolderItem(), &error));
    EXPECT_TRUE(rec.started.empty()) << doc;
    EXPECT_TRUE(rec.opened.empty()) << doc;
    // A refusal must come with a reason the caller can show, not just false.
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(LaunchTargetsTest, FileManagerOpensTheHomeFolderWithTheFolderHandler) {
  ASSERT_TRUE(LaunchTargets::OpenFileManager());
  ASSERT_EQ(rec.started.size(), 1u);
  // The %U of files.desktop is filled with the plain path, not a file: URL.
  EXPECT_EQ(rec.started[0], (Argv{"files-tool", std::getenv("HOME")}));
}

TEST_F(LaunchTargetsTest, ASettingsPanelStartsItsOwnDesktopEntry) {
  const std::string panel =
      desk.Entry("panel-net.desktop", "Name=Network\nExec=settings-tool network\nCategories=Settings;\n");
  // The document is itself a desktop entry, and its own Exec line is what runs; no application
  // with the parent ID 1001 is stored in this test.
  FileDict doc(platform::FolderItem(panel), 1005, "Network", 1001);
  ASSERT_TRUE(LaunchTargets::OpenSettingsPanel(doc));
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0], (Argv{"settings-tool", "network"}));
}

TEST_F(LaunchTargetsTest, ItemsOpenAsTheDesktopWouldOpenThem) {
  const std::string folder = testsupport::MakeTempDir("a folder");
  const std::string text = MakeFile("read me.txt");
  desk.Entry("editor.desktop", "Name=Editor\nExec=editor-x %f\nMimeType=text/plain;\n");
  desk.Default("text/plain", "editor.desktop");
  // Opened as an item, a desktop entry starts its application, whereas the same kind of file given
  // to OpenDocumentWith without an application is refused.
  EXPECT_TRUE(LaunchTargets::OpenItem(platform::FolderItem(viewer)));
  EXPECT_TRUE(LaunchTargets::OpenItem(platform::FolderItem(folder)));
  EXPECT_TRUE(LaunchTargets::OpenItem(platform::FolderItem(text)));
  EXPECT_FALSE(LaunchTargets::OpenItem(platform::FolderItem(docs + "/gone.txt")));
  // Four calls but three starts: the missing file fails before anything is launched.
  ASSERT_EQ(rec.started.size(), 3u);
  // With no document to pass, %F vanishes instead of leaving an empty argument.
  EXPECT_EQ(rec.started[0], (Argv{"/opt/viewer", "--open"}));
  EXPECT_EQ(rec.started[1], (Argv{"files-tool", folder}));
  EXPECT_EQ(rec.started[2], (Argv{"editor-x", text}));
}

// The link goes to the application entry it belongs to, once, as one argument; when
// that application cannot start, the desktop's handler of the scheme opens it.
TEST_F(LaunchTargetsTest, TheOpenerHandsTheLinkToItsApplicationAsOneArgument) {
  URLLauncher opener;
  const std::string link = "https://example.org/a?b=1&c=$x;d='e'";
  opener.init(platform::FolderItem(browser), "", link);
  // init returns before the link has gone out; LastOutcome stays 0 until then, and becomes 1 when
  // the application took the link or 2 when the desktop's handler did.
  WaitFor([&] { return opener.LastOutcome() != 0; });
  EXPECT_EQ(opener.LastOutcome(), 1);
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0], (Argv{"browser-x", "--new-tab", link}));

  URLLauncher second;
  rec.Clear();
  // The recorder compares this with argv[0], so it has to be spelled as in the Exec line.
  rec.broken.insert("browser-x");
  second.init(platform::FolderItem(browser), "", "mailto:me@example.org");
  WaitFor([&] { return second.LastOutcome() != 0; });
  EXPECT_EQ(second.LastOutcome(), 2);
  EXPECT_TRUE(rec.started.empty());
  ASSERT_EQ(rec.opened.size(), 1u);
  EXPECT_EQ(rec.opened[0].target, "mailto:me@example.org");
  EXPECT_FALSE(rec.opened[0].isFile);
}

TEST_F(LaunchTargetsTest, ASecondLinkBeforeTheFirstWentOutReplacesIt) {
  URLLauncher opener;
  opener.init(platform::FolderItem(browser), "", "https://first.example.org");
  // No event loop turn comes between the two calls, so the first link is still waiting when the
  // second takes its place; a single start is expected, not two.
  opener.init(platform::FolderItem(browser), "", "https://second.example.org");
  WaitFor([&] { return opener.LastOutcome() != 0; });
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0].back(), "https://second.example.org");
}

TEST_F(LaunchTargetsTest, OnlyWebAndMailLinksAreOpened) {
  for (const std::string link : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "-help"}) {
    // The rule must hold both with an application named and without one, since the second form
    // goes to the desktop's handler, which might accept other schemes.
    EXPECT_FALSE(platform::LaunchServices::OpenURL(link, browser)) << link;
    EXPECT_FALSE(platform::LaunchServices::OpenURL(link)) << link;
  }
  EXPECT_TRUE(rec.started.empty());
  EXPECT_TRUE(rec.opened.empty());
}

}  // namespace
