#include "widgets/TextClip.h"

#include "core/Guard.h"
#include "widgets/UndoableEditfield.h"

TextClip::TextClip(const UndoableEditfield& field) {
  Guarded("TextClip.Constructor(EditField)", [&] {
    // The field's text is UTF-8 already; it is kept exactly, whatever it holds.
    Text = field.Text();
    StylData = field.StyleData();
  });
}
