/*
 * Picks a visible window to place the dialog against and moves the dialog relative to it.
 */
#include "widgets/DialogPlacement.h"

void PlaceOverFrontWindow(platform::Window& dialog) {
  platform::Window* front = dialog.ParentWindow();
  if (front && !front->Visible()) front = nullptr;
  for (int32_t i = 0; !front && i < platform::Window::WindowCount(); ++i) {
    platform::Window* w = platform::Window::WindowAt(i);
    if (w != &dialog && w->Visible()) {
      front = w;
      break;
    }
  }
  if (!front) {
    dialog.CenterOnScreen();
    return;
  }
  dialog.SetLeft(front->Left() + (front->Width() - dialog.Width()) / 2);
  // One third of the spare height goes above: 200 high over 500 puts it 100 down.
  dialog.SetTop(front->Top() + (front->Height() - dialog.Height()) / 3);
}
