#include "widgets/SelectAllEditField.h"

#include "platform/System.h"

bool SelectAllEditField::Event_KeyDown(const std::string& key) {
  if (platform::EditField::Event_KeyDown(key)) return true;
  if (!DontAllow.empty() && !key.empty() && DontAllow.find(key) != std::string::npos) {
    platform::Beep();
    return true;
  }
  return false;
}

void SelectAllEditField::Event_GotFocus() {
  platform::EditField::Event_GotFocus();
  SelectAll();
}
