// The copy and move engine on small fixture trees, driven as the browser drives it:
// DoCopy / DoMove, the replace question answered by the test, the final message read
// back, and the file system checked afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "FilesysTestSupport.h"
#include "app/App.h"
#include "browser/BrowserWin.h"
#include "filesys/FileCommands.h"
#include "filesys/FileCopyTimer.h"
#include "filesys/Globals_Windows.h"
#include "filesys/OSXFileInfo.h"
#include "filesys/wait.h"
#include "platform/AdminCommand.h"
#include "platform/Array.h"
#include "platform/FileOperation.h"
#include "platform/FolderItem.h"
#include "platform/Window.h"
#include "support/AppUnderTest.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/ConfirmDlg.h"

namespace fs = std::filesystem;
using platform::FolderItem;

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const std::string& path) { return testsupport::ReadBytes(path); }

// Runs the event loop until `done` holds; false after the (generous) limit.
bool WaitFor(const std::function<bool()>& done, int limitMs = 30000) { return testsupport::WaitUntil(done, limitMs); }

int Entries(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// Entries of `dir` whose names begin with the engine's temporary prefix.
int PartialEntries(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".tallowfen-part-", 0) == 0) ++n;
  return n;
}

platform::Array<FolderItem> Items(std::initializer_list<std::string> paths) {
  platform::Array<FolderItem> out;
  for (const auto& p : paths) out.Append(FolderItem(p));
  return out;
}

struct CopyEngine : ::testing::Test {
  std::string src, dst;
  std::shared_ptr<std::string> message = std::make_shared<std::string>();
  std::unique_ptr<QTimer> messageWatch;

  void SetUp() override {
    testsupport::CreateApp();
    src = testsupport::MakeTempDir("src");
    dst = testsupport::MakeTempDir("dst");
  }
  void TearDown() override {
    platform::FileOperation::SetPacingForTesting(0, 0);
    WaitFor([] { return !FileCommands()->CopyEngineBusy(); });
    messageWatch.reset();
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    App::_Destroy();
  }
  void WatchMessage() { messageWatch = filesystest::CaptureNextMessage(message); }
  // The user's click on the Stop button of the progress window, once it is up; the
  // message that follows is kept.
  void PressStop() {
    ASSERT_TRUE(WaitFor([] { return Globals::waitWin.Get() && Globals::waitWin.Get()->Visible(); }));
    class wait* progress = Globals::waitWin.Get();
    progress->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(progress->Widget()));
    WatchMessage();
    QTest::mouseClick(progress->StopBtn->Widget(), Qt::LeftButton);
  }
  // Starts a batch and waits for its end.
  void Run(const platform::Array<FolderItem>& items, bool move) {
    if (move)
      FileCommands()->DoMove(items, FolderItem(dst));
    else
      FileCommands()->DoCopy(items, FolderItem(dst), true);
    ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); })) << "the batch never ended";
    EXPECT_FALSE(App()->working);
    EXPECT_EQ(PartialEntries(dst), 0);
  }
};

}  // namespace

TEST_F(CopyEngine, ClashGetsTheCopyNameWithoutAQuestion) {
  for (bool move : {false, true}) {
    Write(src + "/notes.txt", move ? "moved" : "copied");
    Write(dst + "/notes.txt", "old");
    fs::remove(dst + "/notes copy.txt");
    Run(Items({src + "/notes.txt"}), move);
    EXPECT_EQ(Read(dst + "/notes.txt"), "old");
    EXPECT_EQ(Read(dst + "/notes copy.txt"), move ? "moved" : "copied");
    EXPECT_EQ(fs::exists(src + "/notes.txt"), !move);
  }
  // The end of a batch touches a browser only when one is open; it never makes one.
  EXPECT_FALSE(Globals::HasBrowserWin());
}

