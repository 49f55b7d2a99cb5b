// The /proc/<pid> files of any process of the machine, other users' included: their
// status, exe link, comm and argument vector, as bytes the process itself partly chose.
// Checks more than "no crash": the user id agrees with a strict reading of the status
// (a number that does not fit is nobody, never a wrapped-round user), the argument
// vector joins back to the cmdline it came from, and the executable is its link less the
// kernel's " (deleted)" mark. Of /proc/loadavg (and of /proc/sys/kernel/pid_max) the watch
// takes the number at the end: decimal digits after a blank or at the start, a last
// newline aside, no larger than the largest id. A quit signal's sender is named by its
// argument vector on one line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/ProcessList.h"
#include "platform/detail/QuitSignals.h"

namespace {

// The first "Uid:" line's first field: decimal digits only, at most 4294967294 (-1 is no
// user).
uint32_t ReferenceUid(const std::string& status) {
  size_t at = 0;
  for (;;) {
    if (status.compare(at, 4, "Uid:") == 0) break;
    at = status.find('\n', at);
    if (at == std::string::npos) return UINT32_MAX;
    ++at;
  }
  at += 4;
  while (at < status.size() && (status[at] == ' ' || status[at] == '\t')) ++at;
  uint64_t value = 0;
  size_t digits = 0;
  for (; at < status.size() && status[at] >= '0' && status[at] <= '9'; ++at, ++digits) {
    value = value * 10 + static_cast<uint64_t>(status[at] - '0');
    if (value >= UINT32_MAX) return UINT32_MAX;
  }
  if (digits == 0) return UINT32_MAX;
  if (at < status.size() && status[at] != ' ' && status[at] != '\t' && status[at] != '\n') return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

// The last word of a text, a last newline aside, when it is all digits and fits an id.
int32_t ReferenceLastNumber(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t blank = text.find_last_of(" \t\n");
  const std::string word = blank == std::string::npos ? text : text.substr(blank + 1);
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return -1;
  const size_t digits = word.find_first_not_of('0');
  if (digits != std::string::npos && word.size() - digits > 10) return -1;
  const long long value = std::stoll(word);
  return value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string whole(reinterpret_cast<const char*>(data), size);
  const int32_t last = platform::ProcessList::LastNumberOf(whole);
  FUZZ_CHECK(last == ReferenceLastNumber(whole),
             "last number " + std::to_string(last) + ", strictly " + std::to_string(ReferenceLastNumber(whole)) + " of " +
                 fuzzcheck::Shown(whole));

  FuzzedDataProvider in(data, size);
  const std::string status = in.ConsumeRandomLengthString(4096);
  const std::string exe = in.ConsumeRandomLengthString(4096);
  const std::string comm = in.ConsumeRandomLengthString(64);
  const std::string cmdline = in.ConsumeRemainingBytesAsString();

  const platform::ProcessInfo p = platform::ProcessList::FromProcFiles(42, status, exe, comm, cmdline);
  if (status.empty()) {
    FUZZ_CHECK(p.Pid == 0, "a process without a status");
    return 0;
  }
  FUZZ_CHECK(p.Pid == 42, "pid lost");
  FUZZ_CHECK(p.Uid == ReferenceUid(status),
             "uid " + std::to_string(p.Uid) + ", strictly " + std::to_string(ReferenceUid(status)) + " of " +
                 fuzzcheck::Shown(status));

  std::string joined;
  for (const std::string& a : p.CommandLine) joined += a + '\0';
  const std::string expected = cmdline.empty() || cmdline.back() == '\0' ? cmdline : cmdline + '\0';
  FUZZ_CHECK(joined == expected, "arguments do not join back to " + fuzzcheck::Shown(cmdline));

  const std::string deleted = " (deleted)";
  const bool marked = exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0;
  FUZZ_CHECK(p.Executable == (marked ? exe.substr(0, exe.size() - deleted.size()) : exe),
             "executable " + fuzzcheck::Shown(p.Executable) + " of " + fuzzcheck::Shown(exe));
  FUZZ_CHECK(p.Name + (comm.empty() || comm.back() != '\n' ? "" : "\n") == comm, "name of " + fuzzcheck::Shown(comm));

  // A quit signal's sender is named by its cmdline on one printed line: nothing in it
  // breaks the line or prints as a control, and it is never longer than the bytes read.
  const std::string sender = platform::detail::QuitSignals::CommandText(cmdline);
  for (const char c : sender)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a control in " + fuzzcheck::Shown(sender));
  FUZZ_CHECK(sender.size() <= cmdline.size(), "the sender's line grew: " + fuzzcheck::Shown(sender));
  return 0;
}
