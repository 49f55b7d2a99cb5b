#pragma once
// The shell wrapper for one item: reads its permissions, owner, group and kind, knows
// the users and groups of the machine and the user running the program, and runs
// commands on the item's behalf, retrying a command that failed for lack of permission
// once with administrator rights.
//
// The facts come from the system (lstat and the name service), not from parsing a
// listing; every command runs as an argument vector, so no name is ever read by a
// shell.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FolderItem.h"
#include "platform/Shell.h"

class OSXFileInfo : public platform::Shell {
 public:
  explicit OSXFileInfo(bool noInterface);

  // Reads the item's facts and refreshes the machine's users and groups. Whatever an
  // earlier init left is cleared first. Failures go to Error; nothing is raised.
  void init(const platform::FolderItem& item);
  // The nine permission characters of the item, read afresh.
  std::string GetFilePermissions();
  // "rwxr-xr-x" for 755: the inverse of CalcPermissionsAsBinary.
  std::string ConvertIntegerToPermissionsString(int32_t number);
  // Fills UsersGroups with the running user's groups, one a line (carriage returns).
  void GetUsersGroups();

  // Runs `command` (a program name, possibly followed by options) with `args`. An
  // argument that is exactly the placeholder "<fPath>" (in any letter case) stands for
  // the item's path; every other argument is passed as it is. True when the command
  // exits with 0, or when it failed for lack of permission (EACCES, EPERM) and the
  // administrator retry succeeded; the retry is skipped when `noRetry` is set.
  bool HandleShellCommand(const std::string& command, bool noRetry, const std::vector<std::string>& args);
  template <class... A>
  bool HandleShellCommand(const std::string& command, const A&... args) {
    return HandleShellCommand(command, false, std::vector<std::string>{std::string(args)...});
  }
  bool SetFilePermissionsByString(const std::string& permissions, bool recursive);
  bool SetFilePermissionsByString(const std::string& permissions, bool recursive, const std::string& failureMessage);
  // Kind 1 changes the owner, any other kind the group; 1 on success, -1 on failure.
  int32_t SetFileOwner(const std::string& name, int32_t kind, bool recursive);

  std::string FileOwner;
  std::string GroupName;
  std::string PermissionsString;
  int32_t PermissionsNum = 0;
  std::string Type;
  std::string ComputerOwner;
  std::vector<std::string> UserList;
  std::vector<std::string> GroupList;
  std::string UsersGroups;
  bool NoInterface = false;
  // Raised with a message when init or a permission change fails.
  std::function<void(const std::string&)> Error;

  // The fixed absolute path of a tool the administrator retry may run; empty for any
  // other program.
  static std::string AdministratorTool(const std::string& program);

 protected:
  int32_t CalcBinaryValue(const std::string& text);
  std::string CalcFileGroup(const std::string& line);
  std::string CalcFileOwner(const std::string& line);
  std::string CalcFilePermissions(const std::string& line);
  int32_t CalcPermissionsAsBinary(const std::string& text);
  std::string CalcFileType(const std::string& line);
  bool HandleShellCommandWithPassword(const std::string& command, const std::vector<std::string>& args);
  void GetOwner();
  void GetUsers();
  bool GetAuthorization();
  void GetGroups();
  std::string DeleteSpaces(const std::string& text);
  std::string SpacesToTabs(const std::string& text);
  void Get105Users();
  void Get105Groups();

  std::string FilePath;
  std::string UserID;
  std::map<std::string, std::string> UserDict;

 private:
  friend struct OSXFileInfoTestPeer;
  void RaiseError(const std::string& message);
  // The line "ls -l -n" would print for the item's kind and permissions, owner ID and
  // group name, fields separated by tabs, built from lstat.
  std::string FactsLine(int32_t* error);
  std::vector<std::string> Arguments(const std::vector<std::string>& args) const;
  static bool PermissionFailure(const std::string& errorOutput);

  platform::FolderItem item;
  bool DontAuthorize = false;
};
