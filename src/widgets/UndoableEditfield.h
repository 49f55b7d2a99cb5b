#pragma once
// The program's edit field with multi-step undo and redo. Typing (keys less than 750 ms
// apart make one step), Cut, Paste and text dropped into the field are recorded as
// steps, each holding a snapshot of the field from before the change; up to 17 steps can
// be undone and up to 17 redone, and the Edit menu's Undo and Redo items name the step
// they would take back while the field has the focus. The field answers the Edit menu's
// Undo, Redo, Cut, Copy and Paste items itself while it has the focus.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Array.h"
#include "platform/EditField.h"
#include "platform/Ref.h"
#include "widgets/TextClip.h"
#include "widgets/UndoAction.h"
#include "widgets/UndoableItem.h"

class EditFieldDropTimer;

class UndoableEditfield : public platform::EditField, public UndoableItem {
 public:
  UndoableEditfield(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 100,
                    int32_t height = 22, bool multiLine = false);
  ~UndoableEditfield() override;

  bool Redoable = false;
  bool Undoable = false;
  platform::EditField* StyleField = nullptr;

  // Instance handlers. Keys reach the instance through EditField's KeyDown, first.
  std::function<void()> EnableMenuItems;              // after Undo and Redo have been set
  std::function<bool(const std::string& text)> PasteText;  // a drop is being recorded
  std::function<void()> HandleSelTextChange;          // Undo, Redo, Cut or Paste changed the text
  std::function<bool(const std::string& clipboardText)> PasteTrap;  // true cancels the paste
  std::function<bool()> CutTrap;                      // true cancels the cut
  std::function<bool()> CopyBlock;                    // true refuses the copy, with a beep

  // Milliseconds from a monotonic clock; the typing steps are timed by it.
  std::function<int64_t()> Clock;

  // Records a step named `name` holding the field as it is now, or `before` when given
  // (a drop is recorded once it has happened, with the state from before it).
  void FieldModified(const std::string& name, platform::Ref<TextClip> before = nullptr);
  // Called just before a drop is recorded; nothing here, for subclasses.
  virtual void HandleTextDrop() {}

  // The Edit menu's commands; true when handled.
  bool _EditUndo_Action();
  bool _EditCut_Action();
  bool _EditRedo_Action();
  bool _EditCopy_Action();
  bool _EditPaste_Action();

  bool Event_KeyDown(const std::string& key) override;
  void Event_EnableMenuItems() override;
  void Event_MouseEnter() override;
  void Event_MouseExit() override;
  bool Event_DragEnter() override;

 protected:
  // The field's first look at a key; true consumes it. Raises the instance's KeyDown.
  virtual bool Event_Keydown(const std::string& key);

  void Undo(const platform::Ref<UndoAction>& action) override;
  void Redo(const platform::Ref<UndoAction>& action) override;

  // What a paste of `text` puts into the field; all of it here.
  virtual std::string Pastable(const std::string& text) const { return text; }

  // Starts watching for dropped text with the field as it is now.
  void WatchForDrop();

  // Milliseconds at the last key taken; none yet means the next key starts a step.
  int64_t gLastTimeTyped;
  std::unique_ptr<EditFieldDropTimer> DropWatcher;
  platform::Ref<TextClip> pContent;
  std::string pType;
  platform::Array<platform::Ref<UndoAction>> Undos;
  platform::Array<platform::Ref<UndoAction>> Redos;

 private:
  void ApplyUA(const platform::Ref<UndoAction>& action);
  bool RunUndoList(platform::Array<platform::Ref<UndoAction>>& list, bool undo);
  static void File(platform::Array<platform::Ref<UndoAction>>& list, platform::Ref<UndoAction> action);
  void RaiseSelTextChange();
};
