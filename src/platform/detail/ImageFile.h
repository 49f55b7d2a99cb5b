#pragma once
// Pictures read from files that others name: a desktop entry's or a bundle's icon.

#include <QImage>

#include <string>

namespace platform::detail {

// Far above any real icon or picture file.
inline constexpr size_t kImageFileCap = 16u << 20;

// The image in the regular file at `path`, scaled to `size` x `size` when `size` is above
// zero; a null image when the file is no regular file, holds more than kImageFileCap or
// is no image. A FIFO or a device in the file's place is never opened in a way that could
// block, and never read.
QImage ReadImageFile(const std::string& path, int size = 0);

}  // namespace platform::detail
