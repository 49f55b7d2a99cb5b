/*
 * Paints the program's pictures in code, from filled shapes and text, so no image files are read.
 * Each public icon function keeps a static reference and passes it with a drawing routine to
 * Cached, which draws only while that reference is empty. The splash picture bypasses the cache.
 * Within a drawing, later shapes cover earlier ones, so the order of the calls is part of the
 * picture.
 */
#include "core/ProjectPictures.h"

#include <functional>
#include <string>

#include "platform/Color.h"
#include "platform/Graphics.h"

namespace {

using platform::Color;
using platform::Picture;
using platform::Ref;

// Drawn once; the same object for the rest of the run.
Ref<Picture> Cached(Ref<Picture>& cache, const std::function<Ref<Picture>()>& draw) {
  // The reference is the caller's own static, so filling it here is what makes later calls skip
  // the drawing. No lock guards the test and the assignment, so calls must stay on one thread.
  if (!cache) cache = draw();
  return cache;
}

Ref<Picture> Blank(int32_t w, int32_t h) { return platform::New<Picture>(w, h); }

// A mask: black where the picture shows, white around it.
Ref<Picture> RoundMask(int32_t size) {
  auto p = Blank(size, size);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0, 0, 0));
  g.FillOval(0, 0, size, size);
  return p;
}

Ref<Picture> DrawLinkIcon() {
  auto p = Blank(16, 16);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0x2A, 0x6F, 0xB8));
  g.FillOval(0, 0, 16, 16);
  g.SetForeColor(Color::RGB(255, 255, 255));
  // A dot above a stem, which reads as a white "i".
  g.FillRect(7, 3, 2, 2);
  g.FillRect(7, 6, 2, 7);
  return p;
}

Ref<Picture> DrawMissingIcon() {
  auto p = Blank(16, 16);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0xC0, 0x30, 0x30));
  g.FillOval(0, 0, 16, 16);
  g.SetForeColor(Color::RGB(255, 255, 255));
  // The link icon's shapes turned over: the stem runs from 3 to 9 and the dot sits at 11, giving
  // an exclamation mark.
  g.FillRect(7, 3, 2, 7);
  g.FillRect(7, 11, 2, 2);
  return p;
}

Ref<Picture> DrawSetIcon() {
  auto p = Blank(16, 16);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0x8A, 0x6D, 0x3B));
  g.FillRoundRect(1, 3, 14, 11, 3, 3);
  g.SetForeColor(Color::RGB(0xE8, 0xC8, 0x7A));
  g.FillRect(3, 5, 10, 2);
  g.FillRect(3, 8, 10, 2);
  g.FillRect(3, 11, 10, 1);
  return p;
}

Ref<Picture> DrawLogo() {
  auto p = Blank(48, 48);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0x1F, 0x4E, 0x5A));
  g.FillRoundRect(0, 0, 48, 48, 10, 10);
  g.SetForeColor(Color::RGB(0xF2, 0xC1, 0x4E));
  g.FillOval(18, 6, 12, 16);
  g.SetForeColor(Color::RGB(0xF9, 0xF9, 0xF9));
  g.FillRect(17, 22, 14, 20);
  return p;
}

Ref<Picture> DrawCalendar() {
  auto p = Blank(16, 16);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0x55, 0x55, 0x55));
  g.DrawRect(1, 2, 14, 13);
  g.SetForeColor(Color::RGB(0xC0, 0x30, 0x30));
  // Painted after the frame, so the red bar covers the frame's top edge.
  g.FillRect(1, 2, 14, 4);
  g.SetForeColor(Color::RGB(0x55, 0x55, 0x55));
  // Two rows of four day squares, each 2 wide with a gap of 1: columns start at 3, 6, 9 and 12,
  // rows at 8 and 11, which keeps them inside the frame.
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t col = 0; col < 4; ++col) g.FillRect(3 + col * 3, 8 + row * 3, 2, 2);
  return p;
}

