#pragma once
// The modal window that asks for one line of text: the prompt, an edit field holding the
// default text, and OK (only while the field is not empty) and Cancel. Every question
// ends by closing the window, so each is asked in a new one.
#include <string>

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"
#include "widgets/SelectAllEditField.h"

class Asker : public platform::Window {
 public:
  Asker();
  ~Asker() override;

  // Shows `prompt` with `defaultText` selected and returns the text confirmed with OK,
  // exactly as typed, or "" after Cancel. `numbersOnly` is kept and changes nothing.
  std::string init(const std::string& defaultText, const std::string& prompt, bool numbersOnly);

  platform::StaticText* ST;
  SelectAllEditField* ef;
  platform::PushButton* OKBtn;
  platform::PushButton* CancelBtn;

 protected:
  void Event_Open() override;
  bool Event_Close() override;

 private:
  void EnableOKBtn();
  std::string result;
  bool NumTest = false;
  std::string* answer_ = nullptr;
};

// The Asker window that is open, or a new one.
class Asker* Asker();
