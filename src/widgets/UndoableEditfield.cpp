/*
 * Records changes to the field as whole snapshots and walks back and forth through them on two
 * stacks, Undos and Redos. Typing, Cut and Paste call FieldModified before they touch the text, so
 * a step holds what the field was, not what it became. Undoing or redoing pops the newest step of
 * one list, puts its snapshot back and files the state it replaced on the other list under the
 * same name. ApplyUA hands that replaced state over through the shared member pContent, so it has
 * to run before the new step is built. Drops are the exception in timing: a DropWatcher started
 * when a drag may be coming in is given the field beforehand.
 */
#include "widgets/UndoableEditfield.h"

#include <limits>
#include <utility>

#include "core/Guard.h"
#include "platform/Clipboard.h"
#include "platform/MenuBar.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/EditFieldDropTimer.h"

namespace {

// Keys closer together than this make one typing step.
constexpr int64_t kTypingRunMs = 750;
// Each list keeps this many steps.
constexpr int32_t kMaxSteps = 17;
// A marker, not a time: it must be tested for by equality before any subtraction, since taking the
// smallest int64_t away from a time of zero or more overflows.
constexpr int64_t kNeverTyped = std::numeric_limits<int64_t>::min();

// Gives null when there is no current menu bar, so callers must check the result.
platform::Ref<platform::MenuItem> MenuItemNamed(const char* name) {
  platform::MenuBar* bar = platform::MenuBar::Current();
  return bar ? bar->Child(name) : nullptr;
}

// The last entry names the item because RunUndoList takes steps from the end: with "Typing" then
// "Cut" recorded the item reads "Undo Cut". An empty list leaves the bare verb, disabled.
void SetUndoItem(const char* name, const char* verb, const platform::Array<platform::Ref<UndoAction>>& steps) {
  platform::Ref<platform::MenuItem> item = MenuItemNamed(name);
  if (!item) return;
  item->Enabled = steps.Count() > 0;
  item->Text = steps.Count() > 0 ? std::string(verb) + " " + steps[steps.Ubound()]->Type : std::string(verb);
}

}  // namespace

UndoableEditfield::UndoableEditfield(platform::Window& window, int32_t left, int32_t top, int32_t width,
                                     int32_t height, bool multiLine)
    : platform::EditField(window, left, top, width, height, multiLine), gLastTimeTyped(kNeverTyped) {
  // The typing pause is measured in milliseconds, hence the division. Clock is a public member, so
  // another time source can be put in after construction.
  Clock = [] { return platform::System::Microseconds() / 1000; };
  MenuHandler.Add("EditUndo", [this] { return _EditUndo_Action(); });
  MenuHandler.Add("EditRedo", [this] { return _EditRedo_Action(); });
  MenuHandler.Add("EditCut", [this] { return _EditCut_Action(); });
  MenuHandler.Add("EditCopy", [this] { return _EditCopy_Action(); });
  MenuHandler.Add("EditPaste", [this] { return _EditPaste_Action(); });
}

// Defined here rather than in the header, where EditFieldDropTimer is only declared: the
// unique_ptr needs the complete type to delete it.
UndoableEditfield::~UndoableEditfield() = default;

// Makes room before appending, so a list does not grow past the limit: at 17 steps the oldest, at
// index 0, goes, and the new one makes 17 again.
void UndoableEditfield::File(platform::Array<platform::Ref<UndoAction>>& list, platform::Ref<UndoAction> action) {
  if (list.Count() >= kMaxSteps) list.Remove(0);
  list.Append(std::move(action));
}

void UndoableEditfield::FieldModified(const std::string& name, platform::Ref<TextClip> before) {
  Guarded("UndoableEditfield.FieldModified", [&] {
    pType = name;
    // PasteText is handed the field's present text as a whole, not just the part that was dropped.
    if (name == "Drop Text" && PasteText) PasteText(Text());
    // Without `before` the snapshot is taken at this moment, so callers must call this ahead of
    // their change, or the step would restore the changed text.
    pContent = before ? before : platform::New<TextClip>(*this);
    File(Undos, platform::New<UndoAction>(pContent, pType));
  });
}

// Differs from Event_KeyDown only in the case of one letter. Event_KeyDown is the framework's
// entry point and calls this one as its hook, so overriding the wrong one would skip the recording
// of typing.
bool UndoableEditfield::Event_Keydown(const std::string& key) { return KeyDown && KeyDown(key); }

bool UndoableEditfield::Event_KeyDown(const std::string& key) {
  bool consumed = false;
  Reported("UndoableEditfield.KeyDown", [&] {
    // A consumed key neither records a step nor moves gLastTimeTyped, so it does not prolong a
    // typing run.
    if (Event_Keydown(key)) {
      consumed = true;
      return;
    }
    const int64_t now = Clock();
    // The pause is counted from the previous key, not from the start of the run. Keys at 1000,
    // 1600 and 2300 ms have gaps of 600 and 700 and share one step; a key at 3100 comes 800 later
    // and starts another. A gap of exactly 750 still continues the run.
    if (gLastTimeTyped == kNeverTyped || now - gLastTimeTyped > kTypingRunMs) FieldModified("Typing");
    gLastTimeTyped = now;
  });
  return consumed;
}

