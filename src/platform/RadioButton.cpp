/*
 * Wraps a Qt radio button and does the grouping itself instead of leaving it to Qt. A click and
 * SetValue both end in the widget's toggled signal, whose handler first clears the rest of the
 * group and then runs Event_Action through Dispatch, so the group is settled before the program's
 * code runs.
 */
#include "platform/RadioButton.h"

#include <QRadioButton>

#include "platform/Window.h"

#include "platform/Dispatch.h"

namespace platform {

namespace {
// A radio button that a click turns on but never off.
class StickyRadio : public QRadioButton {
 protected:
  void nextCheckState() override { setChecked(true); }
};
}  // namespace

RadioButton::RadioButton(platform::Window& window, const std::string& caption, int32_t left, int32_t top,
                         int32_t width, int32_t height)
    : Control(window, new StickyRadio) {
  QRadioButton* b = Button();
  // Qt's own exclusivity covers the radio buttons under one parent widget and knows nothing of
  // Group, so it would also clear buttons of another group.
  b->setAutoExclusive(false);
  b->setText(QString::fromStdString(caption));
  b->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where it was
  QObject::connect(b, &QRadioButton::toggled, b, [this](bool on) {
    // TurnOthersOff makes the other buttons emit toggled(false); returning here keeps them from
    // running Action or sweeping the group again.
    if (!on) return;
    TurnOthersOff();
    Dispatch([this] { Event_Action(); });
  });
  SetBounds(left, top, width, height);
}

QRadioButton* RadioButton::Button() const { return static_cast<QRadioButton*>(Widget()); }

std::string RadioButton::Caption() const { return Button() ? Button()->text().toStdString() : std::string(); }
void RadioButton::SetCaption(const std::string& caption) {
  if (Button()) Button()->setText(QString::fromStdString(caption));
}

bool RadioButton::Value() const { return Button() && Button()->isChecked(); }
void RadioButton::SetValue(bool value) {
  if (Button()) Button()->setChecked(value);
}

bool RadioButton::SameGroup(const RadioButton& other) const {
  return other.Container() == Container() && other.ContainerPage() == ContainerPage() && other.Group == Group;
}

void RadioButton::TurnOthersOff() {
  platform::Window* w = Window();
  if (!w) return;
  for (int32_t i = 0; i < w->ControlCount(); ++i) {
    auto* other = dynamic_cast<RadioButton*>(w->ControlAt(i));
    if (other && other != this && SameGroup(*other) && other->Value()) other->SetValue(false);
  }
}

void RadioButton::Event_Action() { Raise(Action); }

}  // namespace platform
