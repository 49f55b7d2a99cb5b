#include "platform/DesktopNotification.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "platform/detail/SessionBus.h"

namespace platform {

// Shared with the calls still on their way, which may finish after the object went.
struct DesktopNotification::State {
  uint32_t id = 0;         // the service's number for the notice, once it answered
  bool pending = false;    // a Notify call has not been answered yet
  bool withdrawn = false;  // withdrawn while that call was out
};

namespace {

QDBusMessage Call(const char* method) {
  return QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                        "org.freedesktop.Notifications", method);
}

void Close(uint32_t id) {
  QDBusMessage call = Call("CloseNotification");
  call << id;
  detail::AsyncCall(call, {});
}

}  // namespace

DesktopNotification::DesktopNotification() : state_(std::make_shared<State>()) {}
DesktopNotification::~DesktopNotification() { Withdraw(); }

bool DesktopNotification::Show(const std::string& summary, const std::string& body, const std::string& iconName) {
  if (!detail::SessionBus().isConnected()) return false;
  QDBusMessage call = Call("Notify");
  call << QString("Tallowfen") << state_->id << QString::fromStdString(iconName) << QString::fromStdString(summary)
       << QString::fromStdString(body) << QStringList() << QVariantMap() << int32_t(-1);
  state_->pending = true;
  state_->withdrawn = false;
  std::shared_ptr<State> keep = state_;
  detail::AsyncCall(call, [keep](const QDBusMessage& reply) {
    keep->pending = false;
    uint32_t id = 0;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      id = reply.arguments().first().toUInt();
    if (keep->withdrawn) {
      if (id != 0) Close(id);
      keep->id = 0;
      return;
    }
    keep->id = id;
  });
  return true;
}

void DesktopNotification::Withdraw() {
  if (state_->pending) state_->withdrawn = true;
  if (state_->id == 0) return;
  Close(state_->id);
  state_->id = 0;
}

bool DesktopNotification::Shown() const { return state_->id != 0 && !state_->withdrawn; }

}  // namespace platform
