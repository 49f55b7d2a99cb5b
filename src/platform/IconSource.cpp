/*
 * Turns a path or an old type code into an IconKey, a list of candidates, and turns such a key
 * into a square picture. Building a key draws nothing: it reads file status, bundles and MIME data
 * and orders the names from most specific to most general. Rendering walks that order through
 * FromTheme, which takes the first candidate that yields pixels, and DrawFallback paints the key's
 * Kind when none does. The selected look and the batch call both build on the plain Render, so
 * they share its choice of icon and its null result for a size that is not positive.
 */
#include "platform/IconSource.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <cctype>

#include "platform/Bundle.h"
#include "platform/detail/ImageFile.h"
#include "platform/detail/OwnIcon.h"

namespace platform {

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A directory is the root of a mount when it lies on another device than its parent. A failed stat
// on either one answers false, so the item then counts as a plain folder.
bool IsRootOfMount(const std::string& path) {
  struct stat self, parent;
  // The parent of "/" is "/" itself, so the device comparison below could not recognize it.
  if (path == "/") return true;
  if (::stat(path.c_str(), &self) != 0) return false;
  std::string up = path + "/..";
  return ::stat(up.c_str(), &parent) == 0 && parent.st_dev != self.st_dev;
}

// Our own simple drawings, so that an item always has a picture.
QImage DrawFallback(IconKey::Fallback kind, int size) {
  // Shapes are given as fractions of the size, so one drawing serves every size. The outline is a
  // sixteenth of it but at least one pixel: 4 at size 64, 1 at size 8.
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  QPen outline(QColor(70, 70, 80), std::max<qreal>(1.0, s / 16));
  p.setPen(outline);
  switch (kind) {
    case IconKey::Fallback::Folder: {
      p.setBrush(QColor(120, 160, 220));
      QPainterPath path;
      path.moveTo(s * .06, s * .25);
      path.lineTo(s * .40, s * .25);
      path.lineTo(s * .48, s * .35);
      path.lineTo(s * .94, s * .35);
      path.lineTo(s * .94, s * .85);
      path.lineTo(s * .06, s * .85);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case IconKey::Fallback::Application:
      p.setBrush(QColor(230, 230, 235));
      p.drawRoundedRect(QRectF(s * .12, s * .12, s * .76, s * .76), s * .12, s * .12);
      p.setBrush(QColor(90, 140, 90));
      p.drawEllipse(QRectF(s * .32, s * .32, s * .36, s * .36));
      break;
    case IconKey::Fallback::Volume:
      p.setBrush(QColor(190, 190, 200));
      p.drawRoundedRect(QRectF(s * .06, s * .30, s * .88, s * .42), s * .08, s * .08);
      p.setBrush(QColor(80, 200, 80));
      p.drawEllipse(QRectF(s * .74, s * .46, s * .10, s * .10));
      break;
    case IconKey::Fallback::FileManager:
      p.setBrush(QColor(120, 160, 220));
      p.drawRoundedRect(QRectF(s * .10, s * .10, s * .80, s * .80), s * .16, s * .16);
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(s * .28, s * .32, s * .14, s * .14));
      p.drawEllipse(QRectF(s * .58, s * .32, s * .14, s * .14));
      break;
    case IconKey::Fallback::Link:
    case IconKey::Fallback::Document: {
      p.setBrush(Qt::white);
      QPainterPath page;
      page.moveTo(s * .20, s * .06);
      page.lineTo(s * .62, s * .06);
      page.lineTo(s * .82, s * .26);
      page.lineTo(s * .82, s * .94);
      page.lineTo(s * .20, s * .94);
      page.closeSubpath();
      p.drawPath(page);
      // A link is the document page with two extra strokes, which is why both kinds share this
      // case.
      if (kind == IconKey::Fallback::Link) {
        p.drawLine(QPointF(s * .32, s * .70), QPointF(s * .62, s * .40));
        p.drawLine(QPointF(s * .62, s * .40), QPointF(s * .62, s * .56));
      }
      break;
    }
  }
  return img;
}

// Gives a null image when no candidate works, which tells Render to draw the fallback. The result
// may differ from the requested size or not be square; Render evens that out.
QImage FromTheme(const IconKey& key, int size) {
  if (!key.ImagePath.empty()) {
    QImage img = detail::ReadImageFile(key.ImagePath, size);
    if (!img.isNull()) return img;
  }
  for (const auto& name : key.ThemeNames) {
    // Our own icon is built in: it shows whether or not it is installed in the theme.
    QIcon icon = name == detail::kApplicationId ? detail::OwnIcon() : QIcon::fromTheme(QString::fromStdString(name));
    if (icon.isNull()) continue;
    // An icon that is not null can still have no pixmap to give, so the pixmap is tested too
    // before the search stops.
    QPixmap pm = icon.pixmap(size, size);
    if (!pm.isNull()) return pm.toImage();
  }
  return {};
}

}  // namespace

