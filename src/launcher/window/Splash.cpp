/*
 * Shows the start window while a reader works, and takes it away by one route: the two-second
 * timer, a click and a key all end in CloseMe. Closable then decides between closing at once and
 * hiding with closeTimer polling until the reader is done. Init arms the first timer, and
 * Event_Close stops both.
 */
#include "launcher/window/Splash.h"

#include "TallowfenVersion.h"
#include "core/AppServices.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "launcher/model/LaunchPrefsReaderThread.h"
#include "platform/Color.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/Text.h"
#include "widgets/WindowLimits.h"

namespace {

constexpr int32_t kWidth = 450;
constexpr int32_t kCreatedHeight = 452;
// The lowest text, placed at 372 with a height of 30, ends at 402 and so still fits.
constexpr int32_t kShownHeight = 410;

platform::StaticText* AddText(class Splash& w, int32_t left, int32_t top, int32_t width, int32_t height, bool bold,
                              int32_t align, platform::Color color) {
  auto* t = w.Add<platform::StaticText>("", left, top, width, height);
  t->SetTextFont("SmallSystem");
  t->SetTextSize(10);
  t->SetBold(bold);
  t->SetTextAlign(align);
  t->SetTextColor(color);
  return t;
}

}  // namespace

// A splash has no title bar: the plain box is what the old modal-dialog frame looked like.
Splash::Splash() : WinCheckWin(Frame::PlainBox) {
  SetTitle("Untitled");
  SetBounds(0, 0, kWidth, kCreatedHeight);
  SetWindowLimits(*this);
  SetBackColor(platform::Color::FromInt(0xF9F9F9));
  CenterOnScreen();

  const platform::Color black = platform::Color::RGB(0, 0, 0);
  vst = AddText(*this, 265, 1, 126, 24, true, platform::StaticText::AlignRight, black);
  st = AddText(*this, 9, 372, 435, 30, false, platform::StaticText::AlignLeft, black);
  st->SetMultiLine(true);
  st->SetText(std::string("Tallowfen by Corvistone - www.corvistone.example") + std::string(platform::EndOfLine) +
              "Graphic design by Fenlight Studio - www.fenlight.example");
  splashtime.Mode = platform::Timer::ModeSingle;
  splashtime.Period = 2000;
  splashtime.Action = [this] { splashtime_Action(); };
  StatusText = AddText(*this, 6, 316, 438, 16, true, platform::StaticText::AlignLeft, platform::Color::RGB(255, 255, 255));
  StatusText->SetMultiLine(true);
  closeTimer.Mode = platform::Timer::ModeOff;
  closeTimer.Period = 200;
  closeTimer.Action = [this] { closeTimer_Action(); };
  // The two seconds count from the moment the window is shown.
  splashtime.Mode = platform::Timer::ModeOff;
}

Splash::~Splash() = default;

// A derived window may start something else here, but Closable must still become true in the end,
// or CloseMe only ever hides the window and the polling goes on.
void Splash::StartReader() {
  lpr = platform::New<LaunchPrefsReaderThread>(this);
  lpr->Run();
}

void Splash::Init() {
  Guarded("Splash:Init", [this] {
    StartReader();
    SetHeight(kShownHeight);
    splashtime.Mode = platform::Timer::ModeSingle;
    vst->SetText(std::string("v. ") + tallowfen_version::kVersionText);
    Show();
  });
}

void Splash::Status(const std::string& text) {
  StatusText->SetText(text);
  StatusText->Refresh();
}

void Splash::CloseMe() {
  // Read once, so that SplashClosed is called only if this very call closed the window, even when
  // the reader finishes in between.
  const bool closing = Closable;
  if (closing) {
    Close();
  } else {
    Hide();
    // Suppose a click comes at 0.5 s and the reader ends at 1.2 s: the ticks at about 0.7, 0.9 and
    // 1.1 s do nothing, and the one at 1.3 s closes the window.
    closeTimer.Mode = platform::Timer::ModeMultiple;
  }
  ::App()->HideAfterSplash();
  if (closing) ::App()->SplashClosed();
}

void Splash::splashtime_Action() {
  Guarded("Splash:SplashTime:Action", [this] { CloseMe(); });
}

void Splash::closeTimer_Action() {
  if (!Closable) return;
  closeTimer.Mode = platform::Timer::ModeOff;
  CloseMe();
}

void Splash::Open() { Globals::SplashOpen = true; }

bool Splash::Event_Close() {
  Globals::SplashOpen = false;
  // After an early click the two-second timer may still be pending; stopping both keeps a later
  // tick from calling CloseMe on a closed window.
  splashtime.Mode = platform::Timer::ModeOff;
  closeTimer.Mode = platform::Timer::ModeOff;
  return false;
}

void Splash::Event_Paint(platform::Graphics& g) {
  // Without a picture nothing is drawn here.
  if (auto art = ::App()->GetSplashArt()) g.DrawPicture(*art, 0, 0);
}

bool Splash::Event_MouseDown(int32_t, int32_t) {
  CloseMe();
  return false;
}

bool Splash::Event_KeyDown(const std::string& key) {
  // An empty key counts as 0 and so dismisses the splash like any other. The cast keeps bytes
  // above 127 from turning negative.
  const int32_t code = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  if (code == 3 || code == 13) return false;  // Return and Enter belong to no one here
  CloseMe();
  return true;
}

// The function hides the class of the same name, so the type has to be written as "class Splash"
// wherever both are visible.
class Splash* Splash() { return OpenOrMakeWindow<class Splash>(); }

namespace Globals {
bool HasSplashWin() {
  return Guarded("Globals.HasSplashWin", [] { return FindWindow<class Splash>(true) != nullptr; });
}
}  // namespace Globals
