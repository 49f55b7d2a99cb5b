/*
 * Gathers the kind, permissions, owner and group of one item and runs commands on it. init stores
 * the path, rebuilds the account lists, then has FactsLine compose one tab-separated line from
 * which the Calc methods cut their fields by position. Commands go as a program with an argument
 * vector through HandleShellCommand; when the error text speaks of missing permission,
 * HandleShellCommandWithPassword may repeat them with a tool from a short fixed list. The
 * permission and owner setters build on these two and use the FilePath that init left, so init
 * must run first.
 */
#include "filesys/OSXFileInfo.h"

#include <algorithm>

#include "core/Guard.h"
#include "core/ScriptBridge.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "platform/Exceptions.h"
#include "platform/FileOperation.h"
#include "platform/Text.h"

namespace {

// The type codes share bits (kBlk 0060000 is kDir 0040000 plus kChr 0020000), so a mode has to be
// masked and compared as a whole; testing single bits would take a block device for a directory.
constexpr uint32_t kTypeMask = 0170000, kDir = 0040000, kReg = 0100000, kLink = 0120000, kFifo = 0010000,
                   kChr = 0020000, kBlk = 0060000, kSock = 0140000;

char KindChar(uint32_t mode) {
  switch (mode & kTypeMask) {
    case kReg: return '-';
    case kDir: return 'd';
    case kLink: return 'l';
    case kFifo: return 'p';
    case kChr: return 'c';
    case kBlk: return 'b';
    case kSock: return 's';
    default: return '?';
  }
}

// The nine characters ls prints for the permission bits.
std::string PermissionChars(uint32_t mode) {
  // Bit 0400 shifted right by i belongs to character i, so 0644 sets positions 0, 1, 3 and 6 and
  // gives "rw-r--r--".
  std::string p = "---------";
  const char* rwx = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i)
    if (mode & (0400u >> i)) p[static_cast<size_t>(i)] = rwx[i];
  // Runs after the loop because it looks at the execute character already placed: 04755 turns
  // "rwx" into "rws", while 04644 has no x there and gets the capital, "rwS".
  auto special = [&](size_t at, uint32_t bit, char on, char off) {
    if (mode & bit) p[at] = p[at] == 'x' ? on : off;
  };
  special(2, 04000, 's', 'S');
  special(5, 02000, 's', 'S');
  special(8, 01000, 't', 'T');
  return p;
}

// The blank-separated words of a command text, empty pieces left out.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  const auto pieces = platform::Split(text, " ");
  for (const auto& w : pieces)
    if (!w.empty()) out.push_back(w);
  return out;
}

}  // namespace

OSXFileInfo::OSXFileInfo(bool noInterface) : NoInterface(noInterface) {
  // Messages of the tools in one language, so that a permission failure reads alike
  // everywhere.
  Environment["LC_ALL"] = "C";
}

void OSXFileInfo::RaiseError(const std::string& message) {
  if (Error) Error(message);
}

// Returns an empty line and a nonzero *error when the item can't be read. A group ID without a
// name is shown as its number, so the fourth field is not left blank.
std::string OSXFileInfo::FactsLine(int32_t* error) {
  const auto facts = platform::ItemFacts::Of(FilePath);
  *error = facts.Error;
  if (facts.Error) return {};
  std::string group = platform::Accounts::GroupName(facts.Gid);
  if (group.empty()) group = std::to_string(facts.Gid);
  // The constant 1 fills the second field, which keeps the owner ID in field 3 and the group in
  // field 4, where CalcFileOwner and CalcFileGroup look: "-rw-r--r--", "1", "501", "staff".
  return std::string(1, KindChar(facts.Mode)) + PermissionChars(facts.Mode) + "\t1\t" + std::to_string(facts.Uid) +
         "\t" + group;
}

