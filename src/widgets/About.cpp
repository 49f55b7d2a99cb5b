#include "widgets/About.h"

#include "TallowfenVersion.h"
#include "core/ProjectPictures.h"
#include "core/SingleWindow.h"
#include "platform/Graphics.h"
#include "platform/MenuBar.h"
#include "widgets/WindowLimits.h"

namespace {

const char* const kCredits =
    "Tallowfen is made by Corvistone Software. All rights reserved.\r"
    "Graphic design by the Corvistone studio.";

}  // namespace

About::About() : WinCheckWin(Frame::Document) {
  SetTitle("About Tallowfen");
  SetBounds(Left(), Top(), 450, 451);
  SetWindowLimits(*this);
  SetResizeable(false);
  SetBackColor({255, 255, 255});
  CenterOnScreen();
  vst = Add<platform::StaticText>("", 257, 6, 155, 15);
  vst->SetTextAlign(platform::StaticText::AlignRight);
  st = Add<platform::StaticText>(kCredits, 9, 378, 436, 29);
  st->SetMultiLine(true);
  st->SetTextAlign(platform::StaticText::AlignLeft);
  for (auto* t : {vst, st}) {
    t->SetTextFont("SmallSystem");
    t->SetTextSize(10);
  }
  AddMenuHandlers();
}

About::~About() = default;

class About* About() {
  return OpenOrMakeWindow<class About>();
}

void About::Init() {
  vst->SetText(std::string("v. ") + tallowfen_version::kVersionText);
  Show();
}

void About::AddMenuHandlers() {
  MenuHandler.Add("FileClose", [this] { return _FileClose_Action(); });
}

void About::Event_EnableMenuItems() {
  if (auto* bar = platform::MenuBar::Current())
    if (auto item = bar->Child("FileClose")) item->Enable();
}

bool About::_FileClose_Action() {
  Close();
  return false;
}

// The splash picture, unscaled from the top-left corner; the white background shows
// wherever it does not reach.
void About::Event_Paint(platform::Graphics& g) {
  if (auto art = DrawSplashArt()) g.DrawPicture(*art, 0, 0);
}
