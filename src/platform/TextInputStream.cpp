#include "platform/TextInputStream.h"

namespace platform {

TextInputStream::TextInputStream(const FolderItem& file)
    : stream_(file, BinaryStream::Mode::Read) {}

// Reads another chunk into the buffer; false at the end of the file.
bool TextInputStream::Fill() {
  std::string more = stream_.Read(65536);
  if (more.empty()) return false;
  buffer_.erase(0, next_);
  next_ = 0;
  buffer_ += more;
  return true;
}

std::string TextInputStream::ReadAll() {
  std::string out = buffer_.substr(next_);
  buffer_.clear();
  next_ = 0;
  return out + stream_.ReadAll();
}

std::string TextInputStream::ReadLine() {
  size_t end;
  while ((end = buffer_.find_first_of("\r\n", next_)) == std::string::npos) {
    if (!Fill()) {
      std::string last = buffer_.substr(next_);
      buffer_.clear();
      next_ = 0;
      return last;
    }
  }
  // A CR at the end of the buffer may be the first half of CR LF.
  if (buffer_[end] == '\r' && end + 1 == buffer_.size()) {
    size_t offset = end - next_;
    Fill();
    end = next_ + offset;
  }
  std::string line = buffer_.substr(next_, end - next_);
  size_t skip = buffer_.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  next_ = end + skip;
  return line;
}

bool TextInputStream::EndOfFile() {
  return next_ >= buffer_.size() && !Fill();
}

}  // namespace platform
