/*
 * Wraps a checkable QToolButton whose checked state is the open state. Clicks and SetValue meet in
 * its toggled signal, which redraws the arrow first and then runs Event_Action inside Dispatch.
 */
#include "platform/DisclosureTriangle.h"

#include <QToolButton>

#include "platform/Dispatch.h"

namespace platform {

DisclosureTriangle::DisclosureTriangle(platform::Window& window, int32_t left, int32_t top, int32_t width,
                                       int32_t height)
    : Control(window, new QToolButton) {
  QToolButton* b = Button();
  b->setCheckable(true);
  b->setAutoRaise(true);
  QObject::connect(b, &QToolButton::toggled, b, [this] {
    ShowArrow();
    Dispatch([this] { Event_Action(); });
  });
  // Nothing has toggled yet, so the closed arrow has to be set here.
  ShowArrow();
  SetBounds(left, top, width, height);
}

QToolButton* DisclosureTriangle::Button() const { return static_cast<QToolButton*>(Widget()); }

bool DisclosureTriangle::Value() const { return Button() && Button()->isChecked(); }
void DisclosureTriangle::SetValue(bool open) {
  // Qt emits toggled only on a real change, so setting the current value again raises no Action.
  if (Button()) Button()->setChecked(open);
}

void DisclosureTriangle::SetFacing(int32_t facing) {
  facing_ = facing;
  ShowArrow();
}

void DisclosureTriangle::ShowArrow() {
  if (!Button()) return;
  if (Value()) Button()->setArrowType(Qt::DownArrow);
  else Button()->setArrowType(facing_ == 1 ? Qt::LeftArrow : Qt::RightArrow);
}

void DisclosureTriangle::Event_Action() { Raise(Action); }

}  // namespace platform