void UndoableEditfield::RaiseSelTextChange() {
  if (HandleSelTextChange) HandleSelTextChange();
}

bool UndoableEditfield::_EditCut_Action() {
  bool handled = false;
  Reported("UndoableEditfield.EditCut", [&] {
    // A trap that returns true has dealt with the command: it counts as handled, and no step is
    // recorded.
    if (CutTrap && CutTrap()) {
      handled = true;
      return;
    }
    FieldModified("Cut");
    // Copy has to come before the selection is emptied, or there would be nothing left to put on
    // the clipboard.
    Copy();
    SetSelText("");
    RaiseSelTextChange();
    handled = true;
  });
  return handled;
}

bool UndoableEditfield::_EditCopy_Action() {
  bool handled = false;
  Reported("UndoableEditfield.EditCopy", [&] {
    // A refused copy still counts as handled. No step is recorded either way, because copying
    // leaves the text alone.
    if (CopyBlock && CopyBlock()) platform::Beep();
    else Copy();
    handled = true;
  });
  return handled;
}

bool UndoableEditfield::_EditPaste_Action() {
  bool handled = false;
  Reported("UndoableEditfield.EditPaste", [&] {
    const std::string text = platform::Clipboard().Text();
    // The trap sees the clipboard text as it is; Pastable is applied only to what goes into the
    // field.
    if (PasteTrap && PasteTrap(text)) {
      handled = true;
      return;
    }
    FieldModified("Paste");
    SetSelText(Pastable(text));
    RaiseSelTextChange();
    handled = true;
  });
  return handled;
}

bool UndoableEditfield::RunUndoList(platform::Array<platform::Ref<UndoAction>>& list, bool undo) {
  // False leaves the command unhandled when there is nothing to take back.
  if (list.Count() == 0) return false;
  // This reference keeps the step alive once it has been removed from the list.
  platform::Ref<UndoAction> step = list[list.Ubound()];
  list.Remove(list.Ubound());
  if (undo) Undo(step);
  else Redo(step);
  RaiseSelTextChange();
  return true;
}

bool UndoableEditfield::_EditUndo_Action() {
  bool handled = false;
  Reported("UndoableEditfield.EditUndo", [&] { handled = RunUndoList(Undos, true); });
  return handled;
}

bool UndoableEditfield::_EditRedo_Action() {
  bool handled = false;
  Reported("UndoableEditfield.EditRedo", [&] { handled = RunUndoList(Redos, false); });
  return handled;
}

void UndoableEditfield::Undo(const platform::Ref<UndoAction>& action) {
  Guarded("UndoableEditfield.Undo", [&] {
    if (!action) return;
    // ApplyUA sets pContent to the state being replaced, which the next line files. If typing
    // turned "abc" into "abcd", undoing puts "abc" back and files "abcd" in Redos, still named
    // "Typing".
    ApplyUA(action);
    File(Redos, platform::New<UndoAction>(pContent, action->Type));
  });
}

void UndoableEditfield::Redo(const platform::Ref<UndoAction>& action) {
  Guarded("UndoableEditfield.Redo", [&] {
    if (!action) return;
    ApplyUA(action);
    File(Undos, platform::New<UndoAction>(pContent, action->Type));
  });
}

void UndoableEditfield::ApplyUA(const platform::Ref<UndoAction>& action) {
  Guarded("UndoableEditfield.ApplyUA", [&] {
    // Read before the text is replaced, so that the caret can be set to the same position
    // afterwards.
    const int32_t caret = SelStart();
    if (!action->Content) return;
    // Must come before the text is overwritten: this is the state the opposite command will return
    // to.
    pContent = platform::New<TextClip>(*this);
    // The snapshot is UTF-8 and so is the field: it goes back unconverted.
    SetTextAndStyle(action->Content->Text, action->Content->StylData);
    SetSelStart(caret);
  });
}

void UndoableEditfield::Event_EnableMenuItems() {
  Reported("UndoableEditfield.EnableMenuItems", [&] {
    SetUndoItem("EditRedo", "Redo", Redos);
    SetUndoItem("EditUndo", "Undo", Undos);
    if (EnableMenuItems) EnableMenuItems();
  });
}

void UndoableEditfield::WatchForDrop() {
  // Every drag that comes in is watched afresh, so later drops are recorded too.
  if (!DropWatcher) DropWatcher = std::make_unique<EditFieldDropTimer>();
  // The length is measured now, while the dragged text is not yet in the field.
  DropWatcher->init(this, platform::Len(Text()));
}

void UndoableEditfield::Event_MouseEnter() {
  Reported("UndoableEditfield.MouseEnter", [&] {
    // A pointer that enters with the button held may be dragging something, so watching starts
    // here as well as in Event_DragEnter.
    if (platform::System::MouseDown()) WatchForDrop();
    platform::EditField::Event_MouseEnter();
  });
}

void UndoableEditfield::Event_MouseExit() {
  Reported("UndoableEditfield.MouseExit", [&] {
    // There is no watcher until a first possible drag has come in.
    if (DropWatcher) DropWatcher->Stop();
    platform::EditField::Event_MouseExit();
  });
}

bool UndoableEditfield::Event_DragEnter() {
  Reported("UndoableEditfield.DragEnter", [&] { WatchForDrop(); });
  return false;
}
