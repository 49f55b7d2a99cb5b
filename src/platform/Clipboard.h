#pragma once
// The system clipboard. Reading always sees what is on the clipboard now; writing
// through one Clipboard object replaces the clipboard's content with everything that
// object has put there so far, so text and private data added through one object travel
// together, and a new object starts afresh.
//
// Private data of a four-character type travels under the MIME type
// "application/x-tallowfen-" followed by the type in lower case ("DDCT" becomes
// application/x-tallowfen-ddct); the bytes are kept exactly, NUL and high bytes included.
// Files travel as text/uri-list of local file URLs.
#include <map>
#include <string>
#include <vector>

#include "platform/FolderItem.h"

namespace platform {

class Clipboard {
 public:
  Clipboard() = default;

  bool TextAvailable() const;
  // The clipboard's text as UTF-8; empty when it holds none.
  std::string Text() const;
  void SetText(const std::string& text);

  void AddMacData(const std::string& type, const std::string& bytes);
  bool MacDataAvailable(const std::string& type) const;
  // The bytes stored under `type`; empty when there are none.
  std::string MacData(const std::string& type) const;

  // Files as native path bytes; only local files are listed.
  bool FilesAvailable() const;
  std::vector<std::string> FilePaths() const;
  void SetFilePaths(const std::vector<std::string>& paths);
  std::vector<FolderItem> Files() const;
  void SetFiles(const std::vector<FolderItem>& files);

  // Empties the system clipboard and what this object has put there.
  void Clear();

  // The MIME type that carries private data of `type`.
  static std::string MimeTypeFor(const std::string& type);

 private:
  void Publish() const;
  std::map<std::string, std::string> content_;  // MIME type -> bytes
};

}  // namespace platform
