#pragma once
// The message helpers through which every part of the program shows a message, asks for
// one line of text or asks a Yes/No question, so that all of them look and behave alike.
// Each is modal and returns once its dialog has closed.
#include <cstdint>
#include <string>

namespace platform {
class Window;
}

namespace TLFAlertAskConfirmMethods {

// Shows `message` in a message box, sounding the system beep first when asked.
void myAlert(const std::string& message, bool beep);

// Asks for one line of text in the shared question window: `defaultText` comes selected,
// the characters in `refused` cannot be typed, at most `limit` characters fit (0: no
// limit). Centred over `parent` when one is given. Returns the text confirmed with OK,
// or "" for Cancel. `unused` has no effect.
std::string ask(const std::string& prompt, const std::string& defaultText, const std::string& refused,
                int32_t limit, bool unused, platform::Window* parent);

// Asks a Yes/No question; true for Yes. With a parent window the confirmation sheet is
// used, which with `autoNo` answers No by itself after 5 seconds; without one the modal
// confirmation dialog. Beeps first when asked.
bool MyConfirm(const std::string& prompt, bool beep, platform::Window* parent, bool autoNo);

// Puts `child` over the middle of `parent`; nothing when either is missing.
void CenterInWindow(platform::Window* parent, platform::Window* child);

}  // namespace TLFAlertAskConfirmMethods
