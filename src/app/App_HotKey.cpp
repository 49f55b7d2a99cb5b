// The application's hot key and its system listeners.
#include "app/App.h"
#include "app/HotKeyMBS.h"
#include "app/HotkeyCarbEvts.h"
#include "core/Globals_Processes.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ScriptBridge.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Launcher.h"
#include "platform/GlobalHotKey.h"

namespace {
constexpr int32_t kLastAttempt = 4;
}  // namespace

void App::InitMyHotKey(int32_t attempt) {
  Guarded("App.InitMyHotKey", [&] {
    InitVolumeWatcher();
    const int32_t keyCode = Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort);
    if (keyCode < 0) return;
    // The new key is registered before the old object goes, so a key registered again
    // is never let go in between.
    auto fresh = platform::New<HotKeyMBS>(keyCode);
    HotKey = fresh;
    if (HotKey->KeyRef() != 0) return;
    // The desktop portal answers later, once the user has seen the request; asking again
    // now would only pile up requests.
    if (HotKey->Pending()) return;
    // Where the display system grants no desktop-wide keys (Wayland), asking again can't
    // help and an alert at every start would only nag; `tallowfen --launcher` stands in.
    if (!platform::GlobalHotKey::Available()) return;
    if (attempt >= kLastAttempt) {
      TLFAlertAskConfirmMethods::myAlert("The hotkey could not be registered with the desktop. Please try again.", false);
      return;
    }
    InitMyHotKey(attempt + 1);
  });
}

namespace {

// What the desktop answered about the hot key is told once per run: the same desktop
// answers the same way each time it is asked.
void TellOnce(bool& told, const char* text) {
  if (told) return;
  told = true;
  TLFAlertAskConfirmMethods::myAlert(text, false);
}

}  // namespace

void App::HotKeyNotGranted() {
  TellOnce(HotKeyRefusalShown,
           "The desktop did not grant Tallowfen its hot key, so Tallowfen goes on without one. "
           "To bring up the launcher, run \"tallowfen --launcher\", or bind that command to a key "
           "in the desktop's settings.");
}

void App::HotKeyFailed() {
  TellOnce(HotKeyRefusalShown,
           "The desktop's portal failed to bind Tallowfen's hot key, so the key does not work for now. "
           "Tallowfen asks for it again when the desktop's shortcut service comes back. Until then, run "
           "\"tallowfen --launcher\" to bring up the launcher.");
}

void App::HotKeyToChooseInSettings() {
  TellOnce(HotKeyRefusalShown,
           "The desktop leaves the choice of Tallowfen's hot key to you: set a key for \"Show the "
           "Tallowfen launcher\" in the desktop's keyboard shortcut settings. Until then, run "
           "\"tallowfen --launcher\" to bring up the launcher.");
}

void App::HotKeyOnOtherKey(const std::string& keyInForce) {
  if (HotKeyOtherKeyShown) return;
  HotKeyOtherKeyShown = true;
  TLFAlertAskConfirmMethods::myAlert(
      "The desktop binds Tallowfen's hot key to " + keyInForce +
          ", not to the key set in Tallowfen's preferences. To change it, set a key for \"Show the "
          "Tallowfen launcher\" in the desktop's keyboard shortcut settings.",
      false);
}

std::string App::HotKeyNote() {
  return Guarded("App.HotKeyNote", [&]() -> std::string {
    if (HotKey.IsNil() || HotKey->Pending()) return "";
    const std::string other = HotKey->KeyInForce();
    if (!other.empty())
      return "The desktop binds " + other + " instead. Change it in the desktop's keyboard shortcut settings.";
    if (HotKey->KeyRef() == 0) return "This key is not in force: the desktop gives Tallowfen no hot key.";
    return "";
  });
}

void App::HandleLauncherKeys() {
  Guarded("App.HandleLauncherKeys", [&] {
    // Called up again after a launch, the launcher stays: the hiding that the launch left
    // pending is not for a window the user has just asked for.
    EndHideAfterLaunch();
    ActivateTLF("Tallowfen");
    Globals::ShowProcess(true, "Ctlf");
    Launcher()->Show();
    Launcher()->Activate();
    Launcher()->HiliteProgramsList();
  });
}

void App::InitAppLaunchWatcher() {
  Globals::CarbonAppEvents = platform::New<CAEvents>();
  Globals::CarbonAppEvents->Listen();
}

void App::InitVolumeWatcher() {
  if (VolumeEvents) return;
  VolumeEvents = platform::New<HotkeyCarbEvts>();
  VolumeEvents->Listen();
}