IconKey IconSource::IconFor(const std::string& path) {
  IconKey key;
  // Checked before the file status, so the program's own file gets its icon without going through
  // the bundle or MIME steps.
  if (detail::IsOwnExecutable(path.c_str())) {
    key.ThemeNames = {detail::kApplicationId};
    key.Kind = IconKey::Fallback::Application;
    return key;
  }
  struct stat st;
  // stat follows symbolic links, so a link to a folder gets the folder's icon. A path that fails
  // here, such as a broken link, goes on to the MIME lookup.
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode) && !Bundle::IsPackage(path)) {
    if (IsRootOfMount(path)) {
      key.ThemeNames = {"drive-harddisk", "drive-removable-media"};
      key.Kind = IconKey::Fallback::Volume;
    } else {
      key.ThemeNames = {"folder"};
      key.Kind = IconKey::Fallback::Folder;
    }
    return key;
  }
  if (exists) {
    if (auto bundle = Bundle::Open(path)) {
      std::string icon = bundle->Icon();
      // An absolute path names an image file, anything else a theme icon: "/opt/tool/icon.png"
      // goes to ImagePath, "tool" to ThemeNames. The generic executable name follows either, for
      // when that icon cannot be loaded.
      if (!icon.empty() && icon[0] == '/') key.ImagePath = icon;
      else if (!icon.empty()) key.ThemeNames.push_back(icon);
      key.ThemeNames.push_back("application-x-executable");
      key.Kind = IconKey::Fallback::Application;
      return key;
    }
  }
  static QMimeDatabase db;  // the database is safe to use from several threads
  QMimeType mime = db.mimeTypeForFile(QString::fromLocal8Bit(path.c_str()));
  key.ThemeNames = {mime.iconName().toStdString(), mime.genericIconName().toStdString()};
  key.Kind = IconKey::Fallback::Document;
  // Execute permission alone makes a regular file an application: mode 0755 & 0111 is nonzero,
  // 0644 & 0111 is zero. The test for a regular file keeps out directories, whose execute bits
  // mean search permission. The executable icon goes in front, so the MIME type's own icons remain
  // as second choices.
  if (mime.name() == "application/x-executable" || mime.name() == "application/x-sharedlib" ||
      mime.name() == "application/vnd.appimage" || (exists && S_ISREG(st.st_mode) && (st.st_mode & 0111))) {
    key.ThemeNames.insert(key.ThemeNames.begin(), "application-x-executable");
    key.Kind = IconKey::Fallback::Application;
  }
  key.ThemeNames.push_back("text-x-generic");
  return key;
}

