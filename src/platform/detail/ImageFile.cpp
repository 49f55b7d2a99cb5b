#include "platform/detail/ImageFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>

#include "platform/detail/Path.h"

namespace platform::detail {

QImage ReadImageFile(const std::string& path, int size) {
  const std::optional<std::string> bytes = ReadWholeFile(path, kImageFileCap);
  if (!bytes) return {};
  QByteArray data = QByteArray::fromStdString(*bytes);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // The content decides the format; the name's suffix helps with the formats that carry
  // no mark of their own (an icon image that is only pixels, such as a TGA).
  QImageReader reader(&buffer, QFileInfo(QString::fromLocal8Bit(path.c_str())).suffix().toLatin1());
  reader.setDecideFormatFromContent(true);
  if (size > 0) reader.setScaledSize(QSize(size, size));
  return reader.read();
}

}  // namespace platform::detail
