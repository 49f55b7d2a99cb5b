/*
 * Starts a program with three pipes, feeds its input and gathers both outputs until they close,
 * then reaps it and works out the exit code. Execute gives each run a thread of its own, where
 * RunProgram calls Spawn and then a Collector, while the calling thread waits. The Collector alone
 * enforces the time-out, both while pumping the pipes and while reaping. Results are copied into
 * the Shell after the thread has been joined.
 */
#include "platform/Shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/Exceptions.h"
#include "platform/detail/GuiWait.h"

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one file descriptor; -1 means none. A move leaves -1 behind, so that a descriptor is closed
// once and by its last owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      Close();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct PipePair {
  Fd read;
  Fd write;
};

PipePair MakePipe() {
  int fds[2];
  // Close-on-exec keeps the pipe ends themselves out of the started program; the copies made by
  // dup2 do not carry the flag. If the program inherited the write end of its own input, it would
  // never see that input end.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw ShellNotAvailableException(std::string("pipe: ") + std::strerror(errno));
  return {Fd(fds[0]), Fd(fds[1])};
}

// Our environment with the overrides put on top, as "NAME=value" texts.
std::vector<std::string> BuildEnvironment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    // An overridden name is left out here and added below, so it does not appear twice: with PATH
    // overridden, the inherited "PATH=/bin" is dropped.
    if (!overrides.count(name)) env.push_back(std::move(entry));
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

// The result points into `texts`, which must stay alive and unchanged until the spawn call has
// returned. The closing null is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The child starts with the default handling of the signals we catch or ignore, no signal
// blocked, and a process group of its own.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
    // The spawning thread has SIGPIPE blocked, and a child inherits the mask unless it is set
    // here.
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    // Group 0 means a new group whose number is the child's own pid; KillGroup relies on that.
    posix_spawnattr_setpgroup(&attr_, 0);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  void Dup(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
  void Chdir(const std::string& dir) { posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str()); }
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

struct Running {
  pid_t pid = -1;
  Fd input;
  Fd output;
  Fd error;
};

Running Spawn(const Shell& shell, const std::string& program, const std::vector<std::string>& args) {
  PipePair in = MakePipe(), out = MakePipe(), err = MakePipe();
  FileActions actions;
  actions.Dup(in.read.Get(), 0);
  actions.Dup(out.write.Get(), 1);
  actions.Dup(err.write.Get(), 2);
  if (!shell.WorkingDirectory.empty()) actions.Chdir(shell.WorkingDirectory);
  SpawnAttributes attributes;
  std::vector<std::string> argTexts{program};
  argTexts.insert(argTexts.end(), args.begin(), args.end());
  auto argv = Pointers(argTexts);
  auto envTexts = BuildEnvironment(shell.Environment);
  auto envp = Pointers(envTexts);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, program.c_str(), actions.Get(), attributes.Get(), argv.data(), envp.data());
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) throw ShellNotAvailableException("cannot start " + program + ": " + std::strerror(rc), rc);
  Running r;
  r.pid = pid;
  // Only our ends move out. The child's ends close with the pairs on return; if we kept a write
  // end open, reading the output would never reach its end.
  r.input = std::move(in.write);
  r.output = std::move(out.read);
  r.error = std::move(err.read);
  ::fcntl(r.input.Get(), F_SETFL, O_NONBLOCK);
  return r;
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Makes one read per call. Zero bytes mean that every writer has closed the pipe, so it is closed
// here too, which is what ends PumpPipes. An interrupted or empty read leaves it open for the next
// round.
void ReadInto(Fd& fd, std::string& text) {
  char buf[65536];
  ssize_t n = ::read(fd.Get(), buf, sizeof buf);
  if (n > 0) text.append(buf, static_cast<size_t>(n));
  else if (n == 0 || (errno != EINTR && errno != EAGAIN)) fd.Close();
}

// The descriptor is non-blocking, so a full pipe gives a short write or EAGAIN, and `written`
// remembers where to go on. Closing after the last byte tells the program that its input has
// ended.
void WriteFrom(Fd& fd, const std::string& text, size_t& written) {
  ssize_t n = ::write(fd.Get(), text.data() + written, text.size() - written);
  if (n > 0) written += static_cast<size_t>(n);
  else if (errno != EINTR && errno != EAGAIN) fd.Close();  // the program closed its input
  if (written >= text.size()) fd.Close();
}

struct Outcome {
  std::string output, error;
  int32_t code = 0;
};

