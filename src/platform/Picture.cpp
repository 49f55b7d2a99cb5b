/*
 * Keeps a picture's pixels in a premultiplied 32-bit QImage and draws into it through a painter
 * that is started on demand. The mask and the white-is-transparent setting are stored beside the
 * pixels and leave them untouched. Image() ends any painting and combines all three into a copy,
 * which both ways of writing PNG use.
 */
#include "platform/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include "platform/Graphics.h"
#include "platform/detail/ImageFile.h"

namespace platform {

struct Picture::Impl {
  QImage image;
  int32_t depth = 32;
  int32_t transparent = 0;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<platform::Graphics> graphics;
  Ref<Picture> mask;

  // Starts painting again after EndPainting() has closed it, so reading the picture between two
  // drawing steps is allowed.
  QPainter* BeginPainting() {
    if (!painter) painter = std::make_unique<QPainter>();
    if (!painter->isActive()) painter->begin(&image);
    return painter.get();
  }
  void EndPainting() {
    if (painter && painter->isActive()) painter->end();
  }
};

Picture::Picture(int32_t width, int32_t height, int32_t depth) : d_(std::make_unique<Impl>()) {
  // A side of 0 or less becomes 1, because a QImage without area is null and cannot be painted on.
  d_->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
  d_->image.fill(Qt::white);
  d_->depth = depth;
}

Picture::Picture(const QImage& image) : d_(std::make_unique<Impl>()) {
  d_->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Picture::~Picture() { d_->EndPainting(); }

Ref<Picture> Picture::Open(const std::string& path) {
  const QImage image = detail::ReadImageFile(path);
  if (image.isNull()) return nullptr;
  return New<Picture>(image);
}

int32_t Picture::Width() const { return d_->image.width(); }
int32_t Picture::Height() const { return d_->image.height(); }
int32_t Picture::Depth() const { return d_->depth; }

Graphics& Picture::Graphics() {
  if (!d_->graphics) {
    // The callback holds the Impl, which owns the Graphics and so outlives it.
    Impl* d = d_.get();
    d_->graphics = std::make_unique<platform::Graphics>([d] { return d->BeginPainting(); }, Width(), Height());
  }
  return *d_->graphics;
}

// Built from the alpha channel on the first call; later calls return the same picture, with
// whatever was drawn into it.
Ref<Picture> Picture::Mask() {
  if (!d_->mask) {
    d_->EndPainting();
    QImage gray(d_->image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < gray.height(); ++y) {
      for (int x = 0; x < gray.width(); ++x) {
        // Alpha 255 gives 0, black; alpha 64 gives 191, a light gray.
        const int v = 255 - qAlpha(d_->image.pixel(x, y));
        gray.setPixel(x, y, qRgb(v, v, v));
      }
    }
    d_->mask = New<Picture>(gray);
  }
  return d_->mask;
}

// False until Mask() has been called, even for an image with transparent pixels of its own.
bool Picture::HasMask() const { return static_cast<bool>(d_->mask); }

int32_t Picture::Transparent() const { return d_->transparent; }
void Picture::SetTransparent(int32_t transparent) { d_->transparent = transparent; }

QImage Picture::Image() const {
  d_->EndPainting();
  // Without premultiplication the alpha can be replaced below and the colours need no rescaling.
  QImage out = d_->image.convertToFormat(QImage::Format_ARGB32);
  const QImage mask = d_->mask ? d_->mask->Image() : QImage();
  if (mask.isNull() && d_->transparent != 1) return out;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      int alpha = qAlpha(line[x]);
      // The mask replaces the pixel's own alpha: gray 191 gives 64. Pixels outside a smaller mask
      // keep theirs.
      if (!mask.isNull() && x < mask.width() && y < mask.height()) alpha = 255 - qGray(mask.pixel(x, y));
      // Comes after the mask and overrules it. Only exact white counts; 0xfeffff stays visible.
      if (d_->transparent == 1 && (line[x] & 0xffffff) == 0xffffff) alpha = 0;
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
    }
  }
  return out;
}

bool Picture::Save(const std::string& path) const { return Image().save(QString::fromStdString(path), "PNG"); }

std::string Picture::PNGData() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !Image().save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

}  // namespace platform
