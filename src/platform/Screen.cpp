/*
 * Copies the geometry of Qt's screens into plain values and passes their changes on to
 * subscribers. One ScreenNotifier, owned by the application object, listens to Qt's signals and
 * sends each callback through Dispatch. A subscriber's token removes its callback when the last
 * copy of the token goes.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include <list>

#include "platform/Dispatch.h"
#include "platform/Exceptions.h"

namespace platform {
namespace {

// Moves the primary screen to the front and keeps the order of the rest: A, B, C with C as primary
// becomes C, A, B.
QList<QScreen*> ScreensMainFirst() {
  QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary && screens.removeOne(primary)) screens.prepend(primary);
  return screens;
}

// Keeps the subscribers and connects them to every screen, present and future.
class ScreenNotifier : public QObject {
 public:
  using Callbacks = std::list<std::function<void()>>;

  // The application owns the notifier and deletes it at its end. The QPointer then turns null, so
  // a later application object gets a new notifier instead of a dangling one.
  static ScreenNotifier& Instance() {
    static QPointer<ScreenNotifier> notifier;
    if (!notifier) notifier = new ScreenNotifier;
    return *notifier;
  }

  // The iterator is the subscriber's handle for Remove. It stays valid while others come and go
  // because a std::list does not move its elements; a vector would break this.
  Callbacks::iterator Add(std::function<void()> callback) {
    return callbacks_.insert(callbacks_.end(), std::move(callback));
  }
  void Remove(Callbacks::iterator it) { callbacks_.erase(it); }

 private:
  ScreenNotifier() : QObject(qGuiApp) {
    for (QScreen* s : QGuiApplication::screens()) Watch(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
      Watch(s);
      Notify();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { Notify(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { Notify(); });
  }

  void Watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { Notify(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this](const QRect&) { Notify(); });
  }

  void Notify() {
    // A callback may subscribe or unsubscribe; work on a copy.
    Callbacks copy = callbacks_;
    for (auto& cb : copy) Dispatch(cb);
  }

  Callbacks callbacks_;
};

}  // namespace

Screen::Screen(int32_t index) {
  QList<QScreen*> screens = ScreensMainFirst();
  if (index < 0 || index >= screens.size())
    throw OutOfBoundsException("screen " + std::to_string(index) + " does not exist");
  QScreen* s = screens[index];
  const QRect g = s->geometry();
  const QRect a = s->availableGeometry();
  Left = g.x();
  Top = g.y();
  Width = g.width();
  Height = g.height();
  AvailableLeft = a.x();
  AvailableTop = a.y();
  AvailableWidth = a.width();
  AvailableHeight = a.height();
}

Screen::Subscription Screen::OnChange(std::function<void()> callback) {
  if (!qGuiApp) return nullptr;
  ScreenNotifier& notifier = ScreenNotifier::Instance();
  auto it = notifier.Add(std::move(callback));
  // A token may outlive the application and with it the notifier and its list; the guard then
  // skips the removal.
  QPointer<ScreenNotifier> guard(&notifier);
  // A real object, so that a held subscription tests true.
  return std::shared_ptr<void>(new char, [guard, it](void* token) {
    delete static_cast<char*>(token);
    if (guard) guard->Remove(it);
  });
}

bool Screen::CanPlaceWindows() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

int32_t ScreenCount() {
  if (!qGuiApp) return 0;
  return static_cast<int32_t>(QGuiApplication::screens().size());
}

}  // namespace platform
