#include "settings_online/NMClass.h"

#include "platform/System.h"

NMClass::NMClass(int32_t /*iconId*/, const std::string& text) : text_(text) {
  try {
    Install();
  } catch (...) {
    // Asking for attention is a courtesy; it never stops the offer.
    platform::Beep();
  }
}

NMClass::~NMClass() { Remove(); }

void NMClass::Install() { notice_.Show("Tallowfen", text_); }

void NMClass::Remove() { notice_.Withdraw(); }
