#pragma once
// A file opened for reading and writing bytes. The stream owns its file descriptor and
// closes it when it goes away. Every failure raises IOException naming the file and the
// system's reason; nothing fails silently. Only a regular file is opened (a link to one is
// followed): a folder, a FIFO, a device or a socket in its place is refused, and opening
// never waits for another program to open the other end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FolderItem.h"

namespace platform {

class BinaryStream {
 public:
  enum class Mode {
    Read,       // an existing file, read only
    ReadWrite,  // an existing file, read and write, positioned at its start
    Create,     // a new file, or an existing one emptied; read and write
    Append      // a new or existing file; every write goes to its end
  };

  BinaryStream(const FolderItem& file, Mode mode);
  ~BinaryStream();
  BinaryStream(const BinaryStream&) = delete;
  BinaryStream& operator=(const BinaryStream&) = delete;

  // Up to `count` bytes from the position on; fewer only at the end of the file.
  std::string Read(size_t count);
  // Everything from the position to the end.
  std::string ReadAll();
  void Write(std::string_view bytes);

  int64_t Position() const;
  void SetPosition(int64_t position);
  int64_t Length() const;
  // Cuts the file or extends it with zero bytes.
  void SetLength(int64_t length);
  // True when the position is at or past the end.
  bool EndOfFile() const;
  // Makes the written bytes durable (fsync).
  void Sync();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const FolderItem& File() const { return file_; }

 private:
  [[noreturn]] void Raise(const char* action, int err) const;
  void NeedOpen() const;

  FolderItem file_;
  int fd_ = -1;
};

// The whole content of `file` when it is a regular file (a link to one is followed) of at
// most `maxBytes`; nothing when it cannot be opened or read, is anything else (a folder, a
// FIFO, a device) or holds more. Opening never waits, so nothing put in a file's place can
// hold the caller up. The way to read a file that is read whole, with a cap for its kind.
std::optional<std::string> ReadWholeFile(const FolderItem& file, size_t maxBytes);

}  // namespace platform
