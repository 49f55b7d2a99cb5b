#pragma once
// A snapshot of one edit field for its undo history: the whole text, kept as UTF-8, and
// the field's style data as the field reports it. Never changed once made.
#include <cstdint>
#include <string>

#include "platform/Array.h"

class UndoableEditfield;

class TextClip {
 public:
  // An empty clip.
  TextClip() = default;
  // A snapshot of `field` as it is now.
  explicit TextClip(const UndoableEditfield& field);

  std::string StylData;
  platform::Array<int32_t> Align;
  std::string Text;
};
