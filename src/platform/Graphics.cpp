/*
 * Draws shapes, text, pictures and icons by translating each call into QPainter calls. Colour, pen
 * size and font live in the object, not in the painter: a drawing method gets the painter from
 * Painter(), applies what it needs and draws. Methods that change the painter's state do so under
 * a PainterState, so the next user of the same painter finds it as it was. Measuring builds its
 * font through the same ToQFont as drawing does, so both work from the same family, size and
 * style.
 */
#include "platform/Graphics.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "platform/Picture.h"

namespace platform {

namespace {

QColor ToQColor(Color c) { return QColor(c.Red, c.Green, c.Blue); }

// An empty family, "System" and "SmallSystem" keep the application font's family. A size above 0
// wins in every case; without one, "SmallSystem" is two points below the application font but at
// least 6, so 10 gives 8 and 7 gives 6.
QFont ToQFont(const Font& f) {
  QFont font = QApplication::font();
  if (!f.Family.empty() && f.Family != "System" && f.Family != "SmallSystem") {
    font.setFamily(QString::fromStdString(f.Family));
  }
  if (f.Size > 0) font.setPointSizeF(f.Size);
  else if (f.Family == "SmallSystem") font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  return font;
}

// Takes the numbers in pairs; a last one without a partner is dropped, so five numbers make two
// points.
QPolygon ToPolygon(const std::vector<int32_t>& points) {
  QPolygon polygon;
  for (size_t i = 0; i + 1 < points.size(); i += 2) polygon << QPoint(points[i], points[i + 1]);
  return polygon;
}

// Scoped save and restore of a painter's state.
class PainterState {
 public:
  explicit PainterState(QPainter& p) : p_(p) { p_.save(); }
  ~PainterState() { p_.restore(); }
  // A copy would call restore a second time for one save and unbalance the painter's stack.
  PainterState(const PainterState&) = delete;
  PainterState& operator=(const PainterState&) = delete;

 private:
  QPainter& p_;
};

}  // namespace

// Only the painter's address is kept, so the painter must outlive this object.
Graphics::Graphics(QPainter& painter, int32_t width, int32_t height)
    : painter_(&painter), width_(width), height_(height) {}

// Drawing through a source also makes ClearRect write transparent pixels instead of the
// background.
Graphics::Graphics(std::function<QPainter*()> painterSource, int32_t width, int32_t height)
    : source_(std::move(painterSource)), width_(width), height_(height), clearsToTransparent_(true) {}

Graphics::~Graphics() = default;

// The source is asked again at every call and its result is not kept, so it may hand out a
// different painter each time. Callers use the pointer at once, so the source must return a
// painter.
QPainter* Graphics::Painter() const { return painter_ ? painter_ : source_(); }

// Callers open a PainterState first, because the pen, brush and hint set here stay on the painter.
// Filling turns the pen off, as an outline would be added around the filled shape.
void Graphics::PrepareShape(QPainter& p, bool fill) const {
  p.setRenderHint(QPainter::Antialiasing, false);
  if (fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(fore_));
  } else {
    QPen pen(ToQColor(fore_));
    // A QPen has one width for all directions, so the larger side counts: a pen of 2 by 3 draws 3
    // wide. DrawRect builds its frame from fills and keeps the two apart.
    pen.setWidth(std::max(penWidth_, penHeight_));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
  }
}

void Graphics::PrepareText(QPainter& p) const {
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setPen(ToQColor(fore_));
  p.setFont(ToQFont(font_));
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  // The frame lies inside the rectangle, as wide as the pen on each side.
  const int pw = std::min(penWidth_, width), ph = std::min(penHeight_, height);
  FillRect(x, y, width, ph);
  FillRect(x, y + height - ph, width, ph);
  FillRect(x, y, pw, height);
  FillRect(x + width - pw, y, pw, height);
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  QPainter* p = Painter();
  // This overload takes its colour directly and leaves the painter's pen and brush alone, so no
  // state needs saving.
  p->fillRect(x, y, width, height, ToQColor(fore_));
}

void Graphics::DrawRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                             int32_t arcHeight) {
  if (width <= 0 || height <= 0) return;
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, false);
  // Qt centres a stroke on its path, so the path moves inward by half a pen to keep the stroke
  // inside the rectangle. With x 10, width 20 and pen 2 the path runs from 11 to 29 and the stroke
  // covers 10 to 30. Dividing by 2.0 keeps the half for odd pens.
  const int pen = std::max(penWidth_, penHeight_);
  const QRectF r(x + pen / 2.0, y + pen / 2.0, width - pen, height - pen);
  // The arc sizes are whole corner diameters while Qt wants radii, so an arc of 12 becomes a
  // radius of 6.
  p->drawRoundedRect(r, arcWidth / 2.0, arcHeight / 2.0);
}

