#include "platform/detail/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace platform::detail {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_writeFd = -1;
volatile sig_atomic_t g_arrived = 0;
struct sigaction g_previous[3];

void OnQuitSignal(int sig) {
  int saved = errno;
  g_arrived = 1;
  unsigned char byte = static_cast<unsigned char>(sig);
  if (g_writeFd >= 0) (void)!::write(g_writeFd, &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  if (g_writeFd >= 0) return;  // another watch is active
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  g_writeFd = fds[1];
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

QuitSignals::~QuitSignals() {
  if (readFd_ < 0) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  notifier_.reset();
  int writeFd = g_writeFd;
  g_writeFd = -1;
  ::close(writeFd);
  ::close(readFd_);
}

bool QuitSignals::Arrived() { return g_arrived != 0; }

void QuitSignals::Drain() {
  unsigned char buf[64];
  bool any = false;
  while (::read(readFd_, buf, sizeof buf) > 0) any = true;
  if (any && onSignal_) onSignal_();
}

}  // namespace platform::detail
