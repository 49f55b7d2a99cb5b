#include "platform/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/detail/Activation.h"
#include "platform/detail/PortalShortcuts.h"

namespace platform {

namespace {

xcb_connection_t* Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  return it.rem ? it.data->root : XCB_NONE;
}

// A Wayland session: an X connection there (Xwayland) only sees keys while one of its
// own windows has the focus, so a root-window grab would seem to work and never fire.
bool WaylandSession() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return (wayland && *wayland) || (type && std::string_view(type) == "wayland");
}

uint16_t XModifiers(uint32_t mods) {
  uint16_t x = 0;
  if (mods & GlobalHotKey::Command) x |= XCB_MOD_MASK_CONTROL;
  if (mods & GlobalHotKey::Shift) x |= XCB_MOD_MASK_SHIFT;
  if (mods & GlobalHotKey::Option) x |= XCB_MOD_MASK_1;
  if (mods & GlobalHotKey::Control) x |= XCB_MOD_MASK_4;
  return x;
}

// Caps Lock and Num Lock (Mod2 on every common layout) must not stop the key from
// working, so each combination is grabbed with all four lock states.
const uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                  XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
const uint16_t kRelevantMods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 |
                               XCB_MOD_MASK_4;

using Combo = std::pair<uint32_t, uint16_t>;

struct Registry {
  std::map<Combo, int> grabs;         // how many live objects hold each grab
  std::vector<GlobalHotKey*> keys;    // registered objects, oldest first
  int32_t nextRef = 1;
};

// Never destroyed: a key object that outlives the exit handlers (one held by a static)
// still finds it when it lets go.
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}

