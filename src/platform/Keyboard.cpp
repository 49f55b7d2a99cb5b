#include "platform/Keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "platform/KeyCodes.h"
#include "platform/detail/CurrentKeymap.h"
#include "platform/detail/KeyEvents.h"

namespace platform {
namespace {

using detail::VirtualKeyOf;

// ---- Keys seen held -------------------------------------------------------------------

// Watches every key event of the program for the keys held down, and layout changes;
// and, while the program is the active one, every input event for the modifiers.
class KeyWatcher : public QObject {
 public:
  std::set<int> held;
  bool layoutChanged = true;
  // Ctrl, Alt, Super and Shift as the input handled last left them. Only while the
  // program is active, when every change of them reaches it as an event; otherwise
  // nothing, and only the X server knows.
  std::optional<Qt::KeyboardModifiers> modifiers;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        Note(*key, After(*key, true));
        int code = VirtualKeyOf(*key);
        if (code >= 0) held.insert(code);
        break;
      }
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        Note(*key, After(*key, false));
        if (key->isAutoRepeat()) break;
        int code = VirtualKeyOf(*key);
        if (code >= 0) held.erase(code);
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel: {
        auto* input = static_cast<QInputEvent*>(event);
        Note(*input, input->modifiers());
        break;
      }
      case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
          modifiers = QGuiApplication::queryKeyboardModifiers();
        } else {
          modifiers.reset();
          held.clear();
        }
        break;
      case QEvent::KeyboardLayoutChange:
        layoutChanged = true;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The modifiers once the key is down or up: a modifier key's own press or release is
  // counted in, whether the event's modifiers were taken before it (as the X server
  // gives them) or after it.
  static Qt::KeyboardModifiers After(const QKeyEvent& key, bool pressed) {
    Qt::KeyboardModifiers mods = static_cast<const QInputEvent&>(key).modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (key.key()) {
      case Qt::Key_Control: own = Qt::ControlModifier; break;
      case Qt::Key_Shift: own = Qt::ShiftModifier; break;
      case Qt::Key_Alt: own = Qt::AltModifier; break;
      case Qt::Key_Meta:
      case Qt::Key_Super_L:
      case Qt::Key_Super_R: own = Qt::MetaModifier; break;
      default: break;
    }
    return pressed ? (mods | own) : (mods & ~Qt::KeyboardModifiers(own));
  }
  // A mouse event's modifiers are the ones at it. Only input that came from the user
  // counts, not events the program makes up.
  void Note(const QInputEvent& input, Qt::KeyboardModifiers after) {
    if (modifiers && input.spontaneous()) modifiers = after;
  }
};

KeyWatcher* g_watcher = nullptr;

void InstallKeyWatcher() {
  if (g_watcher || !QCoreApplication::instance()) return;
  g_watcher = new KeyWatcher;
  g_watcher->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(g_watcher);
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { g_watcher = nullptr; });
}

// The watcher must see the very first key press, so it is installed as soon as the
// application object exists, not on the first question.
Q_COREAPP_STARTUP_FUNCTION(InstallKeyWatcher)

// ---- X11 ------------------------------------------------------------------------------

xcb_connection_t* X11Connection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

bool X11KeyDown(int x11Keycode) {
  xcb_connection_t* c = X11Connection();
  if (!c || x11Keycode < 0 || x11Keycode > 255) return false;
  std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> reply(
      xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr), &std::free);
  if (!reply) return false;
  return (reply->keys[x11Keycode / 8] >> (x11Keycode % 8)) & 1;
}

// ---- Layout ---------------------------------------------------------------------------

struct XkbContextDeleter {
  void operator()(xkb_context* p) const { xkb_context_unref(p); }
};
struct XkbKeymapDeleter {
  void operator()(xkb_keymap* p) const { xkb_keymap_unref(p); }
};
struct XkbStateDeleter {
  void operator()(xkb_state* p) const { xkb_state_unref(p); }
};
using XkbContext = std::unique_ptr<xkb_context, XkbContextDeleter>;
using XkbKeymap = std::unique_ptr<xkb_keymap, XkbKeymapDeleter>;
using XkbState = std::unique_ptr<xkb_state, XkbStateDeleter>;

