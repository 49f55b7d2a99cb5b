#include "platform/DesktopEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "platform/Text.h"
#include "platform/detail/Path.h"

namespace platform {

namespace {

// Decodes the escapes of a string value: \s \n \t \r \\ (and, in lists, \;).
std::string Unescape(const std::string& raw, bool keepListSeparators) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\' || i + 1 == raw.size()) {
      out += c;
      continue;
    }
    char n = raw[++i];
    switch (n) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += keepListSeparators ? "\\\\" : "\\"; break;
      case ';': out += keepListSeparators ? "\\;" : ";"; break;
      default: out += '\\'; out += n; break;
    }
  }
  return out;
}

std::string UserLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

// "de_CH.UTF-8@euro" -> candidates de_CH@euro, de_CH, de@euro, de.
std::vector<std::string> LocaleCandidates(std::string locale) {
  std::string modifier;
  if (auto at = locale.find('@'); at != std::string::npos) {
    modifier = locale.substr(at);
    locale.erase(at);
  }
  if (auto dot = locale.find('.'); dot != std::string::npos) locale.erase(dot);
  std::string lang = locale, country;
  if (auto us = locale.find('_'); us != std::string::npos) {
    lang = locale.substr(0, us);
    country = locale.substr(us);
  }
  std::vector<std::string> out;
  if (lang.empty() || lang == "C" || lang == "POSIX") return out;
  if (!country.empty() && !modifier.empty()) out.push_back(lang + country + modifier);
  if (!country.empty()) out.push_back(lang + country);
  if (!modifier.empty()) out.push_back(lang + modifier);
  out.push_back(lang);
  return out;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::Load(const std::string& path) {
  std::optional<std::string> text = detail::ReadWholeFile(path, detail::kSmallTextFileCap);
  if (!text) return std::nullopt;
  return Parse(*text, path);
}

std::optional<DesktopEntry> DesktopEntry::Parse(const std::string& text, const std::string& path) {
  DesktopEntry e;
  e.path_ = path;
  bool inMain = false, sawMain = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      inMain = t == "[Desktop Entry]";
      sawMain = sawMain || inMain;
      continue;
    }
    if (!inMain) continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(t.substr(0, eq));
    // The first occurrence of a key wins; later duplicates are errors in the file.
    e.raw_.emplace(key, Trim(t.substr(eq + 1)));
  }
  if (!sawMain) return std::nullopt;
  return e;
}

bool DesktopEntry::Has(const std::string& key) const { return raw_.count(key) != 0; }

std::string DesktopEntry::Value(const std::string& key, const std::string&) const {
  auto it = raw_.find(key);
  return it == raw_.end() ? std::string() : Unescape(it->second, false);
}

std::string DesktopEntry::LocalizedValue(const std::string& key, const std::string& locale) const {
  for (const auto& cand : LocaleCandidates(locale.empty() ? UserLocale() : locale)) {
    auto it = raw_.find(key + "[" + cand + "]");
    if (it != raw_.end()) return Unescape(it->second, false);
  }
  return Value(key);
}

bool DesktopEntry::BoolValue(const std::string& key) const {
  std::string v = Value(key);
  return v == "true" || v == "1";
}

std::vector<std::string> DesktopEntry::ListValue(const std::string& key) const {
  auto it = raw_.find(key);
  std::vector<std::string> out;
  if (it == raw_.end()) return out;
  std::string v = Unescape(it->second, true), cur;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      cur += v[++i];
    } else if (v[i] == ';') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += v[i];
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool DesktopEntry::ShownInMenus() const { return Type() == "Application" && !Hidden() && !NoDisplay(); }

