#pragma once
// A text file read as a whole or line by line. Lines may end in LF, CR LF or CR; the
// text is handed on as the bytes it holds. Failures raise IOException.
#include <string>

#include "platform/BinaryStream.h"

namespace platform {

class TextInputStream {
 public:
  explicit TextInputStream(const FolderItem& file);

  // The rest of the file.
  std::string ReadAll();
  // The next line without its line end; "" at the end of the file.
  std::string ReadLine();
  bool EndOfFile();
  void Close() { stream_.Close(); }

 private:
  bool Fill();

  BinaryStream stream_;
  std::string buffer_;
  size_t next_ = 0;
};

}  // namespace platform
