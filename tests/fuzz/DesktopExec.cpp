// The expansion of a desktop entry's Exec line into the argument vectors that start it
// with files and links, from an arbitrary line. Checks more than "no crash":
//  - an argument that holds any part of a given file or link holds all of it, and no
//    other: a name is never cut up nor run together with another;
//  - every file and link given reaches the commands the same number of times, once or
//    (when the line takes none) never;
//  - no name is code: not the program (nor what comes before it, but for env's options
//    and settings), not the value of an option that takes code of any program ("-c",
//    "-e", a cluster of letters ending in one of them or holding one before the name,
//    "--command", "--eval", ...), not the line a shell by any of its names is given with
//    -c (read as the shell reads its options), not a word after sg, watch, ssh or tmux;
//    and the program is one of the entry's own words;
//  - a line with a single quote outside double quotes starts nothing;
//  - what a name holds never changes the shape of the commands: with a plain stand-in
//    in its place the commands are the same but for that argument.
// Input: the Exec line, then after a newline the entry's name; a first byte of '!' asks
// for Terminal=true.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <initializer_list>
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

// The program's name without folder and version ("ksh93" is "ksh").
std::string Family(const std::string& word) {
  std::string name = BaseName(word);
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.')) name.pop_back();
  return name;
}

bool OneOf(const std::string& word, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (word == n) return true;
  return false;
}

bool IsShell(const std::string& word) {
  return OneOf(Family(word), {"sh", "bash", "rbash", "dash", "zsh", "ksh", "mksh", "lksh", "pdksh", "oksh", "ash",
                              "hush", "yash", "posh", "fish", "csh", "tcsh"});
}

// Whether option word `a` gives code in the next word: "-c", "-e", a cluster of letters
// ending in one of them, "--command", "--eval", "--exec", "--execute".
bool CodeInNext(const std::string& a) {
  if (OneOf(a, {"--command", "--eval", "--exec", "--execute"})) return true;
  if (a.size() < 2 || a[0] != '-' || a[1] == '-') return false;
  for (size_t k = 1; k < a.size(); ++k)
    if (!std::isalnum(static_cast<unsigned char>(a[k]))) return false;
  return a.back() == 'c' || a.back() == 'e';
}

// Whether option word `a` holds code of its own before `at`: "--command=...", or "-c",
// "-e" in the cluster of letters that ends where the name begins.
bool CodeAttached(const std::string& a, size_t at) {
  const std::string before = a.substr(0, at);
  for (const char* l : {"--command=", "--eval=", "--exec=", "--execute="})
    if (before.compare(0, std::strlen(l), l) == 0) return true;
  if (before.size() < 2 || before[0] != '-' || before[1] == '-') return false;
  for (size_t k = 1; k < before.size(); ++k)
    if (!std::isalnum(static_cast<unsigned char>(before[k]))) return false;
  return before.find_first_of("ce") != std::string::npos;
}

// The word a shell at `program` runs as its command line, or command.size(): POSIX shells
// read their options up to the first word that is none, "--" or "-" ending them and "o"
// or "O" taking the next word; with "c" among them the first word after them is the line.
size_t ShellLine(const Args& command, size_t program) {
  bool line = false;
  size_t i = program + 1;
  for (; i < command.size(); ++i) {
    const std::string& a = command[i];
    if (a == "--" || a == "-") {
      ++i;
      break;
    }
    if (a.size() < 2 || (a[0] != '-' && a[0] != '+')) break;
    if (a[1] == '-') {
      if (OneOf(a, {"--rcfile", "--init-file", "--emulate"})) ++i;
      continue;
    }
    for (char c : a.substr(1)) {
      if (c == 'c' && a[0] == '-') line = true;
      if (c == 'o' || c == 'O') ++i;
    }
  }
  return line ? i : command.size();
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

    // The program, after the terminal and env with its settings; before it a name may
    // only be the value of one of env's settings.
    size_t program = terminal ? 2 : 0;
    FUZZ_CHECK(!terminal || (command.size() > 2 && command[0] == "x-terminal-emulator" && command[1] == "-e"),
               "no terminal in front: " + Shown(command));
    const size_t first = program;
    if (program < command.size() && BaseName(command[program]) == "env")
      for (++program; program < command.size() && (command[program].find('=') != std::string::npos ||
                                                    (!command[program].empty() && command[program][0] == '-'));)
        ++program;
    for (size_t i = first; i <= program && i < command.size(); ++i)
      FUZZ_CHECK(command[i].find("MARK") == std::string::npos || (i > first && i < program),
                 "a name became the program: " + Shown(command));
    const std::string& own = command[first];
    bool ownWord = own == entry->Name() || own == "--icon" || own == entry->Path();
    for (const std::string& w : words) ownWord = ownWord || w == own || w.find('%') != std::string::npos;
    FUZZ_CHECK(ownWord, "the program is none of the entry's words: " + Shown(command));
    for (size_t i = first + 1; i < command.size(); ++i) {
      size_t at = std::string::npos;  // where the name begins
      for (const std::string& file : kFiles) at = std::min(at, command[i].find(file));
      if (at == std::string::npos) continue;
      FUZZ_CHECK(i == first + 1 || !CodeInNext(command[i - 1]), "a name as an option's code: " + Shown(command));
      FUZZ_CHECK(!CodeAttached(command[i], at), "a name in an option's code: " + Shown(command));
    }
    for (size_t j = first; j < command.size(); ++j) {
      if (IsShell(command[j])) {
        const size_t line = ShellLine(command, j);
        FUZZ_CHECK(line >= command.size() || command[line].find("MARK") == std::string::npos,
                   "a name in a shell's line: " + Shown(command));
      }
      if (OneOf(Family(command[j]), {"sg", "watch", "ssh", "tmux"}))
        for (size_t i = j + 1; i < command.size(); ++i)
          FUZZ_CHECK(command[i].find("MARK") == std::string::npos, "a name in a shell's line: " + Shown(command));
    }
  }
  // A single quote outside double quotes makes the line malformed.
  bool quoted = false, stray = false;
  for (size_t i = 0; i < entry->Exec().size(); ++i) {
    const char c = entry->Exec()[i];
    if (c == '\\' && i + 1 < entry->Exec().size()) ++i;
    else if (c == '"') quoted = !quoted;
    else if (c == '\'' && !quoted) stray = true;
  }
  FUZZ_CHECK(!stray || commands.empty(), "a line with a single quote started: " + Shown(commands.front()));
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