void OSXFileInfo::init(const platform::FolderItem& target) {
  try {
    // Nothing of an earlier init may pass for this item's facts.
    FileOwner.clear();
    GroupName.clear();
    PermissionsString.clear();
    PermissionsNum = 0;
    Type.clear();
    UserDict.clear();
    FilePath = target.IsNil() ? std::string() : target.Path();
    Mode = 0;
    GetOwner();
    // Must come before CalcFileOwner below, which finds the owner's name in the UserDict filled
    // here.
    GetUsers();
    GetGroups();
    item = target;
    // Thrown only after the clearing and the account lists, so a nil item leaves blank facts but
    // fresh lists. The catch-all below takes the exception, and Error is not called for it.
    if (target.IsNil()) throw platform::NilObjectException("nil FolderItem");
    int32_t err = 0;
    const std::string line = FactsLine(&err);
    if (err) {
      RaiseError("Shell error: " + std::to_string(err));
      return;
    }
    const std::string fields = SpacesToTabs(line);
    PermissionsString = CalcFilePermissions(fields);
    PermissionsNum = CalcPermissionsAsBinary(PermissionsString);
    FileOwner = CalcFileOwner(fields);
    GroupName = CalcFileGroup(fields);
    Type = CalcFileType(fields);
  } catch (const platform::ShellNotAvailableException&) {
    RaiseError("ShellNotAvailableException");
  } catch (...) {
  }
}

std::string OSXFileInfo::GetFilePermissions() {
  int32_t err = 0;
  const std::string line = FactsLine(&err);
  // Ten characters are the kind plus the nine permissions; the empty line of a failed read falls
  // short and gives an empty answer.
  return line.size() >= 10 ? line.substr(1, 9) : std::string();
}

// Works on the decimal digits, one triple each: 640 gives "rw-", "r--" and "---". A minus sign and
// the digits 8 and 9 add nothing.
std::string OSXFileInfo::ConvertIntegerToPermissionsString(int32_t number) {
  static const char* kDigits[] = {"---", "--x", "-w-", "-wx", "r--", "r-x", "rw-", "rwx"};
  std::string out;
  for (char c : std::to_string(number))
    if (c >= '0' && c <= '7') out += kDigits[c - '0'];
  return out;
}

void OSXFileInfo::GetUsersGroups() {
  Guarded("OSXFileInfo:GetUsersGroups", [&] {
    std::string result;
    const std::string user = platform::Accounts::UserName(platform::Accounts::CurrentUserID());
    if (!user.empty())
      for (const auto& g : platform::Accounts::GroupsOf(user, platform::Accounts::CurrentGroupID())) result += g + "\r";
    // Takes off the separator after the last group, so that splitting the text yields no empty
    // entry at the end.
    if (!result.empty() && result.back() == '\r') result.pop_back();
    UsersGroups = result;
  });
}

// Weighs one triple as r = 4, w = 2, x = 1. The r and w must stand in first and second place, but
// x is looked for at the end, so a lone "x" counts as 1 and "r-x" as 5.
int32_t OSXFileInfo::CalcBinaryValue(const std::string& text) {
  int32_t v = 0;
  if (!text.empty() && (text[0] == 'r' || text[0] == 'R')) v += 4;
  if (text.size() > 1 && (text[1] == 'w' || text[1] == 'W')) v += 2;
  if (!text.empty() && (text.back() == 'x' || text.back() == 'X')) v += 1;
  return v;
}

std::string OSXFileInfo::CalcFileGroup(const std::string& line) { return platform::NthField(line, "\t", 4); }

// Translates the numeric ID in field 3 through UserDict. An ID that is not there, such as that of
// an account skipped for its leading underscore, gives an empty name.
std::string OSXFileInfo::CalcFileOwner(const std::string& line) {
  return Guarded("OSXFileInfo.CalcFileOwner", [&] {
    auto it = UserDict.find(platform::NthField(line, "\t", 3));
    return it == UserDict.end() ? std::string() : it->second;
  });
}

std::string OSXFileInfo::CalcFilePermissions(const std::string& line) {
  return line.size() > 1 ? line.substr(1, 9) : std::string();
}

// The result is a decimal number whose digits read as the octal mode: "rwxr-x---" gives 7, 5 and
// 0, joined to "750" and stored as 750. Missing triples count as 0, and the last triple is taken
// from the end of the text.
int32_t OSXFileInfo::CalcPermissionsAsBinary(const std::string& text) {
  auto part = [&](size_t from, size_t n) { return from < text.size() ? text.substr(from, n) : std::string(); };
  const std::string last = text.size() >= 3 ? text.substr(text.size() - 3) : text;
  const std::string digits = std::to_string(CalcBinaryValue(part(0, 3))) + std::to_string(CalcBinaryValue(part(3, 3))) +
                             std::to_string(CalcBinaryValue(last));
  return static_cast<int32_t>(std::stol(digits));
}

