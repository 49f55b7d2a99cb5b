/*
 * Shows an update offer and hands back a download request when the user accepts it. The
 * constructor makes the request but does not send it; init blocks in ShowModal while pb_Action
 * moves it into Result. Filling in and posting the request is left to the caller.
 */
#include "settings_online/DownloadVersWin.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "platform/Attention.h"
#include "settings_online/NMClass.h"
#include "settings_online/PostSocket.h"
#include "settings_online/VersionCheck.h"

DownloadVersWin::DownloadVersWin() : platform::Window(Frame::MovableModal) {
  SetTitle("Update Available");
  SetBounds(Left(), Top(), 408, 335);
  SetResizeable(false);
  st0 = Add<platform::StaticText>("", 20, 14, 368, 34);
  st0->SetMultiLine(true);
  ef = Add<platform::EditField>(20, 60, 368, 188, true);
  ef->SetReadOnly(true);
  st1 = Add<platform::StaticText>("Would you like to download it now?", 20, 260, 368, 20);
  pb0 = Add<platform::PushButton>("Yes", 308, 295, 80, 20);
  pb0->SetDefault(true);
  pb1 = Add<platform::PushButton>("No", 216, 295, 80, 20);
  pb0->Name = pb1->Name = "pb";
  pb0->Index = 0;
  pb1->Index = 1;
  pb0->Action = [this] { pb_Action(0); };
  pb1->Action = [this] { pb_Action(1); };
  UpdateSocket = platform::New<PostSocket>();
  CenterOnScreen();
}

platform::Ref<PostSocket> DownloadVersWin::init(const std::string& offer, const std::string& notes) {
  st0->SetText(offer);
  ef->SetText(notes);
  // The new notice goes up before the last offer's is withdrawn.
  VersionCheck()->UpdateNotifier = platform::New<NMClass>(128, offer);
  platform::RequestAttention(*this);
  ShowModal();
  // Only "Yes" sets Result, so any other way of ending the window returns nil.
  return Result;
}

void DownloadVersWin::pb_Action(int32_t index) {
  Reported("DownloadVersWin.pb().Action", [&] {
    if (index == 0) {
      // Set before Hide, because init reads Result as soon as the modal wait ends.
      Result = UpdateSocket;
      Hide();
    } else {
      Close();
    }
  });
}