TEST_F(CopyEngine, TakenCopyNameAsksAboutThatEntry) {
  Write(src + "/notes.txt", "new");
  Write(dst + "/notes.txt", "first");
  Write(dst + "/notes copy.txt", "second");

  // No: the item is skipped and nothing is listed.
  std::string question;
  testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) {
    question = d.prompt->Text();
    d.btns->CancelBtn->Push();
  });
  WatchMessage();
  Run(Items({src + "/notes.txt"}), false);
  EXPECT_EQ(question, "Do you want to replace the file \"notes copy.txt\" currently in this location?");
  EXPECT_EQ(Read(dst + "/notes copy.txt"), "second");
  EXPECT_EQ(*message, "");

  // Yes: swapped in whole; the old entry waits in the Trash, recorded under its name.
  testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) { d.btns->OKBtn->Push(); });
  Run(Items({src + "/notes.txt"}), false);
  EXPECT_EQ(Read(dst + "/notes copy.txt"), "new");
  EXPECT_EQ(Read(dst + "/notes.txt"), "first");
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  EXPECT_EQ(Read(trash + "/files/notes copy.txt"), "second");
  const std::string info = Read(trash + "/info/notes copy.txt.trashinfo");
  EXPECT_NE(info.find("Path=" + dst + "/notes%20copy.txt"), std::string::npos) << info;
}

TEST_F(CopyEngine, ReplacingThatFailsTakesTheNextFreeCopyName) {
  // A folder as the old entry, on a trash that cannot be made: the swap is undone.
  Write(src + "/notes.txt", "new");
  Write(dst + "/notes.txt", "first");
  fs::create_directories(dst + "/notes copy.txt");
  Write(dst + "/notes copy 1.txt", "taken");
  const std::string data = std::getenv("XDG_DATA_HOME");
  fs::remove_all(data + "/Trash");
  Write(data + "/Trash", "a file where the trash folder should be");
  testsupport::WhenModal<class ConfirmDlg>([&](class ConfirmDlg& d) { d.btns->OKBtn->Push(); });
  Run(Items({src + "/notes.txt"}), false);
  fs::remove(data + "/Trash");
  EXPECT_TRUE(fs::is_directory(dst + "/notes copy.txt"));
  EXPECT_EQ(Read(dst + "/notes copy 1.txt"), "taken");
  EXPECT_EQ(Read(dst + "/notes copy 2.txt"), "new");
}

TEST_F(CopyEngine, ItemsRunFromTheEndAndTheCallersListStaysAsItWas) {
  for (const char* n : {"a", "b", "c"}) Write(src + "/" + n, n);
  auto list = Items({src + "/a", src + "/b", src + "/c"});
  Run(list, true);
  EXPECT_EQ(list.Count(), 3);
  for (const char* n : {"a", "b", "c"}) {
    EXPECT_EQ(Read(dst + "/" + n), n);
    EXPECT_FALSE(fs::exists(src + "/" + n));
  }
}

TEST_F(CopyEngine, RefusalsBeepAndLeaveNoFlag) {
  App()->working = true;  // as the browser sets it before asking
  FileCommands()->DoCopy({}, FolderItem(dst), true);
  EXPECT_FALSE(App()->working);
  EXPECT_TRUE(FileCommands()->CopyMover.IsNil());
  App()->working = true;
  FileCommands()->DoCopy(Items({src + "/missing", src}), FolderItem(dst), true);
  EXPECT_FALSE(App()->working);
  FileCommands()->DoMove(Items({src}), FolderItem(dst + "/missing"));
  EXPECT_FALSE(App()->working);
  EXPECT_TRUE(FileCommands()->CopyMover.IsNil());
}

TEST_F(CopyEngine, NoCopyOrMoveIntoTheItemItself) {
  fs::create_directories(src + "/Tree/inner");
  Write(src + "/Tree/inner/f", "x");
  for (bool move : {false, true}) {
    message->clear();
    WatchMessage();
    if (move)
      FileCommands()->DoMove(Items({src + "/Tree"}), FolderItem(src + "/Tree/inner"));
    else
      FileCommands()->DoCopy(Items({src + "/Tree"}), FolderItem(src + "/Tree"), true);
    ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }));
    ASSERT_TRUE(WaitFor([&] { return !message->empty(); }));
    EXPECT_EQ(*message,
              "There was a problem copying the following item(s):\n\nTree\n\n"
              "The destination folder is the item itself or lies inside it.");
    EXPECT_EQ(Read(src + "/Tree/inner/f"), "x");
    EXPECT_FALSE(fs::exists(src + "/Tree/Tree"));
    EXPECT_FALSE(fs::exists(src + "/Tree/inner/Tree"));
    EXPECT_EQ(PartialEntries(src + "/Tree") + PartialEntries(src + "/Tree/inner"), 0);
  }
}