IconKey IconSource::IconForCodes(const std::string& type, const std::string& creator) {
  struct Row {
    const char* type;
    const char* creator;  // nullptr: any creator
    std::vector<std::string> names;
    IconKey::Fallback kind;
  };
  // The few codes the program names, mapped to the freedesktop icon names.
  static const Row kTable[] = {
      {"fndr", "macs", {"system-file-manager", "folder"}, IconKey::Fallback::FileManager},
      {"appl", nullptr, {"application-x-executable"}, IconKey::Fallback::Application},
      {"fldr", nullptr, {"folder"}, IconKey::Fallback::Folder},
      {"fold", nullptr, {"folder"}, IconKey::Fallback::Folder},
      {"disk", nullptr, {"drive-harddisk"}, IconKey::Fallback::Volume},
      {"clip", nullptr, {"text-x-generic"}, IconKey::Fallback::Document},
      {"note", nullptr, {"text-x-generic"}, IconKey::Fallback::Document},
      {"alis", nullptr, {"emblem-symbolic-link", "text-x-generic"}, IconKey::Fallback::Link},
      {"slnk", nullptr, {"emblem-symbolic-link", "text-x-generic"}, IconKey::Fallback::Link},
      {"lcmt", nullptr, {"preferences-system", "preferences-desktop"}, IconKey::Fallback::Application},
      {"fapa", nullptr, {"preferences-system", "preferences-desktop"}, IconKey::Fallback::Application},
      {"fdrp", nullptr, {"preferences-system", "preferences-desktop"}, IconKey::Fallback::Application},
      {"ddct", nullptr, {"text-x-generic"}, IconKey::Fallback::Document},
  };
  // The table holds lower-case codes, so both arguments are folded first and "APPL" finds "appl".
  // The creator counts only in rows that name one: "FNDR" with "MACS" gives the file manager, with
  // another creator the generic document below.
  std::string t = Lower(type), c = Lower(creator);
  for (const auto& row : kTable)
    if (t == row.type && (!row.creator || c == row.creator)) {
      IconKey key;
      key.ThemeNames = row.names;
      key.Kind = row.kind;
      return key;
    }
  IconKey key;
  key.ThemeNames = {"text-x-generic"};
  return key;
}

// Runs the same lookup as Render, at 16 pixels, so a readable ImagePath also counts as found.
bool IconSource::ThemeHas(const IconKey& key) { return !FromTheme(key, 16).isNull(); }

Ref<Picture> IconSource::Render(const IconKey& key, int32_t size) {
  if (size <= 0) return nullptr;
  QImage img = FromTheme(key, size);
  if (img.isNull()) img = DrawFallback(key.Kind, size);
  QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents; clearing it keeps the margins around a non-square icon
  // transparent.
  square.fill(Qt::transparent);
  {
    // The inner block ends the painter before the square is converted. Example for size 48: a
    // 32x20 image scales to 48x30 and is drawn at (0, 9), centred with its proportions kept.
    QPainter p(&square);
    QImage scaled = img.size() == QSize(size, size)
                        ? img
                        : img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  }
  return New<Picture>(square.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace platform

namespace platform {

Ref<Picture> IconSource::Render(const IconKey& key, int32_t size, bool selected) {
  Ref<Picture> plain = Render(key, size);
  if (!selected || !plain) return plain;
  // The selected look: the icon darkened, its transparency kept.
  QImage img = plain->Image().convertToFormat(QImage::Format_ARGB32);
  // Works on straight, not premultiplied, colours, so the channels can change without regard to
  // alpha. White (255, 255, 255) becomes (140, 140, 173); blue cannot exceed 173, so the added 20
  // never overflows. scanLine detaches the image, which leaves the plain picture's pixels alone.
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      line[x] = qRgba(qRed(c) * 55 / 100, qGreen(c) * 55 / 100, qBlue(c) * 60 / 100 + 20, qAlpha(c));
    }
  }
  return New<Picture>(img);
}

std::vector<Ref<Picture>> IconSource::RenderMany(const std::vector<IconKey>& keys, int32_t size) {
  std::vector<Ref<Picture>> pictures;
  pictures.reserve(keys.size());
  // A folder's files mostly share a handful of icons: each distinct one is drawn once.
  std::vector<std::pair<const IconKey*, Ref<Picture>>> drawn;
  // The stored pointers refer into keys, which outlives them. For keys A, B, A, Render runs twice
  // and the third entry is the first picture again. Null results are kept as well, so the output
  // always matches keys in length and order.
  for (const IconKey& key : keys) {
    auto it = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return *d.first == key; });
    if (it == drawn.end()) {
      drawn.emplace_back(&key, Render(key, size));
      it = std::prev(drawn.end());
    }
    pictures.push_back(it->second);
  }
  return pictures;
}

bool IconSource::OpaqueAt(const Picture& picture, int32_t x, int32_t y) {
  const QImage img = picture.Image();
  // QImage::pixel needs coordinates inside the image, so the bounds come first; this also answers
  // false for an empty image.
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
  return qAlpha(img.pixel(x, y)) > 0;
}

}  // namespace platform
