#include "widgets/About.h"

#include <algorithm>

#include "TallowfenVersion.h"
#include "core/BMenu.h"
#include "core/ProjectPictures.h"
#include "core/SingleWindow.h"
#include "platform/Graphics.h"
#include "platform/MenuBar.h"
#include "widgets/WindowLimits.h"

namespace {

const char* const kCredits =
    "Tallowfen is made by Corvistone Software. All rights reserved.\r"
    "Graphic design by the Corvistone studio.";

// The light strips at the top and bottom of the splash picture.
const platform::Color kArtStripColor = platform::Color::RGB(0xF9, 0xF9, 0xF9);

}  // namespace

About::About() : WinCheckWin(Frame::Document) {
  SetTitle("About Tallowfen");
  SetBounds(Left(), Top(), 450, 451);
  SetWindowLimits(*this);
  SetResizeable(false);
  SetMaximizeButton(false);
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
  // Room for both credit lines in the font actually used, descenders included (and for
  // a third, should a wide font wrap the first).
  st->SetHeight(std::max<int32_t>(st->Height(), 2 * st->LineHeight()));
  for (int32_t lines = 3; lines <= 4 && !st->Fits(kCredits); ++lines) st->SetHeight(lines * st->LineHeight());
  // The program's menu bar sits on each main window, and this is one.
  BMenu()->InstallOn(*this);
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
  auto art = DrawSplashArt();
  if (!art) return;
  g.DrawPicture(*art, 0, 0);
  // Below the picture the window carries on in the colour of the picture's lower strip,
  // so that no edge shows where the picture ends.
  g.SetForeColor(kArtStripColor);
  g.FillRect(0, art->Height(), std::max(Width(), art->Width()), std::max(0, Height() - art->Height()));
  if (Width() > art->Width()) g.FillRect(art->Width(), 0, Width() - art->Width(), art->Height());
}
