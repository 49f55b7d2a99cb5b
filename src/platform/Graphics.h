#pragma once
// Drawing into a canvas, a window or a picture, with the framework's pen model: shapes are
// drawn inside their rectangle with the pen's width and height, and pixel-exact (no
// anti-aliasing); text is drawn with the left end of its baseline at the given point.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Font.h"

class QPainter;

namespace platform {

class Picture;

class Graphics {
 public:
  // A graphics that draws with `painter` (a paint event's) or with the painter that
  // `painterSource` hands out at each call (a picture's, begun when needed).
  Graphics(QPainter& painter, int32_t width, int32_t height);
  Graphics(std::function<QPainter*()> painterSource, int32_t width, int32_t height);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  Color ForeColor() const { return fore_; }
  void SetForeColor(Color color) { fore_ = color; }
  int32_t PenWidth() const { return penWidth_; }
  void SetPenWidth(int32_t width) { penWidth_ = width < 1 ? 1 : width; }
  int32_t PenHeight() const { return penHeight_; }
  void SetPenHeight(int32_t height) { penHeight_ = height < 1 ? 1 : height; }

  std::string TextFont() const { return font_.Family; }
  void SetTextFont(const std::string& family) { font_.Family = family; }
  double TextSize() const { return font_.Size; }
  void SetTextSize(double points) { font_.Size = points; }
  bool Bold() const { return font_.Bold; }
  void SetBold(bool bold) { font_.Bold = bold; }
  bool Italic() const { return font_.Italic; }
  void SetItalic(bool italic) { font_.Italic = italic; }
  bool Underline() const { return font_.Underline; }
  void SetUnderline(bool underline) { font_.Underline = underline; }
  const platform::Font& CurrentFont() const { return font_; }

  void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
  void DrawRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth, int32_t arcHeight);
  void FillRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth, int32_t arcHeight);
  void DrawOval(int32_t x, int32_t y, int32_t width, int32_t height);
  void FillOval(int32_t x, int32_t y, int32_t width, int32_t height);
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Points as x, y pairs: {x1, y1, x2, y2, ...}; the outline is closed.
  void DrawPolygon(const std::vector<int32_t>& points);
  void FillPolygon(const std::vector<int32_t>& points);
  // Fills the rectangle with the background: transparent in a picture, the widget's
  // background colour elsewhere.
  void ClearRect(int32_t x, int32_t y, int32_t width, int32_t height);

  // At natural size, or scaled into a destination rectangle, optionally from a part of
  // the picture (a source width or height of 0 means the whole picture).
  void DrawPicture(const Picture& picture, int32_t x, int32_t y);
  void DrawPicture(const Picture& picture, int32_t x, int32_t y, int32_t destWidth, int32_t destHeight,
                   int32_t srcX = 0, int32_t srcY = 0, int32_t srcWidth = 0, int32_t srcHeight = 0);

  // Draws one line of text; with a wrap width above 0 the text wraps at that width, each
  // further line one TextHeight lower.
  void DrawString(const std::string& text, int32_t x, int32_t y, int32_t wrapWidth = 0);
  double StringWidth(const std::string& text) const;
  // The height a text takes when wrapped at `wrapWidth` (0: unwrapped, lines split at
  // line ends only).
  int32_t StringHeight(const std::string& text, int32_t wrapWidth = 0) const;
  int32_t TextHeight() const;
  int32_t TextAscent() const;

  // The desktop's caution, note and stop icons, 32 by 32, top-left corner at (x, y).
  void DrawCautionIcon(int32_t x, int32_t y);
  void DrawNoteIcon(int32_t x, int32_t y);
  void DrawStopIcon(int32_t x, int32_t y);

 private:
  QPainter* Painter() const;
  void PrepareShape(QPainter& p, bool fill) const;
  void PrepareText(QPainter& p) const;

  QPainter* painter_ = nullptr;
  std::function<QPainter*()> source_;
  int32_t width_;
  int32_t height_;
  Color fore_{};
  int32_t penWidth_ = 1;
  int32_t penHeight_ = 1;
  platform::Font font_;
  bool clearsToTransparent_ = false;
};

}  // namespace platform
