/*
 * Draws a small button by hand and turns mouse presses into value changes, double clicks and a
 * press-and-hold action. PressAt sets pValue and starts menuTimer; a release stops the timer
 * again, so it acts only when no release reached the button within its period. Painting derives
 * its colours from DrawingState, which combines the enabled flag with pValue. The menu and timer
 * are plain pointers that the button does not delete, and the timer points back to the button, so
 * their owner must keep them alive while they are in use.
 */
#include "finder/CButton.h"

#include <cmath>
#include <cstdlib>

#include "core/AppServices.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "core/ProjectPictures.h"
#include "platform/Graphics.h"
#include "platform/MenuPopup.h"
#include "platform/System.h"

using platform::Color;

namespace {
Color Gray(int n) { return Color::RGB(n, n, n); }
}  // namespace

void CButtonMenu::Open() {
  const int32_t chosen = platform::ShowTextPopupMenu(rows_, platform::System::MouseX(), platform::System::MouseY());
  // A negative index reports nothing to Fire.
  if (chosen >= 0 && Fire) Fire(rows_[static_cast<size_t>(chosen)]);
}

// Ends the press in place of a release. With the mouse still down the hold counts as a menu
// request; otherwise the button just goes off. Either way the owner's MouseUp follows, after
// ShowedMenu has been set by LoadMenu, so the handler can tell the two apart.
void CButtonTimer::Event_Action() {
  // Stays false if isFront throws, and the timer then does nothing.
  bool front = false;
  try {
    front = App()->isFront();
  } catch (...) {
  }
  if (!front || !myCButton) return;
  if (platform::System::MouseDown()) {
    myCButton->LoadMenu();
  } else {
    myCButton->SetValue(false);
  }
  myCButton->DoMouseUp();
}

