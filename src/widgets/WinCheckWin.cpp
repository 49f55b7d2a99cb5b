#include "widgets/WinCheckWin.h"

#include <memory>
#include <optional>

#include "core/Guard.h"
#include "platform/Exceptions.h"
#include "platform/Screen.h"

namespace {

struct ScreenRecord {
  std::optional<ScreenRect> rect;
  bool stale = true;
  platform::Screen::Subscription subscription;
};

ScreenRecord& Record() {
  static ScreenRecord record;
  return record;
}

}  // namespace

const ScreenRect& WinCheckWin::rect() {
  ScreenRecord& r = Record();
  // A change of screens is heard of through the subscription; the count comparison
  // covers the time before there was one.
  if (!r.subscription) r.subscription = platform::Screen::OnChange([] { Record().stale = true; });
  if (r.stale || !r.rect || platform::ScreenCount() != ScreenRect::LastScreenCount) {
    r.rect.emplace();
    r.stale = false;
  }
  return *r.rect;
}

void WinCheckWin::Event_Open() {
  Reported("WinCheckWin:Open", [this] {
    Open();
    WinCheck();
  });
}

void WinCheckWin::Event_Moved() {
  WinCheck();
  Moved();
}

void WinCheckWin::Event_Minimize() { MinimizeEvent(); }

// Restoring is not passed on to subclasses.
void WinCheckWin::Event_Restore() {}

void WinCheckWin::WinCheck() {
  Guarded("WinCheckWin.WinCheck", [this] {
    if (!platform::Screen::CanPlaceWindows() || checking_) return;
    const ScreenRect::Box now = Bounds();
    const ScreenRect::Box back = rect().PutBack(now);
    if (back.Left == now.Left && back.Top == now.Top) return;
    // Moving the window raises Moved again; the corrected place needs no second look.
    checking_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{checking_};
    SetBounds(back.Left, back.Top, now.Width, now.Height);
  });
}

int32_t WinCheckWin::GetMyScreen(platform::Window* w) {
  return Guarded("WinCheckWin.GetMyScreen", [&] {
    platform::Window* win = w ? w : this;
    return rect().ScreenOf(win->Bounds());
  });
}

int32_t WinCheckWin::GetWindowMarginTop(platform::Window* w) {
  return Guarded("WinCheckWin.GetWindowMarginTop", [&] {
    if (!w) throw platform::NilObjectException("no window");
    return w->FrameMarginTop();
  });
}