namespace {

// One word of an Exec line, and whether any of it was written in double quotes.
struct ExecWord {
  std::string text;
  bool quoted = false;
};

// Splits an Exec value by its quoting rules; false when it is malformed (an unterminated
// quote, a single quote outside double quotes) or empty.
bool SplitWords(const std::string& exec, std::vector<ExecWord>& out) {
  out.clear();
  ExecWord cur;
  bool inArg = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (c == '"') {
      // A quoted argument: \" \` \$ \\ stand for the character itself.
      inArg = true;
      cur.quoted = true;
      for (++i;; ++i) {
        if (i >= exec.size()) return false;
        char q = exec[i];
        if (q == '"') break;
        if (q == '\\' && i + 1 < exec.size() &&
            (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
          cur.text += exec[++i];
        } else {
          cur.text += q;
        }
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) out.push_back(cur);
      cur = {};
      inArg = false;
    } else if (c == '\\' && i + 1 < exec.size()) {
      cur.text += exec[++i];
      inArg = true;
    } else if (c == '\'') {
      // The rules reserve the single quote: it must stand inside double quotes. A line
      // written for a shell's quoting would be split otherwise than its writer meant.
      return false;
    } else {
      cur.text += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(cur);
  return !out.empty();
}

std::string BaseName(const std::string& word) {
  const size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

// A program's name without its folder and version: "/usr/bin/python3.11" is "python",
// "ksh93" is "ksh", "bash5.2" is "bash".
std::string Family(const std::string& word) {
  std::string name = BaseName(word);
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
    name.pop_back();
  return name;
}

// A program that starts the program its operands name, and how its own options are
// read: `nice -n 5 gedit %f`, `timeout 9 viewer %f`, `busybox vi %f`. Only to find the
// program when a name would be it: what makes a name code is told by every word of the
// line whatever program is in front (CodeWords below).
struct Wrapper {
  const char* name;
  const char* value = "";                      // letters taking a value (attached or the next argument)
  const char* attached = "";                   // letters whose optional value can only be attached
  std::vector<std::string_view> valueLong = {};  // long options whose value is the next argument unless "="
  const char* noCommand = "";                  // letters after which the program cannot be told (env -S, ionice -p)
  std::vector<std::string_view> noCommandLong = {};
  int operands = 0;                            // operands before the program (timeout's duration)
  bool numberOption = false;                   // "-10" is an option (nice)
  bool settings = false;                       // NAME=VALUE operands come before the program (env)
};

const Wrapper* FindWrapper(const std::string& name) {
  static const Wrapper kWrappers[] = {
      // env -S splits its value into the program and its arguments: no program can be told.
      {.name = "env", .value = "uC", .valueLong = {"--unset", "--chdir"}, .noCommand = "S",
       .noCommandLong = {"--split-string"}, .settings = true},
      {.name = "nice", .value = "n", .valueLong = {"--adjustment"}, .numberOption = true},
      {.name = "nohup"},
      {.name = "setsid"},
      {.name = "timeout", .value = "sk", .valueLong = {"--signal", "--kill-after"}, .operands = 1},
      {.name = "stdbuf", .value = "ioe", .valueLong = {"--input", "--output", "--error"}},
      {.name = "ionice", .value = "cnpPu", .valueLong = {"--class", "--classdata"}, .noCommand = "pPu",
       .noCommandLong = {"--pid", "--pgid", "--uid"}},
      {.name = "busybox"},
      {.name = "xargs", .value = "adEILnPs", .attached = "eil",
       .valueLong = {"--arg-file", "--delimiter", "--max-args", "--max-procs", "--max-chars", "--process-slot-var"}},
  };
  for (const Wrapper& w : kWrappers)
    if (name == w.name) return &w;
  return nullptr;
}

bool HasLetter(const char* letters, char c) { return c != '\0' && std::strchr(letters, c) != nullptr; }

// The argument that the wrapper at `at` starts as a program; args.size() when there is
// none or it cannot be told.
size_t WrappedProgram(const Wrapper& w, const std::vector<std::string>& args, size_t at) {
  size_t i = at + 1;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      // env's "-" and settings may still follow; a program whose name starts with "-" is
      // taken for one of them too, which only ever refuses more.
      for (++i; w.settings && i < args.size() && (args[i][0] == '-' || args[i].find('=') != std::string::npos);) ++i;
      break;
    }
    // env's settings, and its "-" that empties the environment.
    if (w.settings && (a == "-" || (a.find('=') != std::string::npos && a[0] != '-'))) continue;
    if (a.size() < 2 || a[0] != '-') break;
    if (a[1] == '-') {
      const size_t eq = a.find('=');
      const std::string_view option = std::string_view(a).substr(0, eq);
      for (std::string_view n : w.noCommandLong)
        if (option == n) return args.size();
      for (std::string_view v : w.valueLong)
        if (option == v && eq == std::string::npos) ++i;
      continue;
    }
    if (w.numberOption && std::isdigit(static_cast<unsigned char>(a[1]))) continue;
    for (size_t k = 1; k < a.size(); ++k) {
      const char c = a[k];
      if (HasLetter(w.noCommand, c)) return args.size();
      if (HasLetter(w.attached, c)) break;
      if (HasLetter(w.value, c)) {
        if (k + 1 == a.size()) ++i;  // the value is the next argument
        break;
      }
    }
  }
  return std::min(args.size(), i + static_cast<size_t>(w.operands));
}

// The argument naming the program: the first, or the one that the wrappers before it
// (env, nice, timeout, ...) start, each with its own options and operands read as it
// reads them. args.size() when there is none or it cannot be told.
size_t ProgramArg(const std::vector<std::string>& args) {
  size_t i = 0;
  while (i < args.size())
    if (const Wrapper* w = FindWrapper(BaseName(args[i]))) i = WrappedProgram(*w, args, i);
    else break;
  return i;
}

// ---- Which words of a line are code ----
//
// A word is code when some word of the line makes it so, whichever program that word is
// given to: a list of the programs that pass their operands on to another can never be
// complete, so none is needed. What makes a word code:
//  - an option whose value is code, to any program: "-c" and "-e" alone or ending a
//    cluster of letters ("-qc", "-lne": the next word), or anywhere in the cluster with the
//    value attached ("-c...", "-qc..."); "--command", "--eval", "--exec", "--execute" (the
//    next word, or the value after "="), also written with one dash ("-Command");
//  - a shell, by any of its names, paths and versions: "-c" among its options makes its
//    first operand after them its command line (`sh -c -e %f`);
//  - an interpreter's own code options (perl's -E and -M, php's -r, node's -p, ...), and
//    for awk and sed the first operand, their program, unless an option gave one;
//  - a program that runs the rest of its line as one command for a shell (sg, watch,
//    ssh, tmux): every word after it.

struct CodeOptions {
  const char* letters = "";                 // short options whose value is code
  std::vector<std::string_view> longs = {};  // long options whose value is code
  bool anyLetter = false;                   // a code letter anywhere in a cluster takes the next word
};

const CodeOptions& AnyProgram() {
  static const CodeOptions kAny{.letters = "ce", .longs = {"command", "eval", "exec", "execute"}};
  return kAny;
}

// Programs whose options give code beyond those of any program. For awk and sed the
// first operand is the program unless an option named one: `value` letters take a value
// (attached or the next word), `script` letters name a file of code.
struct Interpreter {
  const char* name;
  CodeOptions code;
  bool firstOperandIsCode = false;
  const char* value = "";
  const char* script = "";
  std::vector<std::string_view> scriptLong = {};
};

const Interpreter* FindInterpreter(const std::string& family) {
  static const Interpreter kInterpreters[] = {
      {.name = "perl", .code = {.letters = "eEMm"}},
      {.name = "php", .code = {.letters = "rBRE"}},
      {.name = "node", .code = {.letters = "ep", .longs = {"eval", "print"}, .anyLetter = true}},
      {.name = "nodejs", .code = {.letters = "ep", .longs = {"eval", "print"}, .anyLetter = true}},
      {.name = "bun", .code = {.letters = "ep", .longs = {"eval", "print"}, .anyLetter = true}},
      {.name = "julia", .code = {.letters = "eE", .longs = {"eval", "print"}}},
      {.name = "guile", .code = {.letters = "ce"}},
      {.name = "fish", .code = {.letters = "cC", .longs = {"command", "init-command"}}},
      {.name = "csh", .code = {.letters = "c", .anyLetter = true}},
      {.name = "tcsh", .code = {.letters = "c", .anyLetter = true}},
      {.name = "awk", .code = {.letters = "e", .longs = {"source"}}, .firstOperandIsCode = true, .value = "vF",
       .script = "f", .scriptLong = {"file"}},
      {.name = "gawk", .code = {.letters = "e", .longs = {"source"}}, .firstOperandIsCode = true, .value = "vFil",
       .script = "f", .scriptLong = {"file"}},
      {.name = "mawk", .code = {}, .firstOperandIsCode = true, .value = "vFW", .script = "f"},
      {.name = "nawk", .code = {}, .firstOperandIsCode = true, .value = "vF", .script = "f"},
      {.name = "sed", .code = {.letters = "e", .longs = {"expression"}}, .firstOperandIsCode = true, .value = "l",
       .script = "f", .scriptLong = {"file"}},
  };
  for (const Interpreter& i : kInterpreters)
    if (family == i.name) return &i;
  return nullptr;
}

// The shells: "-c" among their options makes the first operand after them code.
bool IsShell(const std::string& family) {
  static const char* const kShells[] = {"sh",  "bash", "rbash", "dash", "zsh",  "ksh",  "mksh", "lksh", "pdksh",
                                        "oksh", "ash", "hush",  "yash", "posh", "fish", "csh",  "tcsh"};
  for (const char* s : kShells)
    if (family == s) return true;
  return false;
}

// Programs that run the rest of their line as one command for a shell.
bool RunsCommandLine(const std::string& family) {
  static const char* const kRunners[] = {"sg", "watch", "ssh", "tmux"};
  for (const char* r : kRunners)
    if (family == r) return true;
  return false;
}

// Where an option word gives code: in the word itself (its value attached) and/or in the
// next word. A cluster of letters is read both ways where a program could: "-ec" is "-e"
// with the code "c" to one program and "-e -c" followed by the code to another.
struct CodeValue {
  bool attached = false, next = false;
};

CodeValue CodeValueOf(const std::string& a, const CodeOptions& options) {
  CodeValue v;
  if (a.size() < 2 || a[0] != '-') return v;
  // "--name", "--name=value", and the same with one dash ("-Command").
  const size_t nameAt = a[1] == '-' ? 2 : 1;
  const size_t eq = a.find('=');
  const std::string name = Lowercase(std::string_view(a).substr(nameAt, eq == std::string::npos ? eq : eq - nameAt));
  for (std::string_view l : options.longs)
    if (name == l) {
      (eq == std::string::npos ? v.next : v.attached) = true;
      return v;
    }
  if (nameAt == 2) return v;
  size_t end = 1;
  while (end < a.size() && std::isalnum(static_cast<unsigned char>(a[end]))) ++end;
  for (size_t k = 1; k < end; ++k) {
    if (!HasLetter(options.letters, a[k])) continue;
    if (k + 1 < a.size()) v.attached = true;  // what follows the letter is its value
    if (end == a.size() && (k + 1 == a.size() || options.anyLetter)) v.next = true;
  }
  return v;
}

// Marks the words that `options` make code from word `from` on.
void MarkCodeOptions(const std::vector<std::string>& args, size_t from, const CodeOptions& options,
                     std::vector<bool>& code) {
  for (size_t i = from; i < args.size(); ++i) {
    const CodeValue v = CodeValueOf(args[i], options);
    if (v.attached) code[i] = true;
    if (v.next && i + 1 < args.size()) code[i + 1] = true;
  }
}

// The argument a shell at `program` runs as its command line: with "-c" among its
// options, the first operand after all options (an "o" or "O" takes the next argument as
// its value, as do "--rcfile", "--init-file" and "--emulate"), "--" or "-" ending them:
// `sh -c -e %f` runs %f. args.size() when there is none.
size_t ShellCodeArg(const std::vector<std::string>& args, size_t program) {
  bool command = false;
  size_t i = program + 1;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--" || a == "-") {
      ++i;
      break;
    }
    if (a.size() < 2 || (a[0] != '-' && a[0] != '+')) break;
    if (a[0] == '-' && a[1] == '-') {
      if (a == "--rcfile" || a == "--init-file" || a == "--emulate") ++i;
      continue;
    }
    size_t values = 0;
    for (size_t k = 1; k < a.size(); ++k) {
      if (a[k] == 'c' && a[0] == '-') command = true;
      if (a[k] == 'o' || a[k] == 'O') ++values;
    }
    i += values;
  }
  return command && i < args.size() ? i : args.size();
}

