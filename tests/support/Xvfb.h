#pragma once
// A private X server for tests that need X11 (the global hot key, keys held): Xvfb on a
// display it picks itself (-displayfd), so parallel tests never meet, and a child process
// of the running test executable that runs one DISABLED_ test on the xcb platform there.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace testsupport {

class Xvfb {
 public:
  ~Xvfb();
  // False when Xvfb is missing or would not start; tests then skip.
  bool Start();
  // ":N"
  const std::string& Display() const { return display_; }

  // Starts this test executable again on the server, running only `disabledTest`
  // ("Suite.DISABLED_Name"), with `extraEnv` added ("NAME=value" entries).
  std::unique_ptr<QProcess> StartChild(const std::string& disabledTest, const QStringList& extraEnv = {},
                                       bool forwardOutput = false) const;
  // Runs xdotool with `args` against the server; its exit status.
  int Xdotool(const QStringList& args) const;

 private:
  std::string display_;
  std::unique_ptr<QProcess> proc_;
};

// Whether xdotool is installed.
bool HaveXdotool();
// Reads the child's standard output into `seen` until it holds `line`; false when the
// child ends or `ms` pass first. Keep one `seen` per child, so that a line that came in
// with an earlier one is still found.
bool WaitForLine(QProcess& p, QByteArray& seen, const QByteArray& line, int ms);

}  // namespace testsupport
