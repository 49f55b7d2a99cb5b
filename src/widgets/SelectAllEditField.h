#pragma once
// An undoable edit field that selects all of its text when it gains the focus, so that
// typing replaces it, answers the Select All command, and refuses characters with a
// beep: those in DontAllow always, and, when a key filter is set, all printable ones
// not in it. Refused characters are kept out whichever way they come (typed, pasted or
// dropped); only text the program itself puts in is left as it is.
#include <string>

#include "widgets/UndoableEditfield.h"

class SelectAllEditField : public UndoableEditfield {
 public:
  SelectAllEditField(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 100,
                     int32_t height = 22, bool multiLine = false);

  // What a field that names a file refuses: the two characters a Linux file name cannot
  // hold, "/" and NUL.
  static const std::string FileNameRefused;

  // Characters refused, compared byte for byte (refusing "a" lets "A" through); empty
  // refuses none.
  std::string DontAllow;
  void SetDontAllow(const std::string& characters);
  // The only characters accepted when not empty, ignoring case; control keys, and any
  // key typed with the Command key held, pass it.
  void init(const std::string& filter);

  void SelectAll();
  void Hilite();
  bool _EditSelectAll_Action();

  void Event_EnableMenuItems() override;
  void Event_GotFocus() override;
  void Event_TextChange() override;

 protected:
  bool Event_Keydown(const std::string& key) override;
  // Refused characters leave a paste before it goes in, so that a length limit counts
  // only what is kept.
  std::string Pastable(const std::string& text) const override { return Accepted(text); }

  std::string keyfilter;

 private:
  bool FilterKey(const std::string& key);
  bool FailsFilter(const std::string& character) const;
  bool RefusedChar(const std::string& character) const;
  // `text` without the characters the field refuses.
  std::string Accepted(const std::string& text) const;
  bool keyFailureReported_ = false;
};
