#pragma once
// Watches an edit field while the mouse button is held over it, and records a
// "Drop Text" step once text dropped into the field has changed it.
#include <cstdint>

#include "platform/Ref.h"
#include "platform/Timer.h"
#include "widgets/TextClip.h"

class UndoableEditfield;

class EditFieldDropTimer : public platform::Timer {
 public:
  EditFieldDropTimer() = default;
  ~EditFieldDropTimer() override;

  // Starts watching `field` every 200 ms; `startLen` is its text length now.
  void init(UndoableEditfield* field, int32_t startLen);
  void Stop();

  int32_t StartLen = 0;

 protected:
  void Event_Action() override;

  UndoableEditfield* pField = nullptr;
  // The field before the drop: what undoing the drop gives back.
  platform::Ref<TextClip> pBefore;
};
