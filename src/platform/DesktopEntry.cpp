#include "platform/DesktopEntry.h"

#include <cstdlib>
#include <sstream>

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
  std::optional<std::string> text = detail::ReadWholeFile(path);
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

bool DesktopEntry::SplitExec(const std::string& exec, std::vector<std::string>& out) {
  out.clear();
  std::string cur;
  bool inArg = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (c == '"') {
      // A quoted argument: \" \` \$ \\ stand for the character itself.
      inArg = true;
      for (++i;; ++i) {
        if (i >= exec.size()) return false;
        char q = exec[i];
        if (q == '"') break;
        if (q == '\\' && i + 1 < exec.size() &&
            (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
          cur += exec[++i];
        } else {
          cur += q;
        }
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) out.push_back(cur);
      cur.clear();
      inArg = false;
    } else if (c == '\\' && i + 1 < exec.size()) {
      cur += exec[++i];
      inArg = true;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(cur);
  return !out.empty();
}

std::vector<std::string> DesktopEntry::Command(const std::vector<std::string>& files) const {
  std::vector<std::string> args;
  if (!SplitExec(Exec(), args)) return {};
  std::vector<std::string> out;
  for (const auto& arg : args) {
    // A field code standing alone may expand to several arguments or none.
    if (arg == "%F" || arg == "%U") {
      out.insert(out.end(), files.begin(), files.end());
      continue;
    }
    if (arg == "%i") {
      if (!Icon().empty()) {
        out.push_back("--icon");
        out.push_back(Icon());
      }
      continue;
    }
    std::string expanded;
    bool dropped = false;
    for (size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        expanded += arg[i];
        continue;
      }
      char code = arg[++i];
      switch (code) {
        case '%': expanded += '%'; break;
        case 'f':
        case 'u':
          if (files.empty()) dropped = expanded.empty() && i + 1 == arg.size();
          else expanded += files.front();
          break;
        case 'c': expanded += Name(); break;
        case 'k': expanded += path_; break;
        default: break;  // deprecated or unknown codes expand to nothing
      }
    }
    if (!dropped && !(expanded.empty() && arg.size() == 2 && arg[0] == '%')) out.push_back(expanded);
  }
  if (out.empty()) return {};
  if (Terminal()) out.insert(out.begin(), {"x-terminal-emulator", "-e"});
  return out;
}

std::vector<std::vector<std::string>> DesktopEntry::Commands(const std::vector<std::string>& files) const {
  std::string exec = Exec();
  bool takesList = exec.find("%F") != std::string::npos || exec.find("%U") != std::string::npos;
  bool takesOne = exec.find("%f") != std::string::npos || exec.find("%u") != std::string::npos;
  std::vector<std::vector<std::string>> out;
  if (takesList || !takesOne || files.size() <= 1) {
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
