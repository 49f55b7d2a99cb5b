#pragma once
// A text file written from the start (created or emptied) or appended to. Bytes go to
// the file as they are given. Failures raise IOException.
#include <string>
#include <string_view>

#include "platform/BinaryStream.h"

namespace platform {

class TextOutputStream {
 public:
  TextOutputStream(const FolderItem& file, bool append);

  void Write(std::string_view text) { stream_.Write(text); }
  // The text followed by Delimiter.
  void WriteLine(std::string_view text);
  void Close() { stream_.Close(); }

  // The line end WriteLine writes.
  std::string Delimiter = "\n";

 private:
  BinaryStream stream_;
};

}  // namespace platform
