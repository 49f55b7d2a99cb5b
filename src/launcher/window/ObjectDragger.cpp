/*
 * Keeps two neighbouring controls and the bar between them in step along one axis, which Vertical
 * selects. Init binds the controls first; a press then has Setup record the starting geometry,
 * dragging shifts the bar, and the release has AdjustObjects apply the distance travelled before
 * the minimum sizes are enforced. Move does the same for a given position in one call.
 */
#include "launcher/window/ObjectDragger.h"

#include "core/Guard.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/MouseCursor.h"

ObjectDragger::ObjectDragger(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : platform::Canvas(window, left, top, width, height) {}

void ObjectDragger::Event_Open() {
  Reported("ObjectDragger.Open", [this] {
    // Init picks the axis from this flag, so a horizontal bar needs it cleared after this event
    // and before Init.
    Vertical = true;
    grey = platform::Color{120, 120, 120};
    platform::Canvas::Event_Open();
  });
}

bool ObjectDragger::Init(platform::Control* left, platform::Control* right, int32_t leftMin, int32_t rightMin) {
  return Guarded("ObjectDragger.Init", [&] {
    if (!left || !right) return false;
    LeftObj = left;
    RightObj = right;
    LeftMin = leftMin;
    RightMin = rightMin;
    if (Vertical) {
      SetWidth(8);
      SetLeft(left->Left() + left->Width() + 4);
    } else {
      SetHeight(8);
      SetTop(left->Top() + left->Height() + 4);
    }
    // The far edge must be recorded before SetROWidth shifts the right control, or the edge would
    // shift with it.
    SetROExtent();
    SetROWidth();
    ResetHeight();
    return true;
  });
}

void ObjectDragger::SetROExtent() {
  Guarded("ObjectDragger.SetROExtent", [&] {
    if (RightObj) ROExtent = PosOf(*RightObj) + SizeOf(*RightObj);
  });
}

void ObjectDragger::SetROWidth() {
  Guarded("ObjectDragger.SetROWidth", [&] {
    if (!RightObj) return;
    // The size depends on the position just set: a bar at 204, 8 wide, with a far edge of 510 puts
    // the control at 216, 294 wide.
    SetPosOf(*RightObj, Pos() + Size() + 4);
    SetSizeOf(*RightObj, ROExtent - PosOf(*RightObj));
  });
}

void ObjectDragger::ResetHeight() {
  Guarded("ObjectDragger.ResetHeight", [&] {
    if (!LeftObj) return;
    if (Vertical) {
      SetTop(LeftObj->Top());
      SetHeight(LeftObj->Height());
    } else {
      SetLeft(LeftObj->Left());
      SetWidth(LeftObj->Width());
    }
  });
}

void ObjectDragger::Setup() {
  Guarded("ObjectDragger.Setup", [&] {
    if (!LeftObj || !RightObj) throw platform::NilObjectException();
    DragStart = Pos();
    OldLeft = SizeOf(*LeftObj);
    OldRight = PosOf(*RightObj);
    RightStartWidth = SizeOf(*RightObj);
    ResetHeight();
  });
}

void ObjectDragger::AdjustObjects(int32_t p) {
  Guarded("ObjectDragger.AdjustObjects", [&] {
    if (!LeftObj || !RightObj) return;
    // Measured from what Setup stored, not from the last call, so repeated calls do not add up. A
    // bar going from 204 to 254 gives 50: a left width of 200 becomes 250, and the right control
    // moves from 216 to 266 while shrinking from 294 to 244.
    const int32_t d = p - DragStart;
    SetSizeOf(*LeftObj, OldLeft + d);
    SetPosOf(*RightObj, OldRight + d);
    SetSizeOf(*RightObj, RightStartWidth - d);
  });
}

void ObjectDragger::HandlePositionChange() {
  Guarded("ObjectDragger.HandlePositionChange", [&] { AdjustObjects(Pos()); });
}

void ObjectDragger::Move(int32_t p) {
  Guarded("ObjectDragger.Move", [&] {
    // Setup must read the old position before SetPos changes it; otherwise the distance would be
    // zero and the left control would keep its size.
    Setup();
    SetPos(p);
    AdjustObjects(p);
    SetROWidth();
  });
}

bool ObjectDragger::Event_MouseDown(int32_t, int32_t) {
  bool taken = false;
  Reported("ObjectDragger.MouseDown", [&] {
    // A zero minimum on either side locks the bar.
    if (!LeftObj || !RightObj || LeftMin == 0 || RightMin == 0) return;
    AllowDragging = true;
    Setup();
    taken = true;
  });
  return taken;
}

void ObjectDragger::Event_MouseDrag(int32_t x, int32_t y) {
  Reported("ObjectDragger.MouseDrag", [&] {
    if (Vertical)
      SetLeft(Left() + x);
    else
      SetTop(Top() + y);
    if (BarMouseDrag) BarMouseDrag(x, y);
  });
}

void ObjectDragger::Event_MouseUp(int32_t, int32_t) {
  Reported("ObjectDragger.MouseUp", [&] {
    AllowDragging = false;
    // Taken before any Move below, since Move runs Setup again and overwrites both values.
    const int32_t farEdge = OldRight + RightStartWidth;
    HandlePositionChange();
    if (LeftObj && SizeOf(*LeftObj) < LeftMin + 12) Move(PosOf(*LeftObj) + LeftMin + 12);
    // Tested against the position the line above may have changed, so the right limit wins when
    // both cannot be met.
    if (farEdge - Pos() - Size() < RightMin) Move(farEdge - RightMin - Size() + 2);
    if (GetLeft) GetLeft(Pos());
    Refresh(true);
    if (BarMouseUp) BarMouseUp();
  });
}

void ObjectDragger::Event_MouseExit() {
  Reported("ObjectDragger.MouseExit", [&] {
    platform::SetMouseCursor(platform::MouseCursor::None);
    platform::Canvas::Event_MouseExit();
  });
}

void ObjectDragger::Event_Paint(platform::Graphics& g) {
  if (AllowDragging) {
    if (ShowOutline) {
      g.SetForeColor(grey);
      g.DrawRect(0, 0, Width() - 1, Height() - 1);
    }
  } else {
    g.ClearRect(0, 0, Width() - 1, Height() - 1);
    g.SetForeColor(black);
  }
  const int32_t cx = Width() / 2;
  const int32_t cy = Height() / 2;
  if (Vertical) {
    g.DrawLine(cx - 1, cy - 6, cx - 1, cy + 6);
    g.DrawLine(cx + 1, cy - 6, cx + 1, cy + 6);
  } else {
    g.DrawLine(cx - 6, cy - 1, cx + 6, cy - 1);
    g.DrawLine(cx - 6, cy + 1, cx + 6, cy + 1);
  }
}
