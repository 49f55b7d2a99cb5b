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

#include "support/MountNamespace.h"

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

// In the parent: runs the current test again in a private mount namespace and answers
// true (the body returns at once); in that child, false, and the body goes on.
inline bool RanInPrivateMountNamespace() {
  if (testsupport::InPrivateMountNamespace()) return false;
  testsupport::RerunInPrivateMountNamespace();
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