// Marks the program an awk or sed at `at` takes from its first operand: none when an
// option named one first. A word read as an option's value (the next word after a value
// letter, or after a long option without "=") could be the program to a version that
// reads that option otherwise: it is marked too, and the operand after it as well.
void MarkFirstOperand(const Interpreter& in, const std::vector<std::string>& args, size_t at, std::vector<bool>& code) {
  for (size_t i = at + 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      if (i + 1 < args.size()) code[i + 1] = true;
      return;
    }
    if (a.size() < 2 || a[0] != '-') {
      code[i] = true;
      const bool mayBeValue = i > at + 1 && args[i - 1].size() > 2 && args[i - 1].compare(0, 2, "--") == 0 &&
                              args[i - 1].find('=') == std::string::npos;
      if (!mayBeValue) return;
      continue;
    }
    const CodeValue given = CodeValueOf(a, in.code);
    if (given.attached || given.next) return;  // the program is that option's value
    if (a[1] == '-') {
      const std::string_view name = std::string_view(a).substr(2, a.find('=') - 2);
      for (std::string_view s : in.scriptLong)
        if (name == s) return;
      continue;
    }
    for (size_t k = 1; k < a.size(); ++k) {
      if (HasLetter(in.script, a[k])) return;
      if (HasLetter(in.value, a[k])) {
        if (k + 1 == a.size() && ++i < args.size()) code[i] = true;  // the value is the next word
        break;
      }
    }
  }
}

