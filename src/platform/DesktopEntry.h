#pragma once
// A desktop entry file (.desktop), read by the freedesktop Desktop Entry Specification:
// what an installed application is called, what it runs, which documents it opens and
// whether menus show it.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DesktopEntry {
 public:
  // Reads the file at `path` (bytes); nullopt when it cannot be read or has no
  // [Desktop Entry] group.
  static std::optional<DesktopEntry> Load(const std::string& path);
  // Parses the text of a desktop entry; nullopt without a [Desktop Entry] group.
  static std::optional<DesktopEntry> Parse(const std::string& text, const std::string& path = {});

  const std::string& Path() const { return path_; }

  // A key of [Desktop Entry] with its escapes decoded; empty when absent. Localised
  // keys are chosen for `locale` ("de_CH.UTF-8" tries de_CH, then de, then the plain key);
  // an empty locale means the user's (LC_ALL, LC_MESSAGES, LANG).
  std::string Value(const std::string& key, const std::string& locale = {}) const;
  std::string LocalizedValue(const std::string& key, const std::string& locale = {}) const;
  bool Has(const std::string& key) const;
  bool BoolValue(const std::string& key) const;
  // A list key (";"-separated, "\;" for a literal semicolon).
  std::vector<std::string> ListValue(const std::string& key) const;

  std::string Type() const { return Value("Type"); }
  std::string Name(const std::string& locale = {}) const { return LocalizedValue("Name", locale); }
  std::string Icon() const { return Value("Icon"); }
  std::string Exec() const { return Value("Exec"); }
  std::string WorkingFolder() const { return Value("Path"); }
  bool Terminal() const { return BoolValue("Terminal"); }
  bool NoDisplay() const { return BoolValue("NoDisplay"); }
  bool Hidden() const { return BoolValue("Hidden"); }
  std::vector<std::string> MimeTypes() const { return ListValue("MimeType"); }
  std::vector<std::string> Categories() const { return ListValue("Categories"); }
  // An application that a menu would show: Type=Application, not hidden, not NoDisplay.
  bool ShownInMenus() const;

  // The Exec line split into an argument vector by the quoting rules, with the field
  // codes expanded: %f/%u take the first of `files`/`urls` (the entry runs once per file
  // when it has only %f and more files are given: see Commands), %F/%U all of them, %i
  // the icon as "--icon" and its name, %c the name, %k the entry's path, %% a percent;
  // deprecated codes are dropped. Only the line's first file code takes files, so each
  // file is one argument, given once. With Terminal=true the command runs inside
  // x-terminal-emulator -e. Empty when the line is refused (Refused()).
  std::vector<std::string> Command(const std::vector<std::string>& files = {}) const;
  // Whether the Exec line is there but cannot be used: it is malformed by the Desktop
  // Entry rules (an unterminated quote, a single quote outside double quotes), or a name
  // given to it could become code. A file code may stand only where no word of the line
  // makes it code: not inside quotes, not as the program (also behind env, nice, timeout
  // and the like), not as the value of an option that takes code of whatever program
  // ("-c", "-e", "-qc", "--command=", "--eval", ...), not as a shell's command line (its
  // first operand once "-c" is among its options, by any of the shell's names, paths and
  // versions), not as an interpreter's code (perl -M, php -r, awk's and sed's program) and
  // not after a program that runs the rest of its line through a shell (sg, watch, ssh).
  bool Refused() const;
  // Every command needed to open `files`: one when the line takes a list or no file,
  // one per file when it takes a single one.
  std::vector<std::vector<std::string>> Commands(const std::vector<std::string>& files) const;

  // Splits an Exec value by the quoting rules; false when it is malformed.
  static bool SplitExec(const std::string& exec, std::vector<std::string>& out);

 private:
  // The Exec line expanded for `files`, without the terminal; `named` tells for each
  // argument whether it carries a file or link.
  std::vector<std::string> Expand(const std::vector<std::string>& files, std::vector<bool>* named) const;

  std::string path_;
  std::map<std::string, std::string> raw_;  // key (with locale suffix) -> raw value
};

}  // namespace platform
