/*
 * Converts between byte strings and Base64 through QByteArray, adding the line breaks itself
 * because Qt's encoder returns one unbroken line.
 */
#include "platform/Base64.h"

#include <QByteArray>

namespace platform {

std::string EncodeBase64(std::string_view bytes, int32_t lineLength, std::string_view lineEnd) {
  const QByteArray encoded =
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
  if (lineLength <= 0 || encoded.size() <= lineLength) return encoded.toStdString();
  std::string out;
  const auto step = static_cast<qsizetype>(lineLength);
  // Allows two bytes for each line end; a longer one only makes the string grow.
  out.reserve(static_cast<size_t>(encoded.size() + (encoded.size() / step + 1) * 2));
  // The line end goes before each piece but the first, so none follows the last. 100 characters at
  // length 76 give pieces of 76 and 24.
  for (qsizetype at = 0; at < encoded.size(); at += step) {
    if (at > 0) out.append(lineEnd);
    out.append(encoded.constData() + at, static_cast<size_t>(std::min(step, encoded.size() - at)));
  }
  return out;
}

std::string DecodeBase64(std::string_view text) {
  // Qt's lenient decoding skips every character outside the alphabet, line breaks and
  // blanks included.
  return QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
      .toStdString();
}

}  // namespace platform
