#pragma once
// What every row of the launcher's applications-and-sets list is: an entry (FileDict) or
// a set (FolderArray), each with a kind code and an ID.
//
// Kind codes: 1 application, 2 document (a settings panel is a document of the settings
// application's entry), 3 set, 5 web link, 6 the file manager's built-in entry (ID -1000).
#include <cstdint>

class FileIdentifier {
 public:
  virtual ~FileIdentifier() = default;
  virtual int32_t LauncherType() const = 0;
  virtual void LauncherType(int32_t code) = 0;
  virtual int32_t ID() const = 0;
  virtual void ID(int32_t id) = 0;
};
