#pragma once
// Small helpers shared by the file-service tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace filesystest {

// Once a message box comes up, keeps its text in `*text` and closes it. Returns the
// polling timer, which stops itself; the test deletes it after the call that shows the box.
inline std::unique_ptr<QTimer> CaptureNextMessage(std::shared_ptr<std::string> text) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(10);
  QTimer* raw = timer.get();
  QObject::connect(raw, &QTimer::timeout, [text, raw] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *text = box->text().toStdString();
      raw->stop();
      box->accept();
    }
  });
  timer->start();
  return timer;
}

// Marks the running test as skipped (GTEST_SKIP returns from the function it is in).
inline void SkipTest(const std::string& why) { GTEST_SKIP() << why; }

// Tests that need a small volume of their own run again in a mount namespace of their
// own (through unshare; as an ordinary user inside a user namespace of its own), where
// they may mount a tmpfs. In the parent this runs the test `fullName` ("Suite.Name") so,
// reports its outcome and answers true: the parent's test is then over. In the child it
// answers false and the test goes on.
inline bool RanInPrivateMountNamespace(const std::string& fullName) {
  if (std::getenv("TALLOWFEN_PRIVATE_MOUNT_CHILD")) return false;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TALLOWFEN_PRIVATE_MOUNT_CHILD", "1");
  child.setProcessEnvironment(env);
  QStringList args;
  if (::geteuid() != 0) args << "-U" << "-r";
  args << "-m" << "--propagation" << "private"
       << QString::fromLocal8Bit(std::filesystem::read_symlink("/proc/self/exe").c_str())
       << QString::fromStdString("--gtest_filter=" + fullName);
  child.start("unshare", args);
  if (!child.waitForStarted(10000)) {
    SkipTest("unshare cannot be run here");
    return true;
  }
  EXPECT_TRUE(child.waitForFinished(120000));
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  if (child.exitCode() != 0 && out.find("[ RUN      ]") == std::string::npos) {
    SkipTest("no private mount namespace here: " + err);
    return true;
  }
  if (out.find("[  SKIPPED ]") != std::string::npos) {
    SkipTest(out);
    return true;
  }
  EXPECT_EQ(child.exitCode(), 0) << out << err;
  return true;
}

// In the child of RanInPrivateMountNamespace: mounts a tmpfs of `size` ("1m") on the
// folder `at`; false (and the test skipped) when none can be had.
inline bool MountSmallVolume(const std::string& at, const std::string& size) {
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0777").c_str()) == 0) return true;
  SkipTest(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
  return false;
}

}  // namespace filesystest