Ref<Picture> DrawWidget() {
  auto p = Blank(16, 16);
  auto& g = p->Graphics();
  g.SetForeColor(Color::RGB(0x44, 0x44, 0x44));
  g.FillOval(3, 3, 10, 10);
  g.SetForeColor(Color::RGB(255, 255, 255));
  g.FillOval(6, 6, 4, 4);
  g.SetForeColor(Color::RGB(0x44, 0x44, 0x44));
  // The bars cross the white hole, leaving it visible only at its corners.
  g.FillRect(7, 0, 2, 16);
  g.FillRect(0, 7, 16, 2);
  return p;
}

}  // namespace

Ref<Picture> iicon() {
  static Ref<Picture> cache;
  return Cached(cache, DrawLinkIcon);
}
Ref<Picture> imask() {
  static Ref<Picture> cache;
  return Cached(cache, [] { return RoundMask(16); });
}
Ref<Picture> missingicon() {
  static Ref<Picture> cache;
  return Cached(cache, DrawMissingIcon);
}
// Drawn like imask but held in a static of its own, so the two masks are separate objects.
Ref<Picture> missingmask() {
  static Ref<Picture> cache;
  return Cached(cache, [] { return RoundMask(16); });
}
Ref<Picture> SetIcon() {
  static Ref<Picture> cache;
  return Cached(cache, DrawSetIcon);
}
Ref<Picture> CVTlogo() {
  static Ref<Picture> cache;
  return Cached(cache, DrawLogo);
}
Ref<Picture> CalendarPic() {
  static Ref<Picture> cache;
  return Cached(cache, DrawCalendar);
}
Ref<Picture> Widget() {
  static Ref<Picture> cache;
  return Cached(cache, DrawWidget);
}

// Each caller gets its own picture, so painting on one does not show up in the next.
Ref<Picture> DrawSplashArt() {
  auto p = Blank(450, 410);
  auto& g = p->Graphics();
  // Evening sky over the fen, a dark band behind the white status line.
  g.SetForeColor(Color::RGB(0x16, 0x34, 0x40));
  g.FillRect(0, 0, 450, 340);
  g.SetForeColor(Color::RGB(0x1F, 0x4E, 0x5A));
  g.FillRect(0, 200, 450, 140);
  g.SetForeColor(Color::RGB(0x2C, 0x66, 0x62));
  // Both hills reach down to 360 and run past the side edges. The strip painted last, from 340
  // down, cuts off their feet.
  g.FillOval(-60, 240, 330, 120);
  g.FillOval(200, 250, 320, 110);
  g.SetForeColor(Color::RGB(0x13, 0x2A, 0x33));
  g.FillRect(0, 308, 450, 32);
  // A light strip at the top carries the version line.
  g.SetForeColor(Color::RGB(0xF9, 0xF9, 0xF9));
  g.FillRect(0, 0, 450, 26);
  // The candle that names the program.
  g.SetForeColor(Color::RGB(0xF2, 0xC1, 0x4E));
  // Flame, inner flame and candle body share the centre line x = 225, half of the width: 206 + 19,
  // 216 + 9 and 203 + 22.
  g.FillOval(206, 60, 38, 54);
  g.SetForeColor(Color::RGB(0xFF, 0xEB, 0xB0));
  g.FillOval(216, 78, 18, 30);
  g.SetForeColor(Color::RGB(0xF4, 0xEE, 0xDC));
  g.FillRect(203, 116, 44, 90);
  g.SetForeColor(Color::RGB(255, 255, 255));
  g.SetTextFont("Sans Serif");
  g.SetTextSize(34);
  g.SetBold(true);
  // StringWidth measures with the current font, so font, size and weight must be set before it. A
  // text 180 wide would start at 225 - 90 = 135.
  g.DrawString("Tallowfen", static_cast<int32_t>(225 - g.StringWidth("Tallowfen") / 2), 252);
  g.SetTextSize(12);
  g.SetBold(false);
  g.DrawString("Browse, launch and find", static_cast<int32_t>(225 - g.StringWidth("Browse, launch and find") / 2), 276);
  // The light strip below carries the notice.
  g.SetForeColor(Color::RGB(0xF9, 0xF9, 0xF9));
  g.FillRect(0, 340, 450, 70);
  return p;
}
