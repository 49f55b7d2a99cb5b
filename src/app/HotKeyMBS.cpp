#include "app/HotKeyMBS.h"

#include <memory>

#include "app/App.h"
#include "app/HotkeyCarbEvts.h"
#include "core/Guard.h"
#include "core/OSTypeText.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/GlobalHotKey.h"
#include "platform/KeyCodes.h"

namespace {

constexpr int32_t kCommandBit = 256, kShiftBit = 512, kOptionBit = 2048, kControlBit = 4096;
constexpr uint32_t kHotKeyID = 5;

uint32_t GrabModifiers(int32_t bits) {
  using K = platform::GlobalHotKey;
  uint32_t mods = 0;
  if (bits & kCommandBit) mods |= K::Command;
  if (bits & kShiftBit) mods |= K::Shift;
  if (bits & kOptionBit) mods |= K::Option;
  if (bits & kControlBit) mods |= K::Control;
  return mods;
}

}  // namespace

int32_t HotKeyMBS::ModifiersFromPrefs() {
  int32_t mods = kCommandBit;
  if (Prefs::BoolPrefs(PrefIndex::kHotKeyShiftBool)) mods += kShiftBit;
  if (Prefs::BoolPrefs(PrefIndex::kHotKeyOptionBool)) mods += kOptionBit;
  if (Prefs::BoolPrefs(PrefIndex::kHotKeyControlBool)) mods += kControlBit;
  return mods;
}

HotKeyMBS::HotKeyMBS(int32_t keyCode) {
  CarbonEvents = platform::New<HotkeyCarbEvts>();
  const int32_t mods = ModifiersFromPrefs();
  p = platform::New<platform::GlobalHotKey>();
  // A press that is already queued when this object goes finds no listener and is
  // dropped, rather than reaching a released one.
  std::weak_ptr<HotkeyCarbEvts> events = CarbonEvents.Shared();
  p->Pressed = [events](uint32_t signature, uint32_t id) {
    if (auto listener = events.lock()) listener->Event_HotKeyPressed(signature, id);
  };
  // A desktop that refuses the key says so once; one without desktop-wide shortcuts at
  // all stays quiet, as `tallowfen --launcher` is the way there.
  std::weak_ptr<platform::GlobalHotKey> key = p.Shared();
  p->Settled = [key](platform::GlobalHotKey::Answer answer) {
    using Answer = platform::GlobalHotKey::Answer;
    if (answer == Answer::Refused) TheApp()->HotKeyNotGranted();
    if (answer == Answer::Failed) TheApp()->HotKeyFailed();
    if (answer == Answer::ChooseInSettings) TheApp()->HotKeyToChooseInSettings();
    if (auto k = key.lock(); k && answer == Answer::OtherKey) TheApp()->HotKeyOnOtherKey(k->KeyInForce());
  };
  // A key lost when the desktop's portal came back is told as the desktop answered: a
  // refusal as one, anything else as the portal's failure. The user is told once.
  p->Lost = [](platform::GlobalHotKey::Answer answer) {
    if (answer == platform::GlobalHotKey::Answer::Refused) TheApp()->HotKeyNotGranted();
    else TheApp()->HotKeyFailed();
  };
  p->RemoveKey();
  const int evdev = platform::VirtualKeyToEvdev(keyCode);
  // A key code with no key on this keyboard cannot be grabbed: the registration fails
  // and KeyRef says so.
  if (evdev < 0) return;
  p->AddKey(static_cast<uint32_t>(evdev + platform::kX11KeycodeOffset), GrabModifiers(mods),
            OSTypeFromStringMBS("Ctlf"), kHotKeyID);
}

HotKeyMBS::~HotKeyMBS() = default;

bool HotKeyMBS::Pending() const { return !p.IsNil() && p->Pending(); }

std::string HotKeyMBS::KeyInForce() const { return p.IsNil() ? std::string() : p->KeyInForce(); }

int32_t HotKeyMBS::KeyRef() {
  return Guarded("HotKeyMBS.KeyRef", [&] { return p.IsNil() ? 0 : p->HotKeyRef(); });
}
