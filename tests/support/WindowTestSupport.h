#pragma once
// Helpers for tests that drive windows: answering the modal window that a test brings up,
// from a timer, since the test itself waits inside ShowModal; and grabbing a window's
// pixels into a PNG file.
#include <string>

namespace platform {
class Window;
}

namespace testsupport {

// Once a modal window is up, presses its button with this caption (mnemonic ampersands
// ignored). Fails the running test when no modal window comes up within `timeoutMs`, or
// when the one that does has no such button; that window is then hidden so that the test
// does not hang.
void AnswerNextModal(const std::string& buttonCaption, int timeoutMs = 5000);

// As AnswerNextModal, but first types `text` key by key into the edit field named
// `fieldName` (a control name of our window), or, when none is named, into the field with
// the focus or else the first edit field of the modal window.
void TypeIntoNextModal(const std::string& text, const std::string& buttonCaption,
                       const std::string& fieldName = {}, int timeoutMs = 5000);

// Renders the window (shown or not) into a PNG file. False when it cannot be written.
bool GrabToPng(const platform::Window& window, const std::string& path);

}  // namespace testsupport