// Which words of `args` are code, by what every word of the line makes of the words after it.
std::vector<bool> CodeWords(const std::vector<std::string>& args) {
  std::vector<bool> code(args.size(), false);
  MarkCodeOptions(args, 1, AnyProgram(), code);
  for (size_t j = 0; j < args.size(); ++j) {
    const std::string family = Family(args[j]);
    if (IsShell(family)) {
      const size_t line = ShellCodeArg(args, j);
      if (line < args.size()) code[line] = true;
    }
    if (const Interpreter* in = FindInterpreter(family)) {
      MarkCodeOptions(args, j + 1, in->code, code);
      if (in->firstOperandIsCode) MarkFirstOperand(*in, args, j, code);
    }
    if (RunsCommandLine(family))
      for (size_t i = j + 1; i < args.size(); ++i) code[i] = true;
  }
  return code;
}

// Where the line takes its files or links, and which code it is.
struct FileCode {
  size_t word = 0;
  char code = 0;  // 'f', 'u' (one file), 'F', 'U' (all of them)
};

// Whether `text` holds a code for files or links (%f %u %F %U; "%%" is a percent).
bool HoldsFileCode(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char c = text[++i];
    if (c == 'f' || c == 'u' || c == 'F' || c == 'U') return true;
  }
  return false;
}