CButton::CButton(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : platform::Canvas(window, left, top, width, height) {}

// The default colours come first, so that OpenButton and then the owner's Open handler can replace
// them; colours set before opening are overwritten.
void CButton::Event_Open() {
  Reported("CButton:Open", [&] {
    TopLeft = Gray(200);
    BotRight = Gray(80);
    OpenButton();
    if (Open) Open();
  });
}

void CButton::SetValue(bool value) {
  Guarded("CButton:SetValue", [&] {
    pValue = value;
    Refresh(true);
  });
}

void CButton::SetHighlight(bool value) {
  Guarded("CButton:SetHighlight", [&] {
    SetValue(value);
    Refresh(true);
  });
}

void CButton::SetTopLeft(Color c) {
  TopLeft = c;
  Refresh(true);
}

void CButton::SetBotRight(Color c) {
  BotRight = c;
  Refresh(true);
}

void CButton::SetTextColor(Color c, bool redraw) {
  TxtColor = c;
  if (redraw) Refresh(true);
}

// Asks for no repaint, so a new picture appears with the next one.
void CButton::SetIcon(platform::Ref<platform::Picture> picture) {
  if (picture) icon = picture;
}

void CButton::SetMenu(CButtonMenu* menu) {
  myMenu = menu;
  // A button with a menu becomes momentary; a caller that wants a toggle has to set the type after
  // this call.
  ButtonType = 0;
}

void CButton::SetTimer(CButtonTimer* timer, int32_t periodMs) {
  Guarded("CButton:SetTimer", [&] {
    if (!timer) throw platform::NilObjectException("no timer for the button");
    // Kept off until PressAt starts it, so that attaching the timer triggers nothing.
    timer->Mode = platform::Timer::ModeOff;
    timer->Period = periodMs;
    menuTimer = timer;
    timer->init(this);
  });
}

// Does not open myMenu itself; the CBLoadMenu handler has to show it, for instance through
// DisplayMenu. ShowedMenu stays set until the next press.
void CButton::LoadMenu() {
  Guarded("CButton:LoadMenu", [&] {
    if (CBLoadMenu) CBLoadMenu();
    ShowedMenu = true;
    SetValue(false);
  });
}

void CButton::AddRow(const std::string& text) {
  Guarded("CButton:AddRow", [&] {
    if (!myMenu) throw platform::NilObjectException("the button has no menu");
    myMenu->AddRow(text);
  });
}

void CButton::DeleteAllRows() {
  Guarded("CButton:DeleteAllRows", [&] {
    if (!myMenu) throw platform::NilObjectException("the button has no menu");
    myMenu->DeleteAllRows();
  });
}

void CButton::DisplayMenu() {
  Guarded("CButton:Open", [&] {
    if (!myMenu) throw platform::NilObjectException("the button has no menu");
    myMenu->Open();
  });
}

void CButton::SetMenuName(const std::string& name) {
  Guarded("CButton:SetMenuName", [&] {
    if (!myMenu) throw platform::NilObjectException("the button has no menu");
    myMenu->SetName(name);
  });
}

// Only tells the owner; unlike Event_MouseUp it neither resets pValue nor stops the timer.
void CButton::DoMouseUp() {
  Guarded("CButton:DoMouseUp", [&] {
    if (MouseUp) MouseUp(MouseX(), MouseY());
  });
}

int32_t CButton::DrawingState() const {
  // Disabled wins over the value, so a disabled button that is on still draws as 3.
  if (!Enabled()) return 3;
  return pValue ? 1 : 2;
}

Color CButton::FillColor() const {
  switch (DrawingState()) {
    case 1: return Gray(180);
    case 2: return Globals::HasAqua ? Gray(235) : Gray(200);
    default: return Gray(200);
  }
}

// Each layer covers the one before: fill, icon, frame, bevel, caption, and last the owner's Paint,
// which can therefore draw over everything.
void CButton::Event_Paint(platform::Graphics& g) {
  Reported("CButton:Paint", [&] {
    const int32_t w = Width(), h = Height();
    const int32_t state = DrawingState();
    g.SetForeColor(FillColor());
    g.FillRect(0, 0, w, h);
    if (icon) {
      icon->SetTransparent(Transparent ? 1 : 0);
      if (ScaleToFit) g.DrawPicture(*icon, 0, 0, w, h, 0, 0, icon->Width(), icon->Height());
      else g.DrawPicture(*icon, (g.Width() - icon->Width()) / 2, (g.Height() - icon->Height()) / 2);
    }
    g.SetForeColor(Gray(140));
    g.DrawRect(0, 0, w, h);
    if (ShowBevel) DrawBevel(g, state);
    DrawCaption(g, state);
    if (Paint) Paint(g);
  });
}

void CButton::DrawBevel(platform::Graphics& g, int32_t state) {
  Guarded("CButton:DrawBevel", [&] {
    const int32_t W = Width(), H = Height();
    g.SetPenWidth(1);
    g.SetPenHeight(1);
    if (state == 3) {
      g.SetForeColor(Gray(156));
      g.DrawRect(0, 0, W - 1, H - 1);
      return;
    }
    // The first gray is for a pressed button, the second for a normal one. On the inner edge,
    // normal has 255 at the top left and 140 at the bottom right and looks raised; pressed has 82
    // and 173 and looks sunken.
    auto gray = [&](int on, int normal) { return state == 1 ? Gray(on) : state == 2 ? Gray(normal) : Gray(0); };
    g.SetForeColor(gray(66, 99));
    g.DrawLine(0, 0, W - 1, 0);
    g.DrawLine(0, 0, 0, H - 1);
    g.SetForeColor(gray(16, 49));
    g.DrawLine(1, H - 1, W - 1, H - 1);
    g.DrawLine(W - 1, 1, W - 1, H - 1);
    g.SetForeColor(gray(82, 255));
    g.DrawLine(1, 1, W - 2, 1);
    g.DrawLine(1, 1, 1, H - 2);
    g.SetForeColor(gray(173, 140));
    g.DrawLine(1, H - 2, W - 2, H - 2);
    g.DrawLine(W - 2, 1, W - 2, H - 2);
    // Softens the two corners where the light and dark inner edges meet with a tone between them,
    // such as 206 between 255 and 140.
    g.SetForeColor(gray(115, 206));
    g.DrawLine(1, H - 2, 1, H - 2);
    g.DrawLine(W - 2, 1, W - 2, 1);
  });
}

void CButton::DrawCaption(platform::Graphics& g, int32_t state) {
  Guarded("CButton:DrawCaption", [&] {
    if (Caption.empty() || icon) return;
    g.SetForeColor(state == 3 ? Gray(115) : TxtColor);
    g.SetTextFont("System");
    g.SetTextSize(12);
    g.SetBold(Bold);
    // Measured after font, size and bold are set, since each changes the width.
    const int32_t w = static_cast<int32_t>(g.StringWidth(Caption));
    const int32_t x = (Width() - w) / 2;
    const int32_t th = g.TextHeight();
    // The lower edge of the centred text: height 20 and text height 14 give 3 + 14 = 17, and a
    // CaptionDelta of 2 lifts it to 15.
    const int32_t y = (Height() - th) / 2 + th - CaptionDelta;
    g.DrawString(Caption, x, y);
  });
}

bool CButton::PressAt(int32_t x, int32_t y, int64_t ticks) {
  const int64_t interval = platform::System::DoubleClickTicks();
  // With an interval of 30 ticks, a press 25 ticks later and 4 pixels away is a double click; one
  // 6 pixels away starts anew. A double click leaves pValue, the timer and LastClick alone, so a
  // toggle flips once, and a third press is still measured against the first.
  if (LastClick && ticks - LastClick->ticks <= interval && std::abs(x - LastClick->x) <= 5 &&
      std::abs(y - LastClick->y) <= 5) {
    if (DoubleClick) DoubleClick();
    return true;
  }
  LastClick = Click{ticks, x, y};
  ShowedMenu = false;
  // Set before the owner's MouseDown runs, so that the handler sees the new value. Types other
  // than 0 and 1 leave it unchanged.
  if (ButtonType == 0) pValue = true;
  else if (ButtonType == 1) pValue = !pValue;
  if (menuTimer) menuTimer->Mode = platform::Timer::ModeSingle;
  bool result = false;
  if (MouseDown) result = MouseDown(x, y);
  Refresh(true);
  return result;
}

bool CButton::Event_MouseDown(int32_t x, int32_t y) {
  bool result = false;
  Reported("CButton:MouseDown", [&] { result = PressAt(x, y, platform::System::Ticks()); });
  return result;
}

void CButton::Event_MouseUp(int32_t x, int32_t y) {
  Reported("CButton:MouseUp", [&] {
    // A momentary button goes off before the owner's MouseUp, whose handler thus reads false; a
    // toggle keeps the value its press gave it.
    if (ButtonType == 0) {
      pValue = false;
      Refresh(true);
    }
    if (menuTimer) menuTimer->Mode = platform::Timer::ModeOff;
    if (MouseUp) MouseUp(x, y);
    Refresh(true);
  });
}

// Called from Event_Open, so the picture and the toggle type replace whatever was set before
// opening. Having an icon also suppresses the caption.
void CalendarIcon::OpenButton() {
  icon = CalendarPic();
  ButtonType = 1;
}
