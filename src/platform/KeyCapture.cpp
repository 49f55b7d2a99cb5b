#include "platform/KeyCapture.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstring>

#include "platform/Control.h"
#include "platform/Dispatch.h"
#include "platform/KeyCodes.h"
#include "platform/KeyText.h"
#include "platform/detail/KeyEvents.h"

namespace platform {

namespace {

using detail::VirtualKeyOf;

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

class CaptureFilter : public QObject {
 public:
  explicit CaptureFilter(KeyCapture::Handler handler) : handler_(std::move(handler)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A plain key that a menu would take as its shortcut comes to the field first while it
    // records. A key held with Ctrl, Alt or Super goes to the menus first, as in any other
    // control: the window's own commands (Close, Quit) keep their keys; one that no menu
    // takes still comes to the field.
    if (event->type() == QEvent::ShortcutOverride) {
      const Qt::KeyboardModifiers held = static_cast<QKeyEvent*>(event)->modifiers();
      if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
      event->accept();
      return true;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    const KeyText text = KeyText::FromEvent(*e);
    KeyCapture::Key key;
    key.VirtualKey = VirtualKeyOf(*e);
    key.Text = text.Text();
    key.Command = e->modifiers().testFlag(Qt::ControlModifier);
    key.Option = e->modifiers().testFlag(Qt::AltModifier);
    key.Control = e->modifiers().testFlag(Qt::MetaModifier);
    key.Shift = e->modifiers().testFlag(Qt::ShiftModifier);
    key.ModifierOnly = IsModifierKey(e->key());
    bool consumed = false;
    Dispatch([&] { consumed = handler_ && handler_(key); });
    if (consumed) e->accept();
    return consumed;
  }

 private:
  KeyCapture::Handler handler_;
};

}  // namespace

struct KeyCapture::Impl {
  QPointer<QWidget> widget;
  QPointer<CaptureFilter> filter;
};

KeyCapture::KeyCapture(Control& control, Handler handler) : d_(std::make_unique<Impl>()) {
  d_->widget = control.Widget();
  if (!d_->widget) return;
  d_->filter = new CaptureFilter(std::move(handler));
  d_->filter->setParent(d_->widget);
  d_->widget->installEventFilter(d_->filter);
}

KeyCapture::~KeyCapture() {
  if (d_->widget && d_->filter) d_->widget->removeEventFilter(d_->filter);
  delete d_->filter.data();
}

}  // namespace platform
