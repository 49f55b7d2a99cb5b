/*
 * Filters an edit field's input at two points that share the same two tests. A typed key goes
 * through Event_Keydown to FilterKey, which swallows a refused one; text that is already in the
 * field is cleaned by Event_TextChange through Accepted. Gaining the focus and the menu command
 * both end in SelectAll.
 */
#include "widgets/SelectAllEditField.h"

#include "core/Guard.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace {

// The UTF-8 characters of `text`, one string each.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 starts a two-byte character. A stray continuation byte
    // counts as one character, so the loop always moves on.
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off at the end of the text yields the bytes that are left.
    if (i + n > text.size()) n = text.size() - i;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// The length is given because a plain C string would end at the NUL and leave just "/".
const std::string SelectAllEditField::FileNameRefused("/\0", 2);

SelectAllEditField::SelectAllEditField(platform::Window& window, int32_t left, int32_t top, int32_t width,
                                       int32_t height, bool multiLine)
    : UndoableEditfield(window, left, top, width, height, multiLine) {
  MenuHandler.Add("EditSelectAll", [this] { return _EditSelectAll_Action(); });
}

void SelectAllEditField::SetDontAllow(const std::string& characters) { DontAllow = characters; }

void SelectAllEditField::init(const std::string& filter) {
  Guarded("SelectAllEditField.init", [&] { keyfilter = filter; });
}

void SelectAllEditField::SelectAll() {
  Guarded("SelectAllEditField.SelectAll", [&] {
    SetSelStart(0);
    SetSelLength(platform::Len(Text()));
  });
}

void SelectAllEditField::Hilite() {
  Guarded("SelectAllEditField.Hilite", [&] { SelectAll(); });
}

bool SelectAllEditField::_EditSelectAll_Action() {
  bool handled = false;
  Reported("SelectAllEditField.EditSelectAll", [&] {
    SelectAll();
    handled = true;
  });
  return handled;
}

void SelectAllEditField::Event_EnableMenuItems() {
  UndoableEditfield::Event_EnableMenuItems();
  Reported("SelectAllEditField.EnableMenuItems", [&] {
    platform::MenuBar* bar = platform::MenuBar::Current();
    if (platform::Ref<platform::MenuItem> item = bar ? bar->Child("EditSelectAll") : nullptr) item->Enable();
  });
}

void SelectAllEditField::Event_GotFocus() {
  Reported("SelectAllEditField.GotFocus", [&] {
    UndoableEditfield::Event_GotFocus();
    Hilite();
  });
}

bool SelectAllEditField::FailsFilter(const std::string& character) const {
  if (keyfilter.empty() || character.empty()) return false;
  // Control characters pass the key filter but not DontAllow, which is how NUL can still be
  // refused.
  if (static_cast<unsigned char>(character[0]) < 32) return false;
  return platform::InStr(keyfilter, character) == 0;
}

bool SelectAllEditField::RefusedChar(const std::string& character) const {
  return !DontAllow.empty() && !character.empty() && DontAllow.find(character) != std::string::npos;
}

bool SelectAllEditField::FilterKey(const std::string& key) {
  // The instance's handler runs inside this guard, so that its failures carry our tag.
  if (KeyDown && KeyDown(key)) return true;
  // The Command key lifts the key filter alone; RefusedChar below still applies.
  const bool fails = FailsFilter(key) && !platform::Keyboard::AsyncCommandKey();
  if (fails || RefusedChar(key)) {
    platform::Beep();
    return true;
  }
  return false;
}

bool SelectAllEditField::Event_Keydown(const std::string& key) {
  bool consumed = false;
  // A handler that keeps failing is reported once, not at every key.
  if (keyFailureReported_) {
    try {
      consumed = FilterKey(key);
    } catch (...) {
      consumed = false;
    }
    return consumed;
  }
  Reported("SelectAllEditField.KeyDown", [&] {
    try {
      consumed = FilterKey(key);
    } catch (...) {
      // Set before the rethrow, so this failure reaches Reported and later ones take the silent
      // branch above. Either way the key counts as not consumed.
      keyFailureReported_ = true;
      consumed = false;
      throw;
    }
  });
  return consumed;
}

std::string SelectAllEditField::Accepted(const std::string& text) const {
  std::string out;
  for (const std::string& c : Characters(text))
    if (!FailsFilter(c) && !RefusedChar(c)) out += c;
  return out;
}

void SelectAllEditField::Event_TextChange() {
  // Only typed keys meet the key filter; what arrives by paste or drop is checked here,
  // once it is in the field, so that no refused character gets past.
  if (!SettingText() && (!DontAllow.empty() || !keyfilter.empty())) {
    const std::string text = Text();
    const std::string kept = Accepted(text);
    if (kept != text) {
      const int32_t caret = SelStart();
      // The caret moves back by what was dropped before it. With "/" refused, "a/b/c" and the
      // caret at 4, "a/b/" shrinks to "ab", so the caret lands at 2 in "abc".
      const int32_t removedBefore =
          platform::Len(platform::Left(text, caret)) - platform::Len(Accepted(platform::Left(text, caret)));
      SetText(kept);  // raises TextChange for the accepted text
      SetSelStart(caret - removedBefore);
      platform::Beep();
      // The nested TextChange has already reached the base handler, as accepted text passes
      // unchanged; going on would run it twice.
      return;
    }
  }
  UndoableEditfield::Event_TextChange();
}