// Kinds other than file, directory and link, such as a socket's 's' or the '?' of KindChar, give
// an empty type.
std::string OSXFileInfo::CalcFileType(const std::string& line) {
  if (line.empty()) return {};
  switch (line[0]) {
    case '-': return "File";
    case 'd': case 'D': return "Directory";
    case 'l': case 'L': return "Link";
    default: return {};
  }
}

void OSXFileInfo::GetOwner() {
  Guarded("OSXFileInfo:GetOwner", [&] {
    ComputerOwner = platform::Accounts::UserName(platform::Accounts::CurrentUserID());
    UserID = std::to_string(platform::Accounts::CurrentUserID()) + "\n";
  });
}

void OSXFileInfo::GetUsers() {
  Guarded("OSXFileInfo.GetUsers", [&] { Get105Users(); });
}

void OSXFileInfo::Get105Users() {
  Guarded("OSXFileInfo.Get105Users", [&] {
    // Only the list is emptied here; UserDict is cleared by init, and a call without init adds to
    // the entries already there or overwrites them.
    UserList.clear();
    for (const auto& [uid, name] : platform::Accounts::Users()) {
      if (name.empty() || name[0] == '_') continue;
      UserList.push_back(name);
      UserDict[std::to_string(uid)] = name;
    }
  });
}

void OSXFileInfo::GetGroups() {
  Guarded("OSXFileInfo.GetGroups", [&] { Get105Groups(); });
}

void OSXFileInfo::Get105Groups() {
  Guarded("OSXFileInfo.Get105Groups", [&] {
    GroupList.clear();
    for (const auto& name : platform::Accounts::Groups())
      if (!name.empty() && name[0] != '_') GroupList.push_back(name);
  });
}

// Repeats until no double blank is left, because a single pass over three blanks still leaves two.
std::string OSXFileInfo::DeleteSpaces(const std::string& text) {
  std::string out = text;
  while (out.find("  ") != std::string::npos) out = platform::ReplaceAll(out, "  ", " ");
  return out;
}

// Runs of blanks become one tab, and leading or trailing blanks vanish, since empty pieces are
// skipped. Tabs already in the text stay where they are.
std::string OSXFileInfo::SpacesToTabs(const std::string& text) {
  std::string out;
  const auto pieces = platform::Split(text, " ");
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    if (!out.empty()) out += "\t";
    out += piece;
  }
  return out;
}

std::vector<std::string> OSXFileInfo::Arguments(const std::vector<std::string>& args) const {
  std::vector<std::string> out;
  for (const auto& a : args) {
    // Dropping empty arguments lets callers write an option as a choice between "-R" and "".
    if (a.empty()) continue;
    // Only the whole placeholder: a name that happens to read "<fpath>" stays a name.
    out.push_back(platform::TextEquals(a, "<fPath>") ? FilePath : a);
  }
  return out;
}

// Matches the English wording of EACCES and EPERM, which is why the constructor sets LC_ALL to C;
// in another language no failure would be recognised and the retry would not happen.
bool OSXFileInfo::PermissionFailure(const std::string& errorOutput) {
  return errorOutput.find("Permission denied") != std::string::npos ||
         errorOutput.find("Operation not permitted") != std::string::npos;
}

// Compares the bare program name, so "chmod" qualifies but "/bin/chmod" does not. The first
// directory that holds the tool wins, /usr/bin before /bin.
std::string OSXFileInfo::AdministratorTool(const std::string& program) {
  static const char* kTools[] = {"cp", "mv", "rm", "chmod", "chown", "chgrp", "setfacl"};
  if (std::find(std::begin(kTools), std::end(kTools), program) == std::end(kTools)) return {};
  for (const char* dir : {"/usr/bin/", "/bin/"}) {
    const std::string path = std::string(dir) + program;
    if (platform::ItemFacts::Of(path).Error == 0) return path;
  }
  return {};
}

// The command text is split at blanks without regard to quotes: "cp -R" becomes the program cp
// with the option -R. A path that may contain blanks therefore belongs in args, where it stays one
// argument.
bool OSXFileInfo::HandleShellCommand(const std::string& command, bool noRetry, const std::vector<std::string>& args) {
  return Guarded("OSXFileInfo.HandleShellCommand(String,String,Boolean) as Boolean", [&] {
    const std::vector<std::string> words = Words(command);
    if (words.empty()) return false;
    std::vector<std::string> argv(words.begin() + 1, words.end());
    for (auto& a : Arguments(args)) argv.push_back(a);
    Execute(words[0], argv);
    if (ErrorCode == 0) return true;
    // Only a failure for lack of permission can be mended by administrator rights.
    if (noRetry || !PermissionFailure(ErrorOutput)) return false;
    return HandleShellCommandWithPassword(command, args);
  });
}