TEST_F(CopyEngine, StopCancelsTheItemAndListsWhatWasLeft) {
  Write(src + "/small.txt", "s");
  Write(src + "/big.bin", std::string(8 << 20, 'b'));
  platform::FileOperation::SetPacingForTesting(64 << 10, 20);  // about 2.5 s for the big file
  FileCommands()->DoCopy(Items({src + "/small.txt", src + "/big.bin"}), FolderItem(dst), true);
  ASSERT_TRUE(App()->working);
  ASSERT_TRUE(WaitFor([&] { return PartialEntries(dst) > 0; })) << "the big file never started";
  PressStop();
  EXPECT_EQ(*message, "These items were not copied because the copy was stopped:\nbig.bin\nsmall.txt");
  EXPECT_EQ(Globals::waitWin.Get(), nullptr);
  EXPECT_FALSE(App()->working);
  EXPECT_FALSE(FileCommands()->CopyEngineBusy());
  ASSERT_TRUE(WaitFor([&] { return PartialEntries(dst) == 0; })) << "the partial copy stayed";
  // Late reports of the stopped item bring nothing back.
  QApplication::processEvents();
  EXPECT_FALSE(App()->working);
  EXPECT_FALSE(fs::exists(dst + "/big.bin"));
  EXPECT_FALSE(fs::exists(dst + "/small.txt"));
  EXPECT_EQ(fs::file_size(src + "/big.bin"), 8u << 20);
}

// Onto a small volume that fills up (a tmpfs in a mount namespace of the test's own): a
// file and a folder of many files, copied and moved. Neither the engine nor anything
// after it may leave part of an item under its name or fill the volume; what was there
// stays, the sources stay whole, and the message names each item.
TEST_F(CopyEngine, AFullVolumeKeepsNothingOfTheFailedItems) {
  if (filesystest::RanInPrivateMountNamespace()) return;
  if (!filesystest::MountSmallVolume(dst, "2m")) return;
  Write(dst + "/keep.txt", "was here");
  const std::string payload(3 << 20, 'p');
  Write(src + "/payload.bin", payload);
  fs::create_directories(src + "/Folder");
  for (int i = 0; i < 50; ++i) Write(src + "/Folder/f" + std::to_string(i), std::string(100000, 'a' + i % 26));
  for (bool move : {false, true}) {
    for (const std::string name : {"payload.bin", "Folder"}) {
      SCOPED_TRACE(std::string(move ? "move " : "copy ") + name);
      message->clear();
      WatchMessage();
      Run(Items({src + "/" + name}), move);
      ASSERT_TRUE(WaitFor([&] { return !message->empty(); }));
      EXPECT_EQ(*message, "There was a problem copying the following item(s):\n\n" + name +
                              "\n\nThere is no space left on the volume.");
      EXPECT_EQ(Entries(dst), 1);
      EXPECT_EQ(Read(dst + "/keep.txt"), "was here");
      EXPECT_EQ(Read(src + "/payload.bin"), payload);
      EXPECT_EQ(Entries(src + "/Folder"), 50);
      EXPECT_EQ(Read(src + "/Folder/f49"), std::string(100000, 'a' + 49 % 26));
    }
  }
  // The system tools, where they are used, fail the same way and leave nothing either.
  for (const char* operation : {"Copy", "Move"})
    for (const std::string name : {"payload.bin", "Folder"}) {
      SCOPED_TRACE(std::string(operation) + " " + name + " with the system tools");
      EXPECT_FALSE(FileCommands()->ShellCopyMove(FolderItem(src + "/" + name), FolderItem(dst), operation, ""));
      EXPECT_EQ(Entries(dst), 1);
      EXPECT_EQ(Read(src + "/payload.bin"), payload);
      EXPECT_EQ(Entries(src + "/Folder"), 50);
    }
  // The same volume mounted read-only: the message says so.
  ASSERT_EQ(::mount(nullptr, dst.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  Write(src + "/small.txt", "s");
  for (bool move : {false, true}) {
    message->clear();
    WatchMessage();
    Run(Items({src + "/small.txt"}), move);
    ASSERT_TRUE(WaitFor([&] { return !message->empty(); }));
    EXPECT_EQ(*message,
              "There was a problem copying the following item(s):\n\nsmall.txt\n\nThe volume is read-only.");
  }
  EXPECT_EQ(Read(src + "/small.txt"), "s");
  ::umount(dst.c_str());
}

// Stop, pressed while a move to another volume copies: the move ends, the partial copy
// goes and the source stays as it was.
TEST_F(CopyEngine, StopEndsAMoveToAnotherVolumeAndKeepsTheSource) {
  if (filesystest::RanInPrivateMountNamespace()) return;
  if (!filesystest::MountSmallVolume(dst, "8m")) return;
  const std::string payload(4 << 20, 'm');
  Write(src + "/movie.bin", payload);
  platform::FileOperation::SetPacingForTesting(64 << 10, 20);  // over a second for the file
  FileCommands()->DoMove(Items({src + "/movie.bin"}), FolderItem(dst));
  ASSERT_TRUE(WaitFor([&] { return PartialEntries(dst) > 0; })) << "the move never started copying";
  PressStop();
  EXPECT_EQ(*message, "These items were not moved because the move was stopped:\nmovie.bin");
  ASSERT_TRUE(WaitFor([&] { return Entries(dst) == 0; })) << "the partial copy stayed";
  EXPECT_EQ(Read(src + "/movie.bin"), payload);
  ::umount(dst.c_str());
}

TEST_F(CopyEngine, ASecondBatchIsRefusedWhileOneRuns) {
  Write(src + "/big.bin", std::string(2 << 20, 'b'));
  Write(src + "/other", "o");
  platform::FileOperation::SetPacingForTesting(64 << 10, 10);
  FileCommands()->DoCopy(Items({src + "/big.bin"}), FolderItem(dst), true);
  ASSERT_TRUE(FileCommands()->CopyEngineBusy());
  auto first = FileCommands()->CopyMover;
  FileCommands()->DoCopy(Items({src + "/other"}), FolderItem(dst), true);
  EXPECT_EQ(FileCommands()->CopyMover, first);
  EXPECT_TRUE(App()->working);
  EXPECT_FALSE(FileCommands()->MakeFileAlias(FolderItem(src + "/other"), FolderItem(dst), ""));
  ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }));
  EXPECT_EQ(fs::file_size(dst + "/big.bin"), 2u << 20);
  EXPECT_FALSE(fs::exists(dst + "/other"));
}

