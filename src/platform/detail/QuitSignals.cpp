#include "platform/detail/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/ProcessList.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <vector>

namespace platform::detail {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_writeFd = -1;
volatile sig_atomic_t g_arrived = 0;
struct sigaction g_previous[3];

// As much of the sender's command line as a line about it needs.
constexpr size_t kCommandCap = 240;

// The first quit signal's sender, written once by the handler that took it.
struct Sender {
  std::atomic<int> state{0};  // 0 nothing yet, 1 being written, 2 complete
  int signal = 0;
  int code = 0;
  pid_t pid = 0;
  uid_t uid = 0;
  char command[kCommandCap];
  size_t commandLength = 0;
  bool commandCut = false;
};
Sender g_sender;
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

// Writes the decimal digits of `n` at `out`; where they end.
char* PutDigits(char* out, unsigned long n) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Reads /proc/<pid>/cmdline into the record, with async-signal-safe calls only: a regular
// file, opened without waiting, read up to the cap.
void ReadCommand(pid_t pid) {
  char path[48] = "/proc/";
  char* end = PutDigits(path + 6, static_cast<unsigned long>(pid));
  const char tail[] = "/cmdline";
  for (size_t i = 0; i < sizeof tail; ++i) *end++ = tail[i];
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size_t got = 0;
    while (got < kCommandCap) {
      const ssize_t n = ::read(fd, g_sender.command + got, kCommandCap - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    g_sender.commandLength = got;
    char extra;
    g_sender.commandCut = got == kCommandCap && ::read(fd, &extra, 1) == 1;
  }
  ::close(fd);
}

void NoteSender(const siginfo_t* info) {
  int nothing = 0;
  if (!info || !g_sender.state.compare_exchange_strong(nothing, 1)) return;
  g_sender.signal = info->si_signo;
  g_sender.code = info->si_code;
  // Only a signal that a process sent names its process and user.
  if (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) {
    g_sender.pid = info->si_pid;
    g_sender.uid = info->si_uid;
    if (g_sender.pid > 0) ReadCommand(g_sender.pid);
  }
  g_sender.state.store(2, std::memory_order_release);
}

void OnQuitSignal(int sig, siginfo_t* info, void*) {
  int saved = errno;
  g_arrived = 1;
  NoteSender(info);
  unsigned char byte = static_cast<unsigned char>(sig);
  if (g_writeFd >= 0) (void)!::write(g_writeFd, &byte, 1);
  errno = saved;
}

std::string SignalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(sig);
  }
}

// Which signal came and from whom, as a line.
std::string SenderLine() {
  if (g_sender.state.load(std::memory_order_acquire) != 2) return "Quitting on a quit signal.";
  std::string line = "Quitting on " + SignalName(g_sender.signal);
  if (g_sender.pid > 0) {
    std::string command = QuitSignals::CommandText(std::string(g_sender.command, g_sender.commandLength));
    if (g_sender.commandCut) command += "...";
    line += " from process " + std::to_string(g_sender.pid) + " (" +
            (command.empty() ? std::string("its command line could not be read") : command) + "), user " +
            std::to_string(g_sender.uid);
  } else if (g_sender.code == SI_KERNEL) {
    // The kernel sends SIGHUP to a process group when its terminal hangs up, and when the
    // group is orphaned while one of its processes is stopped.
    line += " from the kernel";
  } else {
    line += " (sent with code " + std::to_string(g_sender.code) + ")";
  }
  return line + ".";
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(const std::string&)> onSignal) : onSignal_(std::move(onSignal)) {
  if (g_writeFd >= 0) return;  // another watch is active
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // A watch tells of the first signal that comes while it is on.
  g_sender.state.store(0);
  readFd_ = fds[0];
  g_writeFd = fds[1];
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });
  struct sigaction action {};
  action.sa_sigaction = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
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

std::string QuitSignals::CommandText(const std::string& cmdline) {
  const std::vector<std::string> arguments = ProcessList::ArgumentsOf(cmdline);
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    for (const char c : arguments[i]) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  }
  return text;
}

void QuitSignals::Drain() {
  unsigned char buf[64];
  bool any = false;
  while (::read(readFd_, buf, sizeof buf) > 0) any = true;
  if (!any || !onSignal_) return;
  const bool first = !told_;
  told_ = true;
  onSignal_(first ? SenderLine() : std::string());
}

}  // namespace platform::detail
