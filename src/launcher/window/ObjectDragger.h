#pragma once
// A splitter bar between two neighbouring controls. Dragging it moves the boundary
// between them; at the release each keeps a minimum size. Vertical bars change widths,
// horizontal bars heights (the "left" object is then the upper one).
#include <cstdint>
#include <functional>

#include "platform/Canvas.h"
#include "platform/Color.h"

class ObjectDragger : public platform::Canvas {
 public:
  ObjectDragger(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height);

  // Binds the bar to the two controls and lays all three out; false for a nil one.
  bool Init(platform::Control* left, platform::Control* right, int32_t leftMin, int32_t rightMin);
  // Puts the bar at `p` and lays out both controls.
  void Move(int32_t p);
  // Makes both controls follow the bar's current position.
  void HandlePositionChange();
  // Aligns the bar across its axis with the left control.
  void ResetHeight();
  // Places the right control 4 pixels after the bar, ending at the recorded far edge.
  void SetROWidth();
  // Records the right control's far edge as it is now. The owner calls it again after
  // every layout of its own, so that a later Move never stretches the right control back
  // to where its far edge was before a resize.
  void SetROExtent();
  void SetOutlineVis(bool shown) { ShowOutline = shown; }

  platform::Control* LeftObj = nullptr;
  platform::Control* RightObj = nullptr;
  int32_t LeftMin = 0;
  int32_t RightMin = 0;
  bool AllowDragging = false;
  int32_t OldLeft = 0;
  int32_t DragStart = 0;
  int32_t OldRight = 0;
  int32_t RightStartWidth = 0;
  platform::Color grey{};
  platform::Color black{};
  bool Vertical = false;
  int32_t ROExtent = 0;

  // Events for the owner, raised only when set.
  std::function<void()> BarMouseUp;
  std::function<void(int32_t x, int32_t y)> BarMouseDrag;
  std::function<void(int32_t position)> GetLeft;

  void Event_Open() override;
  void Event_Paint(platform::Graphics& g) override;
  bool Event_MouseDown(int32_t x, int32_t y) override;
  void Event_MouseDrag(int32_t x, int32_t y) override;
  void Event_MouseUp(int32_t x, int32_t y) override;
  void Event_MouseExit() override;

 protected:
  void AdjustObjects(int32_t p);
  void Setup();

 private:
  int32_t Pos() const { return Vertical ? Left() : Top(); }
  int32_t Size() const { return Vertical ? Width() : Height(); }
  void SetPos(int32_t p) { Vertical ? SetLeft(p) : SetTop(p); }
  int32_t PosOf(const platform::Control& c) const { return Vertical ? c.Left() : c.Top(); }
  int32_t SizeOf(const platform::Control& c) const { return Vertical ? c.Width() : c.Height(); }
  void SetPosOf(platform::Control& c, int32_t v) const { Vertical ? c.SetLeft(v) : c.SetTop(v); }
  void SetSizeOf(platform::Control& c, int32_t v) const { Vertical ? c.SetWidth(v) : c.SetHeight(v); }
  bool ShowOutline = false;
};
