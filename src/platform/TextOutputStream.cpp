/*
 * Appending keeps what the file holds, while WriteLine joins text and Delimiter first and writes
 * both at once.
 */
#include "platform/TextOutputStream.h"

namespace platform {

TextOutputStream::TextOutputStream(const FolderItem& file, bool append)
    : stream_(file, append ? BinaryStream::Mode::Append : BinaryStream::Mode::Create) {}

void TextOutputStream::WriteLine(std::string_view text) {
  std::string line(text);
  line += Delimiter;
  stream_.Write(line);
}

}  // namespace platform