// The line's file code: the first %f or %u anywhere in a word, or %F or %U standing as a
// word of its own. Later ones are not used: a line takes its files in one place. Nothing
// (the line is unusable) when a file code stands inside quotes, where freedesktop.org's
// desktop entry rules leave its meaning open and a name would become part of a quoted
// text, or when %F or %U stands inside a word, where the list has no place to go: such a
// line would start the program without its files.
std::optional<std::optional<FileCode>> FindFileCode(const std::vector<ExecWord>& words) {
  std::optional<FileCode> found;
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& text = words[w].text;
    if (!HoldsFileCode(text)) continue;
    if (words[w].quoted) return std::nullopt;
    if (text == "%F" || text == "%U") {
      if (!found) found = FileCode{w, text[1]};
      continue;
    }
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '%') continue;
      const char c = text[++i];
      if (c == 'F' || c == 'U') return std::nullopt;
      if ((c == 'f' || c == 'u') && !found) found = FileCode{w, c};
    }
  }
  return found;
}

}  // namespace

bool DesktopEntry::SplitExec(const std::string& exec, std::vector<std::string>& out) {
  std::vector<ExecWord> words;
  const bool ok = SplitWords(exec, words);
  out.clear();
  for (auto& w : words) out.push_back(std::move(w.text));
  return ok;
}

