// The expansion of a desktop entry's Exec line into the argument vectors that start it
// with files and links, from an arbitrary line. Checks more than "no crash":
//  - an argument that holds any part of a given file or link holds all of it, and no
//    other: a name is never cut up nor run together with another;
//  - every file and link given reaches the commands the same number of times, once or
//    (when the line takes none) never;
//  - no name is program text: the program's word (and what comes before it) holds none,
//    nor does the line a shell is given with -c (read as the shell reads its options),
//    and the program is one of the entry's own words;
//  - what a name holds never changes the shape of the commands: with a plain stand-in
//    in its place the commands are the same but for that argument.
// Input: the Exec line, then after a newline the entry's name; a first byte of '!' asks
// for Terminal=true.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/DesktopEntry.h"

namespace {

using Args = std::vector<std::string>;

const std::vector<std::string> kFiles = {
    "/tmp/FILE1-MARK a\"b'c;$(d)`e`\\f%f%U",
    "https://example.org/FILE2-MARK?q=a b&c=%u$(x)#%%",
    "-FILE3-MARK\nline two",
};
const std::string kStandIn = "/STAND-IN";

std::string Shown(const Args& args) {
  std::string out;
  for (const auto& a : args) out += "[" + fuzzcheck::Shown(a) + "] ";
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::string BaseName(const std::string& word) {
  const size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

bool IsShell(const std::string& word) {
  for (const char* s : {"sh", "bash", "dash", "zsh", "ksh", "mksh", "ash"})
    if (BaseName(word) == s) return true;
  return false;
}

bool IsGetoptShell(const std::string& word) {
  for (const char* s : {"fish", "csh", "tcsh"})
    if (BaseName(word) == s) return true;
  return false;
}

// The word a shell at `program` runs as its command line, or command.size(). A POSIX
// shell reads its options up to the first word that is none, "--" or "-" ending them and
// "o" or "O" taking the next word; with "c" among them the first word after them is the
// line. fish, csh and tcsh take the word after the "-c".
size_t ShellLine(const Args& command, size_t program) {
  const bool getopt = IsGetoptShell(command[program]);
  bool line = false;
  size_t i = program + 1;
  for (; i < command.size(); ++i) {
    const std::string& a = command[i];
    if (a == "--" || a == "-") {
      ++i;
      break;
    }
    if (a.size() < 2 || (a[0] != '-' && a[0] != '+')) break;
    if (a[1] == '-') continue;
    if (getopt) {
      // fish: "-c" and "-C" take code, attached or the next word; "-d", "-o", "-f", "-p" a value.
      const bool fish = BaseName(command[program]) == "fish";
      if (a[0] != '-') break;
      for (size_t k = 1; k < a.size(); ++k) {
        if (a[k] == 'c' || (fish && a[k] == 'C')) return fish && k + 1 < a.size() ? i : i + 1;
        if (fish && std::string_view("dofp").find(a[k]) != std::string_view::npos) {
          if (k + 1 == a.size()) ++i;
          break;
        }
      }
      continue;
    }
    for (char c : a.substr(1)) {
      if (c == 'c' && a[0] == '-') line = true;
      if (c == 'o' || c == 'O') ++i;
    }
  }
  return line && !getopt ? i : command.size();
}

Args Replaced(Args args, const std::string& from, const std::string& to) {
  for (auto& a : args)
    for (size_t at = a.find(from); at != std::string::npos; at = a.find(from, at + to.size()))
      a.replace(at, from.size(), to);
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (input.find("MARK") != std::string::npos || input.find("STAND-IN") != std::string::npos) return 0;
  const bool terminal = !input.empty() && input[0] == '!';
  if (terminal) input.erase(0, 1);
  const size_t newline = input.find('\n');
  const std::string exec = input.substr(0, newline);
  std::string name = newline == std::string::npos ? "App" : input.substr(newline + 1);
  name = name.substr(0, name.find('\n'));
  const auto entry = platform::DesktopEntry::Parse("[Desktop Entry]\nType=Application\nName=" + name +
                                                       "\nIcon=icon\nTerminal=" + (terminal ? "true" : "false") +
                                                       "\nExec=" + exec + "\n",
                                                   "/fuzz/entry.desktop");
  if (!entry) return 0;
  Args words;
  if (!platform::DesktopEntry::SplitExec(entry->Exec(), words)) return 0;
  // The marks must be the names' alone, also where quotes and escapes put them together.
  for (const std::string& own : words)
    if (own.find("MARK") != std::string::npos || own.find("STAND-IN") != std::string::npos) return 0;
  for (const std::string& own : entry->Command({"/x"}))
    if (own.find("MARK") != std::string::npos || own.find("STAND-IN") != std::string::npos) return 0;

  const std::vector<Args> commands = entry->Commands(kFiles);
  std::vector<size_t> seen(kFiles.size(), 0);
  for (const Args& command : commands) {
    FUZZ_CHECK(!command.empty(), "an empty command");
    for (const std::string& arg : command) {
      if (arg.find("MARK") == std::string::npos) continue;
      FUZZ_CHECK(Count(arg, "MARK") == 1, "two names in one argument: " + Shown(command));
      size_t which = 0;
      while (which < kFiles.size() && arg.find("FILE" + std::to_string(which + 1) + "-MARK") == std::string::npos)
        ++which;
      FUZZ_CHECK(which < kFiles.size() && arg.find(kFiles[which]) != std::string::npos,
                 "a name was cut up: " + Shown(command));
      ++seen[which];
    }

    // The program, after the terminal and env with its settings.
    size_t program = terminal ? 2 : 0;
    FUZZ_CHECK(!terminal || (command.size() > 2 && command[0] == "x-terminal-emulator" && command[1] == "-e"),
               "no terminal in front: " + Shown(command));
    if (program < command.size() && BaseName(command[program]) == "env")
      for (++program; program < command.size() && (command[program].find('=') != std::string::npos ||
                                                    (!command[program].empty() && command[program][0] == '-'));)
        ++program;
    for (size_t i = 0; i <= program && i < command.size(); ++i)
      FUZZ_CHECK(command[i].find("MARK") == std::string::npos, "a name became the program: " + Shown(command));
    const size_t first = terminal ? 2 : 0;
    const std::string& own = command[first];
    bool ownWord = own == entry->Name() || own == "--icon" || own == entry->Path();
    for (const std::string& w : words) ownWord = ownWord || w == own || w.find('%') != std::string::npos;
    FUZZ_CHECK(ownWord, "the program is none of the entry's words: " + Shown(command));
    if (program < command.size() && (IsShell(command[program]) || IsGetoptShell(command[program]))) {
      const size_t line = ShellLine(command, program);
      FUZZ_CHECK(line >= command.size() || command[line].find("MARK") == std::string::npos,
                 "a name in a shell's line: " + Shown(command));
    }
  }
  for (size_t i = 1; i < seen.size(); ++i)
    FUZZ_CHECK(seen[i] == seen[0] && seen[i] <= 1, "names given different numbers of times: " +
                                                        std::to_string(seen[0]) + " " + std::to_string(seen[1]) + " " +
                                                        std::to_string(seen[2]) + " in " +
                                                        (commands.empty() ? "" : Shown(commands[0])));

  // The shape does not depend on what a name holds.
  const Args plain = entry->Command({kStandIn});
  for (const std::string& file : kFiles) {
    const Args real = entry->Command({file});
    FUZZ_CHECK(real == Replaced(plain, kStandIn, file), Shown(plain) + "then " + Shown(real));
  }
  return 0;
}
