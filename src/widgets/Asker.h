#pragma once
// The modal window that asks for one line of text: the prompt, a note icon, an edit field
// holding the default text (selected, so that typing replaces it), and OK (only while
// the field is not empty) and Cancel. The Quit command is off while it is open. Every
// question ends by closing the window, so each is asked in a new one.
#include <string>

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"
#include "widgets/SelectAllEditField.h"
#include "widgets/TCIconCanvas.h"

class Asker : public platform::Window {
 public:
  Asker();
  ~Asker() override;

  // Shows `prompt` with `defaultText` selected and returns the text confirmed with OK,
  // exactly as typed, or "" after Cancel. `numbersOnly` is kept and changes nothing.
  std::string init(const std::string& defaultText, const std::string& prompt, bool numbersOnly);

  platform::PushButton* OKBtn;
  platform::PushButton* CancelBtn;
  TCIconCanvas* Icon;
  platform::StaticText* ST;
  SelectAllEditField* ef;

  void OKBtn_Action();
  void CancelBtn_Action();
  void Icon_Open();
  void Icon_Resized();
  void ef_TextChange();
  void EnableOKBtn();

 protected:
  void Event_Open() override;
  bool Event_Close() override;

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();
  // Fills and sizes the window for `prompt`.
  void Prepare(const std::string& defaultText, const std::string& prompt);

  std::string result;
  bool NumTest = false;
  std::string* answer_ = nullptr;
};

// The Asker window that is open, or a new one.
class Asker* Asker();