std::vector<std::string> DesktopEntry::Expand(const std::vector<std::string>& files, std::vector<bool>* named) const {
  named->clear();
  std::vector<ExecWord> words;
  if (!SplitWords(Exec(), words)) return {};
  const auto fileCode = FindFileCode(words);
  if (!fileCode) return {};
  std::vector<std::string> out;
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& arg = words[w].text;
    const bool takesFiles = *fileCode && (*fileCode)->word == w;
    // A field code standing alone may expand to several arguments or none.
    if (arg == "%F" || arg == "%U") {
      if (takesFiles) {
        out.insert(out.end(), files.begin(), files.end());
        named->resize(out.size(), true);
      }
      continue;
    }
    if (arg == "%i") {
      if (!Icon().empty()) {
        out.push_back("--icon");
        out.push_back(Icon());
        named->resize(out.size(), false);
      }
      continue;
    }
    std::string expanded;
    // The word holds text of its own, kept even when empty: "" is an argument.
    bool literal = words[w].quoted;
    bool fileUsed = false;  // the word's one file code has been expanded
    for (size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        expanded += arg[i];
        literal = true;
        continue;
      }
      char code = arg[++i];
      switch (code) {
        case '%':
          expanded += '%';
          literal = true;
          break;
        case 'f':
        case 'u':
          if (takesFiles && !fileUsed && !files.empty()) expanded += files.front();
          fileUsed = true;
          break;
        case 'c': expanded += Name(); break;
        case 'k': expanded += path_; break;
        default: break;  // deprecated or unknown codes expand to nothing
      }
    }
    if (!(expanded.empty() && !literal)) {
      out.push_back(expanded);
      named->push_back(takesFiles && !files.empty());
    }
  }
  return out;
}

std::vector<std::string> DesktopEntry::Command(const std::vector<std::string>& files) const {
  // A name must never be code: not the program, nor a word that any word of the line
  // makes code (CodeWords). The line is judged with stand-in names (one when none is
  // given), so that whether it is refused depends on the line alone, never on what the
  // names hold or whether files come with it.
  std::vector<bool> named;
  const std::vector<std::string> probe = Expand(std::vector<std::string>(std::max<size_t>(files.size(), 1), "/file"), &named);
  const size_t program = ProgramArg(probe);
  const std::vector<bool> code = CodeWords(probe);
  for (size_t i = 0; i < probe.size(); ++i)
    if (named[i] && (i == program || program == probe.size() || code[i])) return {};
  std::vector<std::string> out = Expand(files, &named);
  if (out.empty()) return {};
  if (Terminal()) out.insert(out.begin(), {"x-terminal-emulator", "-e"});
  return out;
}

bool DesktopEntry::Refused() const { return !Exec().empty() && Command().empty(); }

std::vector<std::vector<std::string>> DesktopEntry::Commands(const std::vector<std::string>& files) const {
  std::vector<ExecWord> words;
  std::optional<std::optional<FileCode>> fileCode;
  if (SplitWords(Exec(), words)) fileCode = FindFileCode(words);
  std::vector<std::vector<std::string>> out;
  if (!fileCode) return out;
  const bool takesOne = *fileCode && ((*fileCode)->code == 'f' || (*fileCode)->code == 'u');
  if (!takesOne || files.size() <= 1) {
    auto cmd = Command(files);
    if (!cmd.empty()) out.push_back(cmd);
    return out;
  }
  for (const auto& f : files) {
    auto cmd = Command({f});
    if (!cmd.empty()) out.push_back(cmd);
  }
  return out;
}

}  // namespace platform
