#pragma once
// The link dialog: asks for a site or link name and its URL. OK is possible only while a
// name is typed and the URL passes the program's link test. One dialog at a time; it
// ends when it closes, so every question starts with empty fields.
#include <string>

#include "platform/Array.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"
#include "widgets/SelectAllEditField.h"

class URLAsker : public platform::Window {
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

 protected:
  void Event_Open() override;
  bool Event_Close() override;

 private:
  void EnableOKBtn();
  platform::Array<std::string>* result_ = nullptr;
};

// The link dialog that is open, or a new one.
class URLAsker* URLAsker();
