#pragma once
// One undoable step: the field's snapshot and the name of the change it stands for
// ("Typing", "Cut", "Paste", "Drop Text"), which also names the Undo and Redo items.
#include <string>

#include "platform/Ref.h"
#include "widgets/TextClip.h"

class UndoAction {
 public:
  UndoAction(platform::Ref<TextClip> content, std::string type);

  platform::Ref<TextClip> Content;
  std::string Type;
};
