// What the launcher counts as a running program, from outside input: a desktop entry's
// Exec line (any installed entry) and a process's executable and argument vector (any
// program of the user's). Checks more than "no crash": every program named is an
// absolute, canonical path of something that exists, so the two sides compare by one
// rule; and the same input gives the same answer twice.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "launcher/actions/RunningPrograms.h"

namespace {

// The entry's file, in a folder of this run's own that goes when the run ends.
const std::string& EntryPath() {
  static const std::string path = fuzzcheck::RunFolder() + "/entry.desktop";
  return path;
}

void CheckProgram(const std::string& program, const std::string& input) {
  FUZZ_CHECK(!program.empty() && program[0] == '/', "not an absolute path: " + fuzzcheck::Shown(program));
  FUZZ_CHECK(RunningPrograms::Canonical(program) == program,
             "not canonical: " + fuzzcheck::Shown(program) + " from " + fuzzcheck::Shown(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string exec = input.substr(0, newline);

  {
    std::ofstream out(EntryPath(), std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=Fuzz\nExec=" << exec << "\n";
  }
  const std::string program = RunningPrograms::ProgramOfFile(EntryPath());
  if (!program.empty()) CheckProgram(program, exec);
  FUZZ_CHECK(RunningPrograms::ProgramOfFile(EntryPath()) == program, "two answers for " + fuzzcheck::Shown(exec));

  // The rest: an executable, then the argument vector, NUL-separated.
  if (newline == std::string::npos) return 0;
  platform::ProcessInfo process;
  process.Pid = static_cast<int32_t>(::getpid());
  std::vector<std::string> parts;
  size_t from = newline + 1;
  for (;;) {
    const size_t at = input.find('\0', from);
    parts.push_back(input.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  process.Executable = parts[0];
  process.CommandLine.assign(parts.begin() + 1, parts.end());
  const std::vector<std::string> programs = RunningPrograms::ProgramsOf(process);
  for (const std::string& p : programs) CheckProgram(p, input);
  FUZZ_CHECK(RunningPrograms::ProgramsOf(process) == programs, "two answers for " + fuzzcheck::Shown(input));
  return 0;
}