// A Copy or Move pressed as soon as a copy has ended is taken: the batch ends when its
// last item reports done, not only at the engine's next poll (held off here).
TEST_F(CopyEngine, TheBatchEndsWhenItsLastItemHasEnded) {
  Write(src + "/notes", "n");
  FileCommands()->DoCopy(Items({src + "/notes"}), FolderItem(dst), true);
  ASSERT_TRUE(FileCommands()->CopyEngineBusy());
  FileCommands()->CopyMover->Period = 24 * 3600 * 1000;
  EXPECT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }, 10000)) << "the batch waited for its poll";
  EXPECT_FALSE(App()->working);
  EXPECT_EQ(Read(dst + "/notes"), "n");
}

TEST_F(CopyEngine, AwkwardNamesAreCopiedMovedAliasedAndDeleted) {
  const std::vector<std::string> names = {"line\nbreak", "quote's \"q\"", "$HOME and $(x)", "-rf", "bad\xff\xfe",
                                          "<fpath>", "back\\slash *"};
  for (const auto& n : names) Write(src + "/" + n, n);
  fs::create_directories(dst + "/copies");
  fs::create_directories(dst + "/moved");
  fs::create_directories(dst + "/aliases");
  platform::Array<FolderItem> all;
  for (const auto& n : names) all.Append(FolderItem(src + "/" + n));
  FileCommands()->DoCopy(all, FolderItem(dst + "/copies"), true);
  ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }));
  for (const auto& n : names) EXPECT_EQ(Read(dst + "/copies/" + n), n) << n;

  // The shell fallback, which the engine uses for an item it could not do.
  fs::create_directories(dst + "/shell");
  for (const auto& n : names) {
    EXPECT_TRUE(FileCommands()->ShellCopyMove(FolderItem(dst + "/copies/" + n), FolderItem(dst + "/shell"), "copy", "")) << n;
    EXPECT_EQ(Read(dst + "/shell/" + n), n) << n;
    EXPECT_TRUE(FileCommands()->MakeFileAlias(FolderItem(src + "/" + n), FolderItem(dst + "/aliases"), "")) << n;
    EXPECT_EQ(fs::read_symlink(dst + "/aliases/" + n).string(), src + "/" + n) << n;
  }

  FileCommands()->DoMove(all, FolderItem(dst + "/moved"));
  ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }));
  for (const auto& n : names) {
    EXPECT_EQ(Read(dst + "/moved/" + n), n) << n;
    EXPECT_FALSE(fs::exists(src + "/" + n)) << n;
  }

  OSXFileInfo wrapper(false);
  platform::Array<FolderItem> doomed;
  for (const auto& n : names) doomed.Append(FolderItem(dst + "/shell/" + n));
  EXPECT_TRUE(FileCommands()->HardDelete(doomed, wrapper));
  for (const auto& n : names) EXPECT_FALSE(fs::exists(dst + "/shell/" + n)) << n;
  // The others were left alone.
  for (const auto& n : names) EXPECT_TRUE(fs::exists(dst + "/copies/" + n)) << n;
}

