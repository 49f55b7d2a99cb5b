#pragma once
// An edit field, single-line or multi-line. Every key that reaches it goes to KeyDown
// first; a handler that returns true has consumed the key and the field does nothing with
// it. Selection offsets count characters (code points), not bytes. A multi-line field
// takes carriage returns or line feeds as line ends and gives its text back with line feeds. The field keeps no
// undo history of its own: the program records its own steps, so Qt's undo is off and the
// Undo and Redo shortcuts are left to the menus. The Cut, Copy, Paste and Select All keys
// are left to the menus too, and the field answers those items ("EditCut", "EditCopy",
// "EditPaste", "EditSelectAll") itself while it has the focus; without a menu item for a
// key, the field does the command itself.
#include <functional>
#include <memory>
#include <string>

#include "platform/Control.h"

namespace platform {

class EditField : public Control {
 public:
  enum Align : int32_t { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

  EditField(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 100, int32_t height = 22,
            bool multiLine = false);
  ~EditField() override;

  bool MultiLine() const { return multiLine_; }

  std::string Text() const;
  void SetText(const std::string& text);

  int32_t SelStart() const;
  void SetSelStart(int32_t start);
  int32_t SelLength() const;
  void SetSelLength(int32_t length);
  std::string SelText() const;
  // Replaces the selection and leaves the insertion point after the new text.
  void SetSelText(const std::string& text);
  void SelectAll();

  // The most characters the field takes; 0 for no limit.
  int32_t LimitText() const { return limit_; }
  void SetLimitText(int32_t limit);
  bool Password() const;
  void SetPassword(bool password);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  int32_t Alignment() const { return align_; }
  void SetAlignment(int32_t align);
  bool Border() const;
  void SetBorder(bool border);

  void Copy();
  void Cut();
  void Paste();

  // The field holds plain text; its style data is always empty, and setting text with
  // style data keeps only the text.
  std::string StyleData() const { return {}; }
  void SetTextAndStyle(const std::string& text, const std::string& styleData);

  // Instance handlers.
  std::function<bool(const std::string& key)> KeyDown;
  std::function<void()> TextChange;
  std::function<void()> SelChange;

  virtual bool Event_KeyDown(const std::string& key);
  virtual void Event_TextChange();
  virtual void Event_SelChange();

  // A drag enters the field; true refuses the drag.
  virtual bool Event_DragEnter() { return false; }

  // Used by the field's widget: runs the key through Event_KeyDown. True when consumed.
  bool HandleKey(const std::string& key);

 protected:
  // True while the program itself puts text into the field (SetText, SetTextAndStyle),
  // so that a subclass can tell the user's edits from the program's.
  bool SettingText() const { return settingText_ > 0; }

 private:
  struct Impl;
  std::unique_ptr<Impl> e_;
  bool multiLine_;
  int32_t limit_ = 0;
  int32_t align_ = AlignLeft;
  int settingText_ = 0;
};

}  // namespace platform
