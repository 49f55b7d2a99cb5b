/*
 * Puts two canvases at the same spot in the host window and passes their openings on through
 * callbacks. When MacIconCanvas opens, it is shown and the area's right edge is reported; when
 * WinIconCanvas opens, Open is raised, though that canvas stays hidden.
 */
#include "widgets/DialogIconContainer.h"

#include "core/Guard.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

DialogIconContainer::DialogIconContainer(platform::Window& host, int32_t left, int32_t top)
    : left_(left), top_(top) {
  MacIconCanvas = host.Add<TCIconCanvas>(left + 20, top + 14, 64, 64);
  MacIconCanvas->SetVisible(false);
  WinIconCanvas = host.Add<platform::Canvas>(left + 20, top + 14, 32, 32);
  WinIconCanvas->SetVisible(false);
  WinIconCanvas->Paint = [this](platform::Graphics& g) { WinIconCanvas_Paint(g); };
  // The area opens with its window; its icon canvas's opening stands for it.
  MacIconCanvas->Open = [this] { Event_Open(); };
  WinIconCanvas->Open = [this] { WinIconCanvas_Open(); };
}

void DialogIconContainer::WinIconCanvas_Paint(platform::Graphics& g) {
  if (platform::TextEquals(pType, "alert"))
    g.DrawCautionIcon(0, 0);
  else
    g.DrawNoteIcon(0, 0);
}

void DialogIconContainer::WinIconCanvas_Open() {
  if (Open) Open();
}

void DialogIconContainer::Event_Open() {
  Reported("DialogIconContainer.Open", [this] {
    MacIconCanvas->SetVisible(true);
    // The edge is in host coordinates: an area placed at left 10 reports 10 + 84 = 94.
    if (SetControlDimensions) SetControlDimensions(Left() + Width());
  });
}