// The current layout: the X server's keymap and group on X11, otherwise the default
// keymap that libxkbcommon builds from the XKB_DEFAULT_* names (US when unset).
struct KeyboardLayout {
  XkbContext context;
  XkbKeymap keymap;
  xkb_layout_index_t group = 0;

  void Load() {
    keymap.reset();
    group = 0;
    if (!context) context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return;
    if (xcb_connection_t* c = X11Connection(); c && LoadFromX11(c)) return;
    keymap.reset(xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
  }

  bool LoadFromX11(xcb_connection_t* c) {
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                     nullptr, nullptr))
      return false;
    int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device < 0) return false;
    keymap.reset(xkb_x11_keymap_new_from_device(context.get(), c, device,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return false;
    XkbState state(xkb_x11_state_new_from_device(keymap.get(), c, device));
    if (state) group = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    return true;
  }

  // The text the key types in the current group with only Num Lock on, so that the
  // keypad types digits as it does on a keyboard without Num Lock.
  std::string Character(int x11Keycode) const {
    if (!keymap) return {};
    XkbState state(xkb_state_new(keymap.get()));
    if (!state) return {};
    xkb_mod_mask_t locked = 0;
    xkb_mod_index_t num = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    if (num != XKB_MOD_INVALID) locked = xkb_mod_mask_t{1} << num;
    xkb_state_update_mask(state.get(), 0, 0, locked, 0, 0, group);
    char buf[64] = {};
    int n = xkb_state_key_get_utf8(state.get(), static_cast<xkb_keycode_t>(x11Keycode), buf,
                                   sizeof buf);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return {};
    return std::string(buf, static_cast<size_t>(n));
  }
};

KeyboardLayout& CurrentLayout() {
  static KeyboardLayout layout;
  bool reload = !layout.keymap || !g_watcher || g_watcher->layoutChanged;
  if (reload) {
    layout.Load();
    if (g_watcher) g_watcher->layoutChanged = false;
  }
  return layout;
}

}  // namespace

namespace detail {

CurrentKeymap CurrentKeymapNow() {
  KeyboardLayout& layout = CurrentLayout();
  return {layout.keymap.get(), layout.group};
}

}  // namespace detail

namespace {

bool Printable(const std::string& text) {
  return !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f;
}

// The modifiers held as of the input being handled. A key's handler may run well after
// the key was pressed (a busy or loaded machine, keys typed ahead): Ctrl released by then
// still counts for the key it was held for. While the program is not active no input
// reaches it, and the X server tells.
Qt::KeyboardModifiers HeldModifiers() {
  InstallKeyWatcher();
  if (g_watcher && g_watcher->modifiers) return *g_watcher->modifiers;
  return QGuiApplication::queryKeyboardModifiers();
}

}  // namespace

bool Keyboard::AsyncCommandKey() { return HeldModifiers().testFlag(Qt::ControlModifier); }
bool Keyboard::AsyncOptionKey() { return HeldModifiers().testFlag(Qt::AltModifier); }
bool Keyboard::AsyncControlKey() { return HeldModifiers().testFlag(Qt::MetaModifier); }
bool Keyboard::AsyncShiftKey() { return HeldModifiers().testFlag(Qt::ShiftModifier); }

bool Keyboard::AsyncKeyDown(int virtualKeyCode) {
  InstallKeyWatcher();
  if (g_watcher && g_watcher->held.count(virtualKeyCode)) return true;
  int evdev = VirtualKeyToEvdev(virtualKeyCode);
  return evdev >= 0 && X11KeyDown(evdev + kX11KeycodeOffset);
}

std::string Keyboard::KeyCharacter(int virtualKeyCode) {
  int evdev = VirtualKeyToEvdev(virtualKeyCode);
  if (evdev < 0) return {};
  return CurrentLayout().Character(evdev + kX11KeycodeOffset);
}

std::string Keyboard::KeyDisplayName(int virtualKeyCode) {
  std::string name = VirtualKeyName(virtualKeyCode);
  if (!name.empty()) return name;
  std::string text = KeyCharacter(virtualKeyCode);
  // A dead key types nothing by itself; show the character of its position instead.
  if (!Printable(text)) text = VirtualKeyUsCharacter(virtualKeyCode);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

void Keyboard::ForgetHeldKeys() {
  if (!g_watcher) return;
  g_watcher->held.clear();
  if (g_watcher->modifiers) g_watcher->modifiers = Qt::NoModifier;
}

}  // namespace platform
