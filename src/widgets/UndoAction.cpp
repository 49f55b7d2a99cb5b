/*
 * Takes over the snapshot and the step's name by moving both arguments into the public fields.
 */
#include "widgets/UndoAction.h"

#include <utility>

#include "core/Guard.h"

UndoAction::UndoAction(platform::Ref<TextClip> content, std::string type) {
  Guarded("UndoAction:Constructor", [&] {
    Content = std::move(content);
    Type = std::move(type);
  });
}
