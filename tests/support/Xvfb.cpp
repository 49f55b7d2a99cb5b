#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testsupport {

Xvfb::~Xvfb() {
  if (!proc_) return;
  proc_->terminate();
  proc_->waitForFinished(3000);
}

bool Xvfb::Start() {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return false;
  proc_ = std::make_unique<QProcess>();
  proc_->start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
  if (!proc_->waitForStarted(3000)) return false;
  QByteArray out;
  for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
    proc_->waitForReadyRead(100);
    out += proc_->readAllStandardOutput();
    if (proc_->state() != QProcess::Running) return false;
  }
  bool ok = false;
  int n = out.trimmed().toInt(&ok);
  if (!ok) return false;
  display_ = ":" + std::to_string(n);
  return true;
}

std::unique_ptr<QProcess> Xvfb::StartChild(const std::string& disabledTest, const QStringList& extraEnv,
                                           bool forwardOutput) const {
  auto child = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display_));
  env.insert("QT_QPA_PLATFORM", "xcb");
  // The child's test environment would otherwise choose the offscreen platform.
  env.insert("TALLOWFEN_TEST_QPA_PLATFORM", "xcb");
  for (const QString& kv : extraEnv) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
  child->setProcessEnvironment(env);
  child->setProcessChannelMode(forwardOutput ? QProcess::ForwardedChannels : QProcess::ForwardedErrorChannel);
  child->start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", QString::fromStdString("--gtest_filter=" + disabledTest)});
  return child;
}

int Xvfb::Xdotool(const QStringList& args) const {
  QProcess xdotool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display_));
  xdotool.setProcessEnvironment(env);
  xdotool.start("xdotool", args);
  if (!xdotool.waitForFinished(5000)) return -1;
  return xdotool.exitCode();
}

bool HaveXdotool() { return !QStandardPaths::findExecutable("xdotool").isEmpty(); }

bool WaitForLine(QProcess& p, QByteArray& seen, const QByteArray& line, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (seen.contains(line)) return true;
    p.waitForReadyRead(50);
    seen += p.readAllStandardOutput();
    if (p.state() != QProcess::Running) break;
  }
  seen += p.readAllStandardOutput();
  return seen.contains(line);
}

}  // namespace testsupport
