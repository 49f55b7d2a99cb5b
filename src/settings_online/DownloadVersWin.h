#pragma once
// The "Update Available" window: the offer, the release notes and the question whether to
// download the new version now. A new one for every offer.
#include <string>

#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class PostSocket;

class DownloadVersWin : public platform::Window {
 public:
  DownloadVersWin();

  // Shows the offer modally and asks for the user's attention; returns the download
  // request when the user chose Yes (the window is then hidden, for the caller to close),
  // nil otherwise (the window has closed).
  platform::Ref<PostSocket> init(const std::string& offer, const std::string& notes);

  platform::StaticText* st0;
  platform::EditField* ef;
  platform::StaticText* st1;
  platform::PushButton* pb0;  // "Yes"
  platform::PushButton* pb1;  // "No"

  void pb_Action(int32_t index);

 private:
  platform::Ref<PostSocket> UpdateSocket;
  platform::Ref<PostSocket> Result;
};