void Graphics::FillRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                             int32_t arcHeight) {
  if (width <= 0 || height <= 0) return;
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, true);
  p->drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
}

void Graphics::DrawOval(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, false);
  // The same half-pen inset as in DrawRoundRect.
  const int pen = std::max(penWidth_, penHeight_);
  p->drawEllipse(QRectF(x + pen / 2.0, y + pen / 2.0, width - pen, height - pen));
}

void Graphics::FillOval(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, true);
  p->drawEllipse(QRectF(x, y, width, height));
}

void Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, false);
  p->drawLine(x1, y1, x2, y2);
}

void Graphics::DrawPolygon(const std::vector<int32_t>& points) {
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, false);
  p->drawPolygon(ToPolygon(points));
}

void Graphics::FillPolygon(const std::vector<int32_t>& points) {
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareShape(*p, true);
  p->drawPolygon(ToPolygon(points));
}

void Graphics::ClearRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  QPainter* p = Painter();
  if (clearsToTransparent_) {
    PainterState state(*p);
    // Source mode replaces the pixels, alpha included. In the default mode, painting a transparent
    // colour over them would change nothing.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(x, y, width, height, Qt::transparent);
  } else {
    p->eraseRect(x, y, width, height);
  }
}

void Graphics::DrawPicture(const Picture& picture, int32_t x, int32_t y) {
  DrawPicture(picture, x, y, picture.Width(), picture.Height());
}

void Graphics::DrawPicture(const Picture& picture, int32_t x, int32_t y, int32_t destWidth, int32_t destHeight,
                           int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
  if (destWidth <= 0 || destHeight <= 0) return;
  const QImage image = picture.Image();
  // A source size of 0 or less reaches from the source offset to the image's far edge: with an
  // image 100 wide and srcX 30, the part is 70 wide.
  const QRect source(srcX, srcY, srcWidth > 0 ? srcWidth : image.width() - srcX,
                     srcHeight > 0 ? srcHeight : image.height() - srcY);
  QPainter* p = Painter();
  PainterState state(*p);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->drawImage(QRect(x, y, destWidth, destHeight), image, source);
}

void Graphics::DrawString(const std::string& text, int32_t x, int32_t y, int32_t wrapWidth) {
  QPainter* p = Painter();
  PainterState state(*p);
  PrepareText(*p);
  const QString s = QString::fromStdString(text);
  if (wrapWidth <= 0) {
    p->drawText(QPointF(x, y), s);
    return;
  }
  const QFontMetricsF fm(p->font());
  // The box is placed by its top, while y is the baseline, so it starts one ascent higher: y 50
  // with an ascent of 12 gives a top of 38. The height only has to be too large to limit the text.
  const QRectF box(x, y - fm.ascent(), wrapWidth, 100000);
  p->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
}

double Graphics::StringWidth(const std::string& text) const {
  return QFontMetricsF(ToQFont(font_)).horizontalAdvance(QString::fromStdString(text));
}

int32_t Graphics::StringHeight(const std::string& text, int32_t wrapWidth) const {
  const QFontMetricsF fm(ToQFont(font_));
  const int flags = wrapWidth > 0 ? Qt::TextWordWrap : 0;
  // Without wrapping, the very wide box leaves line ends as the only breaks. The height is rounded
  // up, so 15.2 becomes 16 and the last line is not cut.
  const QRectF r = fm.boundingRect(QRectF(0, 0, wrapWidth > 0 ? wrapWidth : 100000, 100000), flags,
                                   QString::fromStdString(text));
  return static_cast<int32_t>(std::ceil(r.height()));
}

int32_t Graphics::TextHeight() const { return static_cast<int32_t>(std::ceil(QFontMetricsF(ToQFont(font_)).height())); }
int32_t Graphics::TextAscent() const { return static_cast<int32_t>(std::ceil(QFontMetricsF(ToQFont(font_)).ascent())); }

namespace {
// The style is asked at each call, so a changed application style shows at the next drawing.
void DrawStandardIcon(QPainter& p, QStyle::StandardPixmap which, int x, int y) {
  const QIcon icon = QApplication::style()->standardIcon(which);
  icon.paint(&p, QRect(x, y, 32, 32));
}
}  // namespace

void Graphics::DrawCautionIcon(int32_t x, int32_t y) { DrawStandardIcon(*Painter(), QStyle::SP_MessageBoxWarning, x, y); }
void Graphics::DrawNoteIcon(int32_t x, int32_t y) { DrawStandardIcon(*Painter(), QStyle::SP_MessageBoxInformation, x, y); }
void Graphics::DrawStopIcon(int32_t x, int32_t y) { DrawStandardIcon(*Painter(), QStyle::SP_MessageBoxCritical, x, y); }

}  // namespace platform
