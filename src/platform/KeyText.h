#pragma once
// The framework's key texts. A key event becomes the text the program compares against:
// the typed character as UTF-8, or a one-character control code for the editing and
// navigation keys, together with the modifier keys held at the time. The Command key is
// Ctrl, Option is Alt, Control is the Super (Meta) key.
#include <string>

class QKeyEvent;

namespace platform {

class KeyText {
 public:
  // Control codes of the non-printing keys, as the framework reports them.
  static constexpr char Home = 1;
  static constexpr char Enter = 3;
  static constexpr char End = 4;
  static constexpr char Backspace = 8;
  static constexpr char Tab = 9;
  static constexpr char PageUp = 11;
  static constexpr char PageDown = 12;
  static constexpr char Return = 13;
  static constexpr char Escape = 27;
  static constexpr char Left = 28;
  static constexpr char Right = 29;
  static constexpr char Up = 30;
  static constexpr char Down = 31;
  static constexpr char Delete = 127;

  KeyText() = default;
  explicit KeyText(std::string text, bool command = false, bool option = false,
                   bool control = false, bool shift = false);

  // The key text and modifiers of a Qt key event. Keys that type nothing and have no
  // code (a lone Shift, function keys) give an empty text.
  static KeyText FromEvent(const QKeyEvent& event);

  // The text of one control code ("\r" for Return and so on).
  static std::string Code(char code) { return std::string(1, code); }

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  // True for one of the control codes above (a text of one byte below 32, or 127).
  bool IsControlCode() const;
  bool Is(char code) const { return text_.size() == 1 && text_[0] == code; }

  bool Command() const { return command_; }
  bool Option() const { return option_; }
  bool Control() const { return control_; }
  bool Shift() const { return shift_; }

 private:
  std::string text_;
  bool command_ = false;
  bool option_ = false;
  bool control_ = false;
  bool shift_ = false;
};

}  // namespace platform
