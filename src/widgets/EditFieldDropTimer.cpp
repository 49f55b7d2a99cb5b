#include "widgets/EditFieldDropTimer.h"

#include "core/Guard.h"
#include "platform/System.h"
#include "widgets/UndoableEditfield.h"

EditFieldDropTimer::~EditFieldDropTimer() {
  Reported("EditFieldDropTimer.Destructor", [&] { pField = nullptr; });
}

void EditFieldDropTimer::init(UndoableEditfield* field, int32_t startLen) {
  Guarded("EditFieldDropTimer.init", [&] {
    pField = field;
    StartLen = startLen;
    pBefore = platform::New<TextClip>(*field);
    Period = 200;
    Mode = ModeMultiple;
  });
}

void EditFieldDropTimer::Stop() {
  Guarded("EditFieldDropTimer.Stop", [&] { Mode = ModeOff; });
}

void EditFieldDropTimer::Event_Action() {
  Reported("EditFieldDropTimer.Action", [&] {
    if (!platform::System::MouseDown()) Stop();
    // The text is compared, not only its length: a drop that replaces a selection of the
    // same length still changed the field.
    if (!pField || !pBefore || pField->Text() == pBefore->Text) return;
    pField->HandleTextDrop();
    pField->FieldModified("Drop Text", pBefore);
    pBefore = platform::New<TextClip>(*pField);
  });
}
