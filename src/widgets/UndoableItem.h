#pragma once
// Something that can take back a recorded step and put it back again.
#include "platform/Ref.h"
#include "widgets/UndoAction.h"

class UndoableItem {
 public:
  virtual ~UndoableItem() = default;
  virtual void Undo(const platform::Ref<UndoAction>& action) = 0;
  virtual void Redo(const platform::Ref<UndoAction>& action) = 0;
};