// A source this user cannot read fails in the engine, is not tried again through the
// shell, and is listed once. As root nothing is unreadable, so the test runs itself
// again as an unprivileged user.
TEST_F(CopyEngine, UnreadableSourceIsReportedOnce) {
  if (::geteuid() == 0) {
    if (std::getenv("TALLOWFEN_DROPPED_CHILD")) GTEST_SKIP() << "still root in the child";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", "/tmp");
    env.remove("QT_QPA_PLATFORM");  // the parent's screen file is in a folder only root may read
    env.insert("TALLOWFEN_DROPPED_CHILD", "1");
    child.setProcessEnvironment(env);
    child.start("/usr/bin/setpriv",
                {"--reuid=65534", "--regid=65534", "--clear-groups", QString::fromLocal8Bit(
                     fs::read_symlink("/proc/self/exe").c_str()),
                 "--gtest_filter=CopyEngine.UnreadableSourceIsReportedOnce"});
    if (!child.waitForStarted(10000)) GTEST_SKIP() << "setpriv is not available to drop root";
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string out = child.readAllStandardOutput().toStdString();
    if (out.find("[  SKIPPED ]") != std::string::npos && out.find("[  PASSED  ] 0") != std::string::npos)
      GTEST_SKIP() << out;
    EXPECT_EQ(child.exitCode(), 0) << out << child.readAllStandardError().toStdString();
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return;
  }
  // A stand-in for pkexec that notes being asked and refuses, as a user dismissing the
  // password dialog does: no shell command cures a source this user may not read, so
  // nobody is to be asked for the administrator's password.
  const std::string pkexecDir = testsupport::MakeTempDir("pkexec");
  const std::string refuse = pkexecDir + "/pkexec";
  Write(refuse, "#!/bin/sh\ntouch \"$(dirname \"$0\")/asked\"\nexit 126\n");
  fs::permissions(refuse, fs::perms::owner_all);
  platform::AdminCommand::SetLauncherForTesting(refuse);
  Write(src + "/secret", "s");
  Write(src + "/fine", "f");
  fs::permissions(src + "/secret", fs::perms::none);
  WatchMessage();
  FileCommands()->DoCopy(Items({src + "/fine", src + "/secret"}), FolderItem(dst), true);
  ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }));
  ASSERT_TRUE(WaitFor([&] { return !message->empty(); }));
  platform::AdminCommand::SetLauncherForTesting("");
  EXPECT_EQ(*message,
            "There was a problem copying the following item(s):\n\nsecret\n\n"
            "You do not have the permission this needs.");
  EXPECT_FALSE(fs::exists(pkexecDir + "/asked")) << "the shell was tried again with more rights";
  EXPECT_EQ(Read(dst + "/fine"), "f");
  EXPECT_FALSE(fs::exists(dst + "/secret"));
  EXPECT_EQ(PartialEntries(dst), 0);
}

