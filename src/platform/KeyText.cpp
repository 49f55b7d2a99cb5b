#include "platform/KeyText.h"

#include <QKeyEvent>

namespace platform {

namespace {

// The control code of a navigation or editing key, or 0 for any other key.
char CodeOfKey(int key) {
  switch (key) {
    case Qt::Key_Return: return KeyText::Return;
    case Qt::Key_Enter: return KeyText::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyText::Tab;
    case Qt::Key_Escape: return KeyText::Escape;
    case Qt::Key_Backspace: return KeyText::Backspace;
    case Qt::Key_Delete: return KeyText::Delete;
    case Qt::Key_Left: return KeyText::Left;
    case Qt::Key_Right: return KeyText::Right;
    case Qt::Key_Up: return KeyText::Up;
    case Qt::Key_Down: return KeyText::Down;
    case Qt::Key_Home: return KeyText::Home;
    case Qt::Key_End: return KeyText::End;
    case Qt::Key_PageUp: return KeyText::PageUp;
    case Qt::Key_PageDown: return KeyText::PageDown;
    default: return 0;
  }
}

// With Ctrl held Qt reports a control character as the text; the framework reports the
// key's own character with the Command modifier, so it is taken from the key code.
std::string CharacterOfKey(int key, bool shift) {
  if (key < 0x20 || key > 0x7e) return {};
  char c = static_cast<char>(key);
  if (c >= 'A' && c <= 'Z' && !shift) c = static_cast<char>(c - 'A' + 'a');
  return std::string(1, c);
}

}  // namespace

KeyText::KeyText(std::string text, bool command, bool option, bool control, bool shift)
    : text_(std::move(text)), command_(command), option_(option), control_(control), shift_(shift) {}

KeyText KeyText::FromEvent(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool command = mods.testFlag(Qt::ControlModifier);
  const bool option = mods.testFlag(Qt::AltModifier);
  const bool control = mods.testFlag(Qt::MetaModifier);
  const bool shift = mods.testFlag(Qt::ShiftModifier);

  std::string text;
  if (char code = CodeOfKey(event.key())) {
    text = Code(code);
  } else {
    const QString typed = event.text();
    const bool printable = !typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7f;
    if (printable && !command && !control) {
      text = typed.toStdString();
    } else {
      text = CharacterOfKey(event.key(), shift);
      if (text.empty() && printable) text = typed.toStdString();
    }
  }
  return KeyText(std::move(text), command, option, control, shift);
}

bool KeyText::IsControlCode() const {
  if (text_.size() != 1) return false;
  const auto c = static_cast<unsigned char>(text_[0]);
  return c < 32 || c == 127;
}

}  // namespace platform
