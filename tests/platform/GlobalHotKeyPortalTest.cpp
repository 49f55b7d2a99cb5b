// The hot key through the desktop portal, as on Wayland: the whole exchange against a
// stand-in portal on a private session bus. The test main's offscreen platform has no
// X connection, so registration goes to the portal as it would on Wayland.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <optional>

#include "platform/GlobalHotKey.h"
#include "platform/detail/PortalShortcuts.h"
#include "support/StandInPortal.h"

using platform::GlobalHotKey;
using testsupport::StandInPortal;
using testsupport::WaitUntil;

namespace {

constexpr uint32_t kBackslash = 51;  // X key codes (evdev + 8)
constexpr uint32_t kKeyA = 38;
constexpr uint32_t kF5 = 71;
constexpr uint32_t kKey1 = 10;
constexpr uint32_t kSignature = 0x43746c66;

struct Recorder {
  std::optional<GlobalHotKey::Answer> answer;
  int presses = 0;
  void Attach(GlobalHotKey& key) {
    key.Settled = [this](GlobalHotKey::Answer a) { answer = a; };
    key.Pressed = [this](uint32_t sig, uint32_t id) {
      EXPECT_EQ(sig, kSignature);
      EXPECT_EQ(id, 5u);
      ++presses;
    };
  }
};

// The layout the user types with, as the system reports a change of it.
void UseLayout(const char* layout) {
  setenv("XKB_DEFAULT_LAYOUT", layout, 1);
  QEvent change(QEvent::KeyboardLayoutChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

}  // namespace

TEST(PortalHotKey, TriggerNotation) {
  UseLayout("us");
  struct Row {
    uint32_t keycode, mods;
    const char* trigger;
  } rows[] = {
      // Shift and the backslash key type a bar: the desktops' grabbers match the bar.
      {kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+bar"},
      {kBackslash, GlobalHotKey::Command, "CTRL+backslash"},
      {kKeyA, GlobalHotKey::Command | GlobalHotKey::Option | GlobalHotKey::Control, "CTRL+ALT+LOGO+a"},
      {kKeyA, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+SHIFT+a"},
      {kKey1, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+exclam"},
      {kF5, GlobalHotKey::Command, "CTRL+F5"},
      {kF5, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+SHIFT+F5"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(platform::detail::PortalTrigger(r.keycode, r.mods).toStdString(), r.trigger);

  // The same physical keys on a German keyboard: named as that layout names them, so
  // that the desktop finds the key the program means.
  UseLayout("de");
  const Row german[] = {
      {kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+apostrophe"},  // the "#" key
      {kBackslash, GlobalHotKey::Command, "CTRL+numbersign"},
      {kKey1, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+exclam"},
      {44 + 8, GlobalHotKey::Command, "CTRL+y"},   // the key in Z's place
  };
  for (const auto& r : german)
    EXPECT_EQ(platform::detail::PortalTrigger(r.keycode, r.mods).toStdString(), r.trigger);
  UseLayout("us");
}

TEST(PortalHotKey, GrantedShortcutDeliversItsPresses) {
  StandInPortal portal;
  ASSERT_TRUE(portal.Start()) << "dbus-daemon would not start";
  GlobalHotKey key;
  Recorder rec;
  rec.Attach(key);
  EXPECT_FALSE(key.AddKey(kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, kSignature, 5));
  EXPECT_TRUE(key.Pending());
  EXPECT_EQ(key.HotKeyRef(), 0);
  ASSERT_TRUE(WaitUntil([&] { return rec.answer.has_value(); }));
  EXPECT_EQ(*rec.answer, GlobalHotKey::Answer::Granted);
  EXPECT_FALSE(key.Pending());
  EXPECT_NE(key.HotKeyRef(), 0);

  ASSERT_EQ(portal.binds.size(), 1u);
  EXPECT_EQ(portal.binds[0].id, "show-launcher");
  EXPECT_EQ(portal.binds[0].description, "Show the Tallowfen launcher");
  EXPECT_EQ(portal.binds[0].trigger, "CTRL+bar");

  // Another program's shortcut id is not ours; ours counts once per press.
  portal.Press(QStringLiteral("something-else"));
  portal.Press();
  ASSERT_TRUE(WaitUntil([&] { return rec.presses >= 1; }));
  portal.Press();
  ASSERT_TRUE(WaitUntil([&] { return rec.presses >= 2; }));
  EXPECT_EQ(rec.presses, 2);
}

TEST(PortalHotKey, RefusedShortcutLeavesNoKey) {
  StandInPortal portal;
  ASSERT_TRUE(portal.Start());
  portal.grant = false;
  GlobalHotKey key;
  Recorder rec;
  rec.Attach(key);
  key.AddKey(kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, kSignature, 5);
  ASSERT_TRUE(WaitUntil([&] { return rec.answer.has_value(); }));
  EXPECT_EQ(*rec.answer, GlobalHotKey::Answer::Refused);
  EXPECT_FALSE(key.Registered());
  EXPECT_EQ(key.HotKeyRef(), 0);
  portal.Press();
  portal.grant = true;  // a later bind of another key still works: the bus is alive
  GlobalHotKey other;
  Recorder rec2;
  rec2.Attach(other);
  other.AddKey(kKeyA, GlobalHotKey::Command, kSignature, 5);
  ASSERT_TRUE(WaitUntil([&] { return rec2.answer.has_value(); }));
  EXPECT_EQ(rec.presses, 0);
}

TEST(PortalHotKey, NoPortalOrNoBusIsUnavailable) {
  {
    StandInPortal bus;
    ASSERT_TRUE(bus.Start(/*offerPortal=*/false));
    GlobalHotKey key;
    Recorder rec;
    rec.Attach(key);
    key.AddKey(kBackslash, GlobalHotKey::Command, kSignature, 5);
    ASSERT_TRUE(WaitUntil([&] { return rec.answer.has_value(); }));
    EXPECT_EQ(*rec.answer, GlobalHotKey::Answer::Unavailable);
  }
  // The test environment has no session bus at all.
  GlobalHotKey key;
  Recorder rec;
  rec.Attach(key);
  key.AddKey(kBackslash, GlobalHotKey::Command, kSignature, 5);
  ASSERT_TRUE(WaitUntil([&] { return rec.answer.has_value(); }));
  EXPECT_EQ(*rec.answer, GlobalHotKey::Answer::Unavailable);
}

TEST(PortalHotKey, ANewKeyTakesOverTheSessionNameAndTheOldBindingLetsGo) {
  StandInPortal portal;
  ASSERT_TRUE(portal.Start());
  auto first = std::make_unique<GlobalHotKey>();
  Recorder rec1;
  rec1.Attach(*first);
  first->AddKey(kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, kSignature, 5);
  ASSERT_TRUE(WaitUntil([&] { return rec1.answer.has_value(); }));

  GlobalHotKey second;
  Recorder rec2;
  rec2.Attach(second);
  second.AddKey(kKeyA, GlobalHotKey::Command | GlobalHotKey::Option, kSignature, 5);
  ASSERT_TRUE(WaitUntil([&] { return rec2.answer.has_value(); }));
  // A key picked anew: the program's entry from before is looked at first, in a session
  // of its own, for the key the desktop keeps for it; that is not the key asked for, so
  // the new key is asked for under an id of its own.
  ASSERT_EQ(portal.binds.size(), 3u);
  EXPECT_EQ(portal.binds[1].id, portal.binds[0].id);
  EXPECT_EQ(portal.binds[1].trigger, "");
  EXPECT_EQ(portal.binds[2].trigger, "CTRL+ALT+a");
  EXPECT_NE(portal.binds[2].id, portal.binds[0].id);
  // One shortcut, one session name (a desktop keeps the user's key under it): each
  // session was closed before the next was made under the same name.
  EXPECT_EQ(portal.binds[0].session, portal.binds[2].session);
  EXPECT_EQ(portal.sessionsClosed, QStringList(2, portal.binds[0].session));

  // Going, the older one closes nothing more: the session is the new one's now.
  first.reset();
  portal.Press();
  ASSERT_TRUE(WaitUntil([&] { return rec2.presses == 1; }));
  EXPECT_EQ(rec1.presses, 0);
  EXPECT_EQ(portal.sessionsClosed.size(), 2);
}

TEST(PortalHotKey, PortalLeavingAndReturningBindsAgain) {
  StandInPortal portal;
  ASSERT_TRUE(portal.Start());
  GlobalHotKey key;
  Recorder rec;
  rec.Attach(key);
  key.AddKey(kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, kSignature, 5);
  ASSERT_TRUE(WaitUntil([&] { return rec.answer.has_value(); }));
  portal.Leave();
  portal.Return();
  ASSERT_TRUE(WaitUntil([&] { return portal.binds.size() == 2; }));
  EXPECT_EQ(portal.binds[1].trigger, "CTRL+bar");
  EXPECT_EQ(portal.sessionsCreated, 2);
  portal.Press();
  ASSERT_TRUE(WaitUntil([&] { return rec.presses == 1; }));
}
