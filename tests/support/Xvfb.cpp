/*
 * Runs a private X server as a child process and lets tests act on it. Start launches the server
 * through StartOnce, takes the display number from its output and accepts it only once Reachable
 * has had a reply. StartChild and Xdotool pass that display on in the environment, and KeyGrabbed
 * asks over a connection of its own, so all three need a successful Start first. Stop clears both
 * process and display, which lets a second attempt begin afresh.
 */
#include "support/Xvfb.h"

#include "support/Programs.h"
#include "support/Timing.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>

namespace testsupport {

namespace {

// Whether a client can open a connection to the display and talk to the server.
bool Reachable(const std::string& display) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screen);
  const bool ok = c && xcb_connection_has_error(c) == 0 && xcb_get_setup(c) != nullptr;
  if (ok) {
    // One round trip: the server answers, not just accepts.
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool answered = reply != nullptr;
    free(reply);
    xcb_disconnect(c);
    return answered;
  }
  // xcb hands back a connection object even when connecting failed, and that object still has to
  // be released.
  if (c) xcb_disconnect(c);
  return false;
}

}  // namespace

Xvfb::~Xvfb() { Stop(); }

void Xvfb::Stop() {
  // With no process this does nothing, so the destructor may call it after a failed Start has
  // already cleaned up.
  if (!proc_) return;
  proc_->terminate();
  // The server gets three seconds to end by itself before it is killed; the second wait reaps the
  // killed process before the QProcess is destroyed.
  if (!proc_->waitForFinished(3000)) {
    proc_->kill();
    proc_->waitForFinished(3000);
  }
  proc_.reset();
  display_.clear();
}

bool Xvfb::Signal(int signal) const { return proc_ && SignalProcess(*proc_, signal); }

bool Xvfb::Installed() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }

bool Xvfb::Start() {
  if (!Installed()) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (StartOnce() && Reachable(display_)) return true;
    // StartOnce leaves its process in proc_ when it fails, so it is ended here, after the last
    // attempt as well.
    Stop();
  }
  return false;
}

bool Xvfb::StartOnce() {
  proc_ = std::make_unique<QProcess>();
  EndWithThisProcess(*proc_);
  // -noreset: the server would otherwise start over each time its last client leaves
  // (the connection check here is one), refusing connections meanwhile.
  proc_->start("Xvfb", {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
  if (!proc_->waitForStarted(3000)) return false;
  QByteArray out;
  // Reads until the newline, since the number may come in pieces: "9" and then "9\n" must give 99,
  // not 9. At factor 1 this is at most 100 waits of 100 ms, about ten seconds.
  for (int i = 0; i < Scaled(100) && !out.contains('\n'); ++i) {
    proc_->waitForReadyRead(100);
    out += proc_->readAllStandardOutput();
    if (proc_->state() != QProcess::Running) return false;
  }
  bool ok = false;
  // Output that is still empty after all the waits fails to convert and ends as a failed start;
  // "99\n" becomes ":99".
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
  // Splits at the first '=' only, so "A=b=c" sets A to "b=c". Coming last, these entries can also
  // override the values set above.
  for (const QString& kv : extraEnv) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
  child->setProcessEnvironment(env);
  // Without forwarding, standard output stays readable for WaitForLine while errors still reach
  // the test's own output; with it, there is nothing left to read from the child.
  child->setProcessChannelMode(forwardOutput ? QProcess::ForwardedChannels : QProcess::ForwardedErrorChannel);
  // The filter alone would not run a DISABLED_ test, hence the first flag. The call does not wait
  // for the child to start; the caller owns it and follows its progress.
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
  // -1 stands for an xdotool that did not start or did not finish within five seconds.
  if (!xdotool.waitForFinished(5000)) return -1;
  return xdotool.exitCode();
}

bool Xvfb::KeyGrabbed(uint8_t keycode, uint16_t mods) const { return KeyGrabbedOn(display_, keycode, mods); }

bool KeyGrabbedOn(const std::string& display, uint8_t keycode, uint16_t mods) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  // A display that cannot be reached gives the same false as a key that nobody holds.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // The server refuses a second grab of the same key and modifiers: the refusal is the
  // answer. A grab we got is let go at once.
  xcb_generic_error_t* err = xcb_request_check(
      c, xcb_grab_key_checked(c, 1, root, mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  const bool got = !err;
  // Only an access error means that another client has the key; other errors, such as one for a
  // bad keycode, do not count as held.
  const bool held = err && err->error_code == XCB_ACCESS;
  free(err);
  if (got) xcb_ungrab_key(c, keycode, root, mods);
  xcb_disconnect(c);
  return held;
}

bool HaveXdotool() { return !QStandardPaths::findExecutable("xdotool").isEmpty(); }

bool WaitForLine(QProcess& p, QByteArray& seen, const QByteArray& line, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    // Looked at before waiting, so a line that arrived with an earlier read is found at once, even
    // from a child that has since ended.
    if (seen.contains(line)) return true;
    p.waitForReadyRead(50);
    seen += p.readAllStandardOutput();
    if (p.state() != QProcess::Running) break;
  }
  // Picks up what the child wrote just before it ended or before the last round ran out.
  seen += p.readAllStandardOutput();
  return seen.contains(line);
}

}  // namespace testsupport
