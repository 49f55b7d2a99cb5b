#pragma once
// A key combination grabbed for the whole desktop, so that its press reaches us
// whichever application is in front. On X11 it is a passive key grab on the root window
// for every lock-key variant (Caps Lock, Num Lock). On Wayland, or where no grab is
// possible, the desktop portal's GlobalShortcuts interface is asked instead: the user
// confirms the shortcut once, so that registration is pending until the desktop answers
// and Settled reports the answer. Where neither exists registration fails.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

namespace detail {
class PortalBinding;
}

class GlobalHotKey {
 public:
  // Modifier bits, named after the old keyboard: Command is Ctrl, Option is Alt,
  // Control is the Super key.
  enum Modifier : uint32_t { Command = 1, Shift = 2, Option = 4, Control = 8 };

  GlobalHotKey() = default;
  ~GlobalHotKey();
  GlobalHotKey(const GlobalHotKey&) = delete;
  GlobalHotKey& operator=(const GlobalHotKey&) = delete;

  // Grabs X key code `keycode` (evdev code + 8) with `modifiers`; releases what this
  // object held before. `signature` and `id` come back with every press. Returns
  // whether the grab succeeded; it fails when another client holds the combination.
  // Where the portal is asked instead it returns false and Pending() is true until the
  // desktop answers.
  bool AddKey(uint32_t keycode, uint32_t modifiers, uint32_t signature, uint32_t id);
  // Releases this object's grab. A combination grabbed by several objects stays
  // grabbed until the last of them lets go.
  void RemoveKey();

  bool Registered() const { return registered_; }
  // A registration asked of the desktop portal that has had no answer yet.
  bool Pending() const { return pending_; }

  // How the desktop answered a pending registration.
  enum class Answer { Granted, Refused, Unavailable, ChooseInSettings, OtherKey, Failed };
  // Runs on the GUI thread, once, when a pending registration is answered: Granted (the
  // key now works), Refused (the user or the desktop said no), Failed (the portal could
  // not do it, its backend gone, say; it is asked again when that is back), Unavailable (no portal
  // that offers desktop-wide shortcuts), ChooseInSettings (the desktop took the request
  // and leaves the key to the user in its shortcut settings; Registered() turns true
  // once the user has chosen one, and the presses then arrive) or OtherKey (registered,
  // but on the key the desktop keeps for it, which KeyInForce names).
  std::function<void(Answer)> Settled;
  // Runs on the GUI thread when a key the portal had bound is lost: the portal or its
  // backend came back and would not (Refused) or could not (Failed) bind it again.
  std::function<void(Answer)> Lost;
  // The desktop's own words for the key that works in place of the one asked for
  // ("Ctrl+Alt+J"); empty when the key asked for is the one that works, or none does.
  std::string KeyInForce() const;
  // A non-zero number identifying a successful registration; 0 when there is none.
  int32_t HotKeyRef() const { return registered_ ? ref_ : 0; }

  // Runs on the GUI thread for every press, with the registration's signature and id.
  std::function<void(uint32_t signature, uint32_t id)> Pressed;

  // Whether this display system lets a program grab keys for the whole desktop.
  static bool Available();

 private:
  friend class HotKeyFilter;
  void AskPortal(uint32_t keycode, uint32_t modifiers);
  void PortalAnswered(Answer answer);
  void ReleasePortal();

  bool registered_ = false;
  bool pending_ = false;
  detail::PortalBinding* portal_ = nullptr;
  // Lets answers queued for later find out whether this object is still there.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int32_t ref_ = 0;
  uint32_t keycode_ = 0;
  uint16_t xmods_ = 0;
  uint32_t signature_ = 0;
  uint32_t id_ = 0;
};

}  // namespace platform