bool Grab(xcb_connection_t* c, xcb_window_t root, const Combo& combo) {
  std::vector<xcb_void_cookie_t> cookies;
  for (uint16_t lock : kLockVariants)
    cookies.push_back(xcb_grab_key_checked(c, 1, root, combo.second | lock,
                                           static_cast<xcb_keycode_t>(combo.first),
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  bool ok = true;
  for (auto cookie : cookies) {
    if (xcb_generic_error_t* err = xcb_request_check(c, cookie)) {
      ok = false;
      free(err);
    }
  }
  if (!ok) {
    for (uint16_t lock : kLockVariants)
      xcb_ungrab_key(c, static_cast<xcb_keycode_t>(combo.first), root, combo.second | lock);
    xcb_flush(c);
  }
  return ok;
}

void Ungrab(xcb_connection_t* c, xcb_window_t root, const Combo& combo) {
  for (uint16_t lock : kLockVariants)
    xcb_ungrab_key(c, static_cast<xcb_keycode_t>(combo.first), root, combo.second | lock);
  xcb_flush(c);
}

GlobalHotKey::Answer AnswerOf(detail::PortalBinding::Outcome outcome) {
  using Answer = GlobalHotKey::Answer;
  using Outcome = detail::PortalBinding::Outcome;
  switch (outcome) {
    case Outcome::Granted: return Answer::Granted;
    case Outcome::Refused: return Answer::Refused;
    case Outcome::ChooseInSettings: return Answer::ChooseInSettings;
    case Outcome::OtherKey: return Answer::OtherKey;
    case Outcome::Failed: return Answer::Failed;
    case Outcome::Unavailable: break;
  }
  return Answer::Unavailable;
}

}  // namespace

// Sees key presses on the X connection before Qt does and hands ours to their objects.
class HotKeyFilter : public QAbstractNativeEventFilter {
 public:
  static void Install() {
    static HotKeyFilter* filter = nullptr;
    if (!filter && qGuiApp) {
      filter = new HotKeyFilter;
      qGuiApp->installNativeEventFilter(filter);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if ((ev->response_type & ~0x80) != XCB_KEY_PRESS) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    uint16_t mods = key->state & kRelevantMods;
    // The newest registration of a combination is the one that answers.
    auto& keys = Reg().keys;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      GlobalHotKey* hk = *it;
      if (hk->keycode_ == key->detail && hk->xmods_ == mods) {
        // The windows the key shows are activated with the time of this press.
        detail::NoteUserInput(key->time);
        if (hk->Pressed) {
          auto handler = hk->Pressed;
          uint32_t sig = hk->signature_, id = hk->id_;
          Dispatch([&] { handler(sig, id); });
        }
        return true;
      }
    }
    return false;
  }
};

GlobalHotKey::~GlobalHotKey() { RemoveKey(); }

bool GlobalHotKey::Available() { return Connection() != nullptr && !WaylandSession(); }

bool GlobalHotKey::AddKey(uint32_t keycode, uint32_t modifiers, uint32_t signature, uint32_t id) {
  RemoveKey();
  if (keycode < 8 || keycode > 255) return false;
  signature_ = signature;
  id_ = id;
  xcb_connection_t* c = Connection();
  if (!c || WaylandSession()) {
    AskPortal(keycode, modifiers);
    return false;
  }
  xcb_window_t root = RootWindow(c);
  if (root == XCB_NONE) return false;
  Combo combo{keycode, XModifiers(modifiers)};
  auto& reg = Reg();
  int& holders = reg.grabs[combo];
  if (holders == 0 && !Grab(c, root, combo)) {
    reg.grabs.erase(combo);
    return false;
  }
  ++holders;
  HotKeyFilter::Install();
  keycode_ = keycode;
  xmods_ = combo.second;
  ref_ = reg.nextRef++;
  registered_ = true;
  reg.keys.push_back(this);
  return true;
}

void GlobalHotKey::RemoveKey() {
  if (portal_) {
    ReleasePortal();
    return;
  }
  if (!registered_) return;
  registered_ = false;
  auto& reg = Reg();
  reg.keys.erase(std::remove(reg.keys.begin(), reg.keys.end(), this), reg.keys.end());
  Combo combo{keycode_, xmods_};
  auto it = reg.grabs.find(combo);
  if (it != reg.grabs.end() && --it->second == 0) {
    reg.grabs.erase(it);
    if (xcb_connection_t* c = Connection()) Ungrab(c, RootWindow(c), combo);
  }
}

void GlobalHotKey::AskPortal(uint32_t keycode, uint32_t modifiers) {
  if (!qGuiApp) return;
  portal_ = new detail::PortalBinding(detail::PortalTrigger(keycode, modifiers),
                                      QStringLiteral("Show the Tallowfen launcher"));
  pending_ = true;
  // The binding answers from inside D-Bus signal handling; what the program does with
  // the answer (a message, a new registration that releases this object) runs from the
  // event loop instead, so the binding is never released under its own feet.
  std::weak_ptr<int> alive = alive_;
  portal_->Settled = [this, alive](detail::PortalBinding::Outcome outcome) {
    const Answer answer = AnswerOf(outcome);
    QTimer::singleShot(0, qGuiApp, [this, alive, answer] {
      if (!alive.expired()) PortalAnswered(answer);
    });
  };
  portal_->BoundChanged = [this, alive](bool bound) {
    QTimer::singleShot(0, qGuiApp, [this, alive, bound] {
      if (alive.expired() || pending_ || !portal_) return;
      if (bound && !registered_) ref_ = Reg().nextRef++;
      registered_ = bound;
    });
  };
  portal_->Lost = [this, alive](detail::PortalBinding::Outcome outcome) {
    const Answer answer = AnswerOf(outcome);
    QTimer::singleShot(0, qGuiApp, [this, alive, answer] {
      if (alive.expired() || !portal_ || !Lost) return;
      auto handler = Lost;
      Dispatch([&] { handler(answer); });
    });
  };
  portal_->Activated = [this, alive] {
    QTimer::singleShot(0, qGuiApp, [this, alive] {
      // The binding passes on only the presses the desktop makes for our shortcut, also
      // those that come while the desktop's answer is on its way.
      if (alive.expired() || !(registered_ || pending_) || !Pressed) return;
      auto handler = Pressed;
      const uint32_t sig = signature_, id = id_;
      Dispatch([&] { handler(sig, id); });
    });
  };
  portal_->Start();
}

std::string GlobalHotKey::KeyInForce() const {
  return portal_ && registered_ ? portal_->KeyInForce().toStdString() : std::string();
}

void GlobalHotKey::PortalAnswered(Answer answer) {
  if (!pending_) return;
  pending_ = false;
  registered_ = answer == Answer::Granted || answer == Answer::OtherKey;
  if (registered_) ref_ = Reg().nextRef++;
  if (Settled) {
    auto handler = Settled;
    Dispatch([&] { handler(answer); });
  }
}

void GlobalHotKey::ReleasePortal() {
  // The binding only ever queues its answers, so it is never inside a call to us here
  // and can go at once (closing its session with the portal).
  delete portal_;
  portal_ = nullptr;
  pending_ = false;
  registered_ = false;
}

}  // namespace platform
