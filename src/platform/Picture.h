#pragma once
// A picture of the framework: a 32-bit image with a Graphics to draw into it and a mask.
// The mask is a grayscale picture of the same size, black where the picture is opaque and
// white where it is transparent; it is kept as the image's alpha channel. Pictures are
// made and drawn on the GUI thread only; a worker hands over images or icon names.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Ref.h"

class QImage;

namespace platform {

class Graphics;

class Picture {
 public:
  // A new picture, all white and opaque. The depth is kept for the program's sake;
  // the pixels are always 32-bit.
  Picture(int32_t width, int32_t height, int32_t depth = 32);
  explicit Picture(const QImage& image);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // A picture read from an image file or a Qt resource path (":/..."), or nil when it
  // cannot be read.
  static Ref<Picture> Open(const std::string& path);

  int32_t Width() const;
  int32_t Height() const;
  int32_t Depth() const;

  // Draws into the picture; the same object for the picture's whole life.
  platform::Graphics& Graphics();

  // The mask as a picture: black opaque, white transparent. Drawing into it changes the
  // picture's transparency once the picture is next used.
  Ref<Picture> Mask();
  bool HasMask() const;

  // 1: white pixels are transparent when the picture is drawn; 0: they are not.
  int32_t Transparent() const;
  void SetTransparent(int32_t transparent);

  // The pixels with the mask and transparency applied, ready to draw or save.
  QImage Image() const;
  // Writes the picture as a PNG file; false when it cannot be written.
  bool Save(const std::string& path) const;
  // The picture as PNG data (the framework's picture serialiser); "" when it cannot be made.
  std::string PNGData() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
