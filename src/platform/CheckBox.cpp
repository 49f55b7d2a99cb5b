#include "platform/CheckBox.h"

#include <QCheckBox>

#include "platform/Dispatch.h"

namespace platform {

CheckBox::CheckBox(platform::Window& window, const std::string& caption, int32_t left, int32_t top, int32_t width,
                   int32_t height)
    : Control(window, new QCheckBox) {
  Box()->setText(QString::fromStdString(caption));
  // A click leaves the keyboard focus where it was (a field keeps its typing); Tab still
  // reaches the box.
  Box()->setFocusPolicy(Qt::TabFocus);
  QObject::connect(Box(), &QCheckBox::toggled, Box(), [this] { Dispatch([this] { Event_Action(); }); });
  SetBounds(left, top, width, height);
}

QCheckBox* CheckBox::Box() const { return static_cast<QCheckBox*>(Widget()); }

std::string CheckBox::Caption() const { return Box() ? Box()->text().toStdString() : std::string(); }
void CheckBox::SetCaption(const std::string& caption) {
  if (Box()) Box()->setText(QString::fromStdString(caption));
}

bool CheckBox::Value() const { return Box() && Box()->isChecked(); }
void CheckBox::SetValue(bool value) {
  if (Box()) Box()->setChecked(value);
}

void CheckBox::Event_Action() { Raise(Action); }

}  // namespace platform