bool OSXFileInfo::HandleShellCommandWithPassword(const std::string& command, const std::vector<std::string>& args) {
  return Guarded("OSXFileInfo.HandleShellCommandWithPassword", [&] {
    const std::vector<std::string> words = Words(command);
    if (words.empty()) return false;
    // A fixed tool at a fixed place, never whatever a search path finds first.
    const std::string tool = AdministratorTool(words[0]);
    if (tool.empty()) return false;
    std::vector<std::string> argv(words.begin() + 1, words.end());
    for (auto& a : Arguments(args)) argv.push_back(a);
    // Anything but the answer "failed" counts as success.
    return !platform::TextEquals(AuthShellCmd(tool, argv), "failed");
  });
}

bool OSXFileInfo::SetFilePermissionsByString(const std::string& permissions, bool recursive) {
  return Guarded("OSXFileInfo.SetFilePermissionsByString(String,Boolean) as Boolean", [&] {
    const int32_t n = CalcPermissionsAsBinary(permissions);
    // chmod reads the digits as octal, so the decimal 644 from "rw-r--r--" goes in unchanged. "--"
    // ends the options before the path.
    return HandleShellCommand("chmod", false,
                              {recursive ? "-R" : "", std::to_string(n), "--", FilePath});
  });
}

bool OSXFileInfo::SetFilePermissionsByString(const std::string& permissions, bool recursive,
                                             const std::string& failureMessage) {
  return Guarded("OSXFileInfo.SetFilePermissionsByString(String,Boolean,String) as Boolean", [&] {
    const int32_t n = CalcPermissionsAsBinary(permissions);
    const std::vector<std::string> args{recursive ? "-R" : "", std::to_string(n), "--", FilePath};
    // The automatic retry is turned off here so that the failure message can appear before the
    // administrator attempt, which is then made by hand below.
    if (HandleShellCommand("chmod", true, args)) return true;
    // Judged straight after the failed run, while ErrorOutput still describes it.
    const bool permission = PermissionFailure(ErrorOutput);
    if (!failureMessage.empty()) TLFAlertAskConfirmMethods::myAlert(failureMessage, true);
    if (permission && HandleShellCommandWithPassword("chmod", args)) return true;
    RaiseError("Can't change file permissions.");
    return false;
  });
}

int32_t OSXFileInfo::SetFileOwner(const std::string& name, int32_t kind, bool recursive) {
  return Guarded("OSXFileInfo.SetFileOwner", [&] {
    // "--" so that a name beginning with "-" is never read as an option.
    const bool ok = HandleShellCommand(kind == 1 ? "chown" : "chgrp", false,
                                       {recursive ? "-R" : "", "--", name, FilePath});
    return ok ? 1 : -1;
  });
}

// Works on the item kept by init, not on FilePath, and reads the owner afresh to choose the tool.
bool OSXFileInfo::GetAuthorization() {
  return Guarded("OSXFileInfo:GetAuthorization", [&] {
    // The access goes to this user alone, never to every account of the machine: the
    // owner's bits for an item of ours, an access entry for us on anyone else's.
    if (item.IsNil()) return false;
    const platform::ItemFacts facts = platform::ItemFacts::Of(item.Path());
    if (facts.Error != 0) return false;
    const uint32_t uid = platform::Accounts::CurrentUserID();
    const bool ours = facts.Uid == uid;
    const std::string tool = AdministratorTool(ours ? "chmod" : "setfacl");
    if (tool.empty()) return false;
    // The capital X grants execute only on directories and on files that already have an execute
    // bit, so plain documents do not become executable.
    const std::vector<std::string> args =
        ours ? std::vector<std::string>{"u+rwX", "--", item.Path()}
             : std::vector<std::string>{"-m", "u:" + std::to_string(uid) + ":rwX", "--", item.Path()};
    return !platform::TextEquals(AuthShellCmd(tool, args), "failed");
  });
}
