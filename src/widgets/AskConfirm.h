#pragma once
// The message helpers that ask: one line of text, or Yes or No. Like the message itself
// (core/TLFAlertAskConfirmMethods.h), each is modal and returns once its dialog has closed.
#include <cstdint>
#include <string>

namespace platform {
class Window;
}

namespace TLFAlertAskConfirmMethods {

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

}  // namespace TLFAlertAskConfirmMethods
