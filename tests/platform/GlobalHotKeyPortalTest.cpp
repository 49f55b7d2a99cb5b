// The hot key through the desktop portal, as on Wayland: the whole exchange against a
// stand-in portal on a private session bus. The test main's offscreen platform has no
// X connection, so registration goes to the portal as it would on Wayland.
#include <gtest/gtest.h>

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

}  // namespace

TEST(PortalHotKey, TriggerNotation) {
  struct Row {
    uint32_t keycode, mods;
    const char* trigger;
  } rows[] = {
      {kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, "CTRL+SHIFT+backslash"},
      {kKeyA, GlobalHotKey::Command | GlobalHotKey::Option | GlobalHotKey::Control, "CTRL+ALT+LOGO+a"},
      {kF5, GlobalHotKey::Command, "CTRL+F5"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(platform::detail::PortalTrigger(r.keycode, r.mods).toStdString(), r.trigger);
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
  EXPECT_EQ(portal.binds[0].trigger, "CTRL+SHIFT+backslash");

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

TEST(PortalHotKey, NewKeyBindsInANewSessionAndTheOldOneCloses) {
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
  ASSERT_EQ(portal.binds.size(), 2u);
  EXPECT_EQ(portal.binds[1].trigger, "CTRL+ALT+a");
  EXPECT_NE(portal.binds[0].session, portal.binds[1].session);

  const QString oldSession = portal.binds[0].session;
  first.reset();
  ASSERT_TRUE(WaitUntil([&] { return portal.sessionsClosed.contains(oldSession); }));
  portal.Press();  // the newest session's shortcut
  ASSERT_TRUE(WaitUntil([&] { return rec2.presses == 1; }));
  EXPECT_EQ(rec1.presses, 0);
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
  EXPECT_EQ(portal.binds[1].trigger, "CTRL+SHIFT+backslash");
  EXPECT_EQ(portal.sessionsCreated, 2);
  portal.Press();
  ASSERT_TRUE(WaitUntil([&] { return rec.presses == 1; }));
}
