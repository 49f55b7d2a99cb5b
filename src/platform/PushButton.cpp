#include "platform/PushButton.h"

#include <QPushButton>

#include "platform/Dispatch.h"

namespace platform {

PushButton::PushButton(platform::Window& window, const std::string& caption, int32_t left, int32_t top,
                       int32_t width, int32_t height)
    : Control(window, new QPushButton) {
  QPushButton* b = Button();
  b->setText(QString::fromStdString(caption));
  // Return and Enter are the window's business: it presses the default button.
  b->setAutoDefault(false);
  // A click leaves the keyboard focus where it was (a list keeps its selection for the
  // button to act on); Tab still reaches the button.
  b->setFocusPolicy(Qt::TabFocus);
  QObject::connect(b, &QPushButton::clicked, b, [this] { Dispatch([this] { Event_Action(); }); });
  SetBounds(left, top, width, height);
}

QPushButton* PushButton::Button() const { return static_cast<QPushButton*>(Widget()); }

std::string PushButton::Caption() const { return Button() ? Button()->text().toStdString() : std::string(); }
void PushButton::SetCaption(const std::string& caption) {
  if (Button()) Button()->setText(QString::fromStdString(caption));
}

bool PushButton::Default() const { return Button() && Button()->isDefault(); }
void PushButton::SetDefault(bool isDefault) {
  if (Button()) Button()->setDefault(isDefault);
}

bool PushButton::Cancel() const { return cancel_; }
void PushButton::SetCancel(bool isCancel) { cancel_ = isCancel; }

void PushButton::Push() {
  if (Button() && Button()->isEnabled()) Button()->click();
}

void PushButton::Event_Action() { Raise(Action); }

}  // namespace platform