struct FileCopyTimerTestPeer {
  static void AddError(FileCopyTimer& t, const FolderItem& item, int32_t code) { t.AddError(item, code); }
  static void ShowErrors(FileCopyTimer& t) { t.ShowErrors({}); }
};

TEST_F(CopyEngine, FailuresAreKeyedByPathAndShownByName) {
  fs::create_directories(src + "/one/Same");
  fs::create_directories(src + "/two/Same");
  // An engine with nothing to do and no destination: every fallback fails.
  FileCopyTimer engine(platform::Array<FolderItem>{}, FolderItem(), false, false);
  FileCopyTimerTestPeer::AddError(engine, FolderItem(src + "/one/Same"), 13);
  FileCopyTimerTestPeer::AddError(engine, FolderItem(src + "/two/Same"), 5);
  FileCopyTimerTestPeer::AddError(engine, FolderItem(src + "/one/Same"), 28);
  ASSERT_EQ(engine.ErrorDict.size(), 2u);
  EXPECT_EQ(engine.ErrorDict[0].code, 28);
  WatchMessage();
  FileCopyTimerTestPeer::ShowErrors(engine);
  EXPECT_EQ(*message,
            "There was a problem copying the following item(s):\n\nSame\nSame\n\n"
            "Same: There is no space left on the volume.\nSame: Input/output error.");
}

TEST_F(CopyEngine, ShellFallbackNeverMergesOrOverwrites) {
  fs::create_directories(src + "/Docs");
  Write(src + "/Docs/a", "new");
  fs::create_directories(dst + "/Docs");
  Write(dst + "/Docs/a", "old");
  EXPECT_FALSE(FileCommands()->ShellCopyMove(FolderItem(src + "/Docs"), FolderItem(dst), "Copy", ""));
  EXPECT_FALSE(FileCommands()->ShellCopyMove(FolderItem(src + "/Docs"), FolderItem(dst), "Move", ""));
  EXPECT_EQ(Read(dst + "/Docs/a"), "old");
  EXPECT_FALSE(fs::exists(dst + "/Docs/Docs"));
  EXPECT_TRUE(FileCommands()->ShellCopyMove(FolderItem(src + "/Docs"), FolderItem(dst), "copy", "Docs copy"));
  EXPECT_EQ(Read(dst + "/Docs copy/a"), "new");
  EXPECT_TRUE(FileCommands()->ShellCopyMove(FolderItem(src + "/Docs"), FolderItem(dst), "MOVE", "Docs moved"));
  EXPECT_EQ(Read(dst + "/Docs moved/a"), "new");
  EXPECT_FALSE(fs::exists(src + "/Docs"));
  EXPECT_FALSE(FileCommands()->ShellCopyMove(FolderItem(dst + "/Docs moved"), FolderItem(dst + "/Docs moved"), "Copy", "x"));
  EXPECT_FALSE(FileCommands()->ShellCopyMove(FolderItem(dst + "/Docs moved"), FolderItem(dst), "Delete", "y"));

  // Removal: missing items are skipped, an empty list is no failure.
  OSXFileInfo wrapper(false);
  EXPECT_TRUE(FileCommands()->HardDelete({}, wrapper));
  EXPECT_TRUE(FileCommands()->HardDelete(Items({dst + "/missing", dst + "/Docs copy"}), wrapper));
  EXPECT_FALSE(fs::exists(dst + "/Docs copy"));
}

TEST_F(CopyEngine, LargeItemsShowTheProgressWindowUntilTheEnd) {
  Write(src + "/big.bin", std::string(2 << 20, 'b'));
  platform::FileOperation::SetPacingForTesting(256 << 10, 150);
  auto waitOpen = [] {
    for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
      if (dynamic_cast<class wait*>(platform::Window::WindowAt(i))) return true;
    return false;
  };
  FileCommands()->DoCopy(Items({src + "/big.bin"}), FolderItem(dst), true);
  EXPECT_TRUE(WaitFor(waitOpen)) << "no progress window for 2 MB";
  ASSERT_TRUE(WaitFor([] { return !FileCommands()->CopyEngineBusy(); }));
  EXPECT_TRUE(WaitFor([&] { return !waitOpen(); }));
  EXPECT_EQ(fs::file_size(dst + "/big.bin"), 2u << 20);
}
