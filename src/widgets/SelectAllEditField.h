#pragma once
// An edit field that selects all of its text when it gains the focus, so that typing
// replaces it, and that refuses chosen characters with a beep.
#include <string>

#include "platform/EditField.h"

class SelectAllEditField : public platform::EditField {
 public:
  using platform::EditField::EditField;

  // Characters that typing cannot enter, compared byte for byte; empty refuses none.
  std::string DontAllow;
  void SetDontAllow(const std::string& characters) { DontAllow = characters; }

  bool Event_KeyDown(const std::string& key) override;
  void Event_GotFocus() override;
};
