#pragma once
// A private X server for tests that need X11 (the global hot key, keys held): Xvfb on a
// display it picks itself (-displayfd), so parallel tests never meet, and a child process
// of the running test executable that runs one DISABLED_ test on the xcb platform there.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

class Xvfb {
 public:
  ~Xvfb();
  // Whether Xvfb is installed. Where it is, a test that cannot get its server fails: X11
  // coverage is never lost in silence (use TALLOWFEN_START_XVFB).
  static bool Installed();
  // Starts the server and checks that a client can connect to it; when that fails, tries
  // once more with a new server. False when Xvfb is missing or no server could be reached.
  bool Start();
  // ":N"
  const std::string& Display() const { return display_; }
  // The server's process id, for tests that end the server under a client; 0 when none runs.
  int64_t Pid() const { return proc_ ? proc_->processId() : 0; }
  // Sends `signal` to the server while it is still a child of ours; whether it was sent.
  bool Signal(int signal) const;

  // Starts this test executable again on the server, running only `disabledTest`
  // ("Suite.DISABLED_Name"), with `extraEnv` added ("NAME=value" entries).
  std::unique_ptr<QProcess> StartChild(const std::string& disabledTest, const QStringList& extraEnv = {},
                                       bool forwardOutput = false) const;
  // Runs xdotool with `args` against the server; its exit status.
  int Xdotool(const QStringList& args) const;
  // Whether a client of the server holds a grab of X key `keycode` with the X modifier
  // mask `mods`, as a desktop's key daemon does for a shortcut that works.
  bool KeyGrabbed(uint8_t keycode, uint16_t mods) const;

 private:
  bool StartOnce();
  void Stop();

  std::string display_;
  std::unique_ptr<QProcess> proc_;
};

// In a test body: skips when Xvfb is not installed, fails when it is but its server
// could not be reached.
#define TALLOWFEN_START_XVFB(x)                                                        \
  do {                                                                                 \
    if (!::testsupport::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";   \
    if (!(x).Start()) FAIL() << "Xvfb is installed, but its server could not be reached"; \
  } while (0)

// Whether a client of the X server on `display` holds a grab of X key `keycode` with the X
// modifier mask `mods`.
bool KeyGrabbedOn(const std::string& display, uint8_t keycode, uint16_t mods);

// Whether xdotool is installed.
bool HaveXdotool();
// Reads the child's standard output into `seen` until it holds `line`; false when the
// child ends or `ms` pass first. Keep one `seen` per child, so that a line that came in
// with an earlier one is still found.
bool WaitForLine(QProcess& p, QByteArray& seen, const QByteArray& line, int ms);

}  // namespace testsupport
