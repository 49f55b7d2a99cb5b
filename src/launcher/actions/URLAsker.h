#pragma once
// The link dialog: asks for a site or link name and its URL. OK is possible only while a
// name is typed and the URL passes the program's link test. One dialog at a time; it
// ends when it closes, so every question starts with empty fields.
//
// The "Protocol" menu and the keys Shift+Ctrl+H and Shift+Ctrl+M put "http://" or
// "mailto:" into the URL field, in place of its selection.
#include <string>

#include "platform/Array.h"
#include "platform/BevelButton.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"
#include "widgets/ModalTypeWindow.h"
#include "widgets/SelectAllEditField.h"
#include "widgets/TCIconCanvas.h"

class URLAsker : public ModalTypeWindow {
 public:
  URLAsker();
  ~URLAsker() override;

  // Shows the dialog with `name` and `url` and returns {name, url} exactly as typed after
  // OK, or an empty array after Cancel.
  platform::Array<std::string> init(const std::string& name, const std::string& url);

  platform::StaticText* ST[2];
  SelectAllEditField* ef[2];
  platform::PushButton* OKBtn;
  platform::PushButton* CancelBtn;
  TCIconCanvas* Icon;
  platform::BevelButton* URLBB;

  // Puts `prefix` in place of the URL field's selection and leaves the insertion point
  // at the end of the URL, with the focus there.
  void AddURLPrefix(const std::string& prefix);
  // Shift+Ctrl with H or M (either case) inserts the menu's first or second row.
  void HandleOptionCommandKeyDown(const std::string& key);

 protected:
  void Event_Open() override;
  bool Event_Close() override;

 private:
  void EnableOKBtn();
  void BuildProtocolMenu();
  bool ef_Keydown(const std::string& key);
  platform::Array<std::string>* result_ = nullptr;
};

// The link dialog that is open, or a new one.
class URLAsker* URLAsker();

namespace Globals {

// Asks for a link's name and URL in the link dialog. After OK `name` takes the typed
// name and the result is the cleaned link (which may be "" when it is no usable link);
// after Cancel the result is "" and `name` keeps its value.
std::string AskURL(std::string& name, const std::string& link);

}  // namespace Globals