class Collector {
 public:
  Collector(Running& child, const std::string& input, int32_t timeoutMs)
      : child_(child), input_(input), limited_(timeoutMs > 0),
        deadline_(Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0)) {}

  Outcome Run() {
    if (input_.empty()) child_.input.Close();
    PumpPipes();
    return {std::move(output_), std::move(error_), Reap()};
  }

 private:
  void PumpPipes() {
    // Input and outputs are served in one loop because a program blocked on a full output pipe
    // stops reading its input; sending all the input first could then hang both sides. Unsent
    // input alone does not keep the loop going.
    while (child_.output.Open() || child_.error.Open()) {
      if (limited_ && !timedOut_ && Clock::now() >= deadline_) KillGroup();
      if (timedOut_ && Clock::now() >= graceEnd_) return;  // something outside the group holds the pipes
      pollfd fds[3];
      nfds_t n = 0;
      Fd* owners[3];
      AddPoll(child_.input, POLLOUT, fds, owners, n);
      AddPoll(child_.output, POLLIN, fds, owners, n);
      AddPoll(child_.error, POLLIN, fds, owners, n);
      // Sleeps no longer than the next limit: with a time-out of 60000 and 1500 ms gone, at most
      // 58500 ms. Without a limit, -1 waits until a pipe is ready.
      int wait = timedOut_ ? RemainingMs(graceEnd_) : (limited_ ? RemainingMs(deadline_) : -1);
      if (::poll(fds, n, wait) < 0 && errno != EINTR) return;
      for (nfds_t i = 0; i < n; ++i) Serve(fds[i], *owners[i]);
    }
  }

  static void AddPoll(Fd& fd, short events, pollfd* fds, Fd** owners, nfds_t& n) {
    // Closed pipes are left out, so fds and owners fill up together and entry i of both means the
    // same pipe.
    if (!fd.Open()) return;
    fds[n] = {fd.Get(), events, 0};
    owners[n++] = &fd;
  }

  void Serve(const pollfd& p, Fd& fd) {
    // revents can report a hang-up or error that was not asked for; the read or write that follows
    // then finds it and closes the pipe.
    if (!p.revents) return;
    if (&fd == &child_.input) WriteFrom(fd, input_, written_);
    else ReadInto(fd, &fd == &child_.output ? output_ : error_);
  }

  // The negative pid addresses the whole process group. Setting timedOut_ makes this happen once
  // and starts the one second in which the pipes may still drain.
  void KillGroup() {
    ::kill(-child_.pid, SIGKILL);
    timedOut_ = true;
    graceEnd_ = Clock::now() + std::chrono::seconds(1);
  }

  int32_t Reap() {
    // A program may close its outputs and still be waiting for the end of its input.
    child_.input.Close();
    int status = 0;
    for (;;) {
      // Asks without blocking, every 5 ms, because a program that has closed its outputs can run
      // on and must still meet the deadline.
      pid_t r = ::waitpid(child_.pid, &status, WNOHANG);
      if (r == child_.pid) break;
      if (r < 0 && errno != EINTR) return -1;
      if (limited_ && !timedOut_ && Clock::now() >= deadline_) KillGroup();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Tested before the status, which would otherwise show the SIGKILL as -9. Without a time-out,
    // exit status 3 gives 3 and an end by SIGTERM gives -15.
    if (timedOut_) return Shell::TimedOutCode;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
  }

  Running& child_;
  const std::string& input_;
  bool limited_;
  Clock::time_point deadline_;
  Clock::time_point graceEnd_{};
  bool timedOut_ = false;
  size_t written_ = 0;
  std::string output_, error_;
};

Outcome RunProgram(const Shell& shell, const std::string& program, const std::vector<std::string>& args) {
  // A program that stops reading its input must not end us with SIGPIPE; this thread is
  // ours alone, so the signal stays blocked for it.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  Running child = Spawn(shell, program, args);
  return Collector(child, shell.Input, shell.TimeOut).Run();
}

}  // namespace

void Shell::Execute(const std::string& program, const std::vector<std::string>& args) {
  Outcome outcome;
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  // The thread uses this function's locals by reference, so it must be joined before they go. An
  // exception may not leave a thread function, hence it is carried over in `failure`; when it is
  // rethrown, Result, ErrorOutput and ErrorCode keep their earlier values.
  std::thread runner([&] {
    try {
      outcome = RunProgram(*this, program, args);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    detail::WakeGui();
  });
  // WaitOnGui returns once `done` is set, so the join after it is short. On another thread the
  // join itself is the wait.
  if (detail::HaveApplication() && detail::OnGuiThread()) detail::WaitOnGui([&] { return done.load(); });
  runner.join();
  if (failure) std::rethrow_exception(failure);
  Result = std::move(outcome.output);
  ErrorOutput = std::move(outcome.error);
  ErrorCode = outcome.code;
}

}  // namespace platform
