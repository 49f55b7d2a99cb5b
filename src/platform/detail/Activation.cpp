#include "platform/detail/Activation.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/detail/X11.h"

namespace platform::detail {
namespace {

constexpr char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";

uint32_t g_lastInput = XCB_CURRENT_TIME;
bool g_forAnotherProgram = false;
std::string g_launchToken;

// X time wraps around; a time is newer when it is less than half the range ahead.
bool Newer(uint32_t a, uint32_t b) { return b == XCB_CURRENT_TIME || (a != b && a - b < 0x80000000u); }

// A window hidden while it had the keys stays Qt's focus window until the desktop reports
// the focus elsewhere, which Qt waits for a moment to do; the window's widgets, though,
// are no longer active. Shown again and given the keys within that moment, it gets no
// activation from Qt (the focus window has not changed): the window looks inactive,
// takes no keys and its focused control hears nothing. Once Qt has handled such a focus
// change, the window whose widgets the keys went to is made active.
void ActivateFocusWindowsWidgets() {
  QWindow* focus = QGuiApplication::focusWindow();
  if (!focus || !qobject_cast<QApplication*>(QCoreApplication::instance()) || QApplication::activeWindow()) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() != focus || !w->isVisible()) continue;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip) return;
    QApplication::setActiveWindow(w);
    return;
  }
}

class InputWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    switch (ev->response_type & ~0x80) {
      case XCB_FOCUS_IN:
        // Qt ignores the focus that only follows the pointer, and so does this.
        if (reinterpret_cast<xcb_focus_in_event_t*>(ev)->detail != XCB_NOTIFY_DETAIL_POINTER)
          QTimer::singleShot(0, qApp, ActivateFocusWindowsWidgets);
        break;
      case XCB_KEY_PRESS:
        NoteUserInput(reinterpret_cast<xcb_key_press_event_t*>(ev)->time);
        break;
      case XCB_BUTTON_PRESS:
        NoteUserInput(reinterpret_cast<xcb_button_press_event_t*>(ev)->time);
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void WatchUserInput() {
  static InputWatch* filter = nullptr;
  if (filter || !X11Connection()) return;
  filter = new InputWatch;  // lives as long as the process, as Qt's own filters do
  qGuiApp->installNativeEventFilter(filter);
}

void NoteUserInput(uint32_t xTime) {
  if (xTime != XCB_CURRENT_TIME && Newer(xTime, g_lastInput)) g_lastInput = xTime;
}

void RequestActivation(QWidget* window) {
  xcb_connection_t* c = X11Connection();
  if (!c || !window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) return;
  const xcb_atom_t active = X11Atom(c, "_NET_ACTIVE_WINDOW");
  if (active == XCB_ATOM_NONE) return;
  QWindow* focus = QGuiApplication::focusWindow();
  SendToWindowManager(c, static_cast<xcb_window_t>(window->winId()), active, g_forAnotherProgram ? 2 : 1,
                      g_lastInput, focus ? static_cast<uint32_t>(focus->winId()) : XCB_NONE);
  xcb_flush(c);
}

ForAnotherProgram::ForAnotherProgram(const std::string& activationToken)
    : outer_(g_forAnotherProgram), token_(activationToken) {
  g_forAnotherProgram = true;
  if (!token_.empty()) qputenv(kTokenVariable, QByteArray::fromStdString(token_));
}

ForAnotherProgram::~ForAnotherProgram() {
  g_forAnotherProgram = outer_;
  if (!token_.empty() && qgetenv(kTokenVariable).toStdString() == token_) qunsetenv(kTokenVariable);
}

void KeepLaunchActivationToken() {
  if (g_launchToken.empty()) g_launchToken = qgetenv(kTokenVariable).toStdString();
}

std::string LaunchActivationToken() {
  return g_launchToken.empty() ? qgetenv(kTokenVariable).toStdString() : g_launchToken;
}

}  // namespace platform::detail
