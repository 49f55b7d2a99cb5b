// The virtual key code table, key characters on a layout, key names, and keys held.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <set>

#include "platform/KeyCodes.h"
#include "platform/Keyboard.h"

using platform::Keyboard;

namespace {

TEST(KeyCodes, TableRoundTripsAndKeepsTheClassicPositions) {
  std::set<int> evdevSeen;
  for (int code : platform::MappedVirtualKeys()) {
    ASSERT_GE(code, 0);
    ASSERT_LE(code, 127);
    const int evdev = platform::VirtualKeyToEvdev(code);
    ASSERT_GT(evdev, 0) << code;
    EXPECT_LE(evdev + platform::kX11KeycodeOffset, 255) << code;  // X key codes are 8 bits
    EXPECT_TRUE(evdevSeen.insert(evdev).second) << "two codes share evdev " << evdev;
    EXPECT_EQ(platform::EvdevToVirtualKey(evdev), code);
  }
  struct Position {
    int virtualKey, evdev;
  };
  // A, S, D, Z, Q, 1, 5, 6, =, Return, Backslash, N, Tab, Space, Backspace, Esc, Command,
  // keypad 1, F1, F5, left, right, down, up.
  const Position positions[] = {{0, 30},  {1, 31},  {2, 32},   {6, 44},   {12, 16},  {18, 2},
                                {23, 6},  {22, 7},  {24, 13},  {36, 28},  {42, 43},  {45, 49},
                                {48, 15}, {49, 57}, {51, 14},  {53, 1},   {55, 29},  {83, 79},
                                {122, 59}, {96, 63}, {123, 105}, {124, 106}, {125, 108},
                                {126, 103}};
  for (const Position& p : positions)
    EXPECT_EQ(platform::VirtualKeyToEvdev(p.virtualKey), p.evdev) << p.virtualKey;
  for (int unmapped : {-1, 52, 127, 128, 300}) EXPECT_EQ(platform::VirtualKeyToEvdev(unmapped), -1);
  EXPECT_EQ(platform::EvdevToVirtualKey(0), -1);
}

void UseLayout(const char* layout) {
  setenv("XKB_DEFAULT_LAYOUT", layout, 1);
  // The program drops its keymap when the system reports a layout change.
  QEvent change(QEvent::KeyboardLayoutChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

TEST(Keyboard, KeyCharacterFollowsTheLayout) {
  UseLayout("us");
  struct Case {
    int code;
    const char* character;
  };
  const Case us[] = {{0, "a"},  {45, "n"},   {34, "i"},   {32, "u"},   {42, "\\"}, {18, "1"},
                     {36, "\r"}, {48, "\t"}, {53, "\x1b"}, {49, " "}, {83, "1"},  {56, ""},
                     {52, ""}};
  for (const Case& c : us) EXPECT_EQ(Keyboard::KeyCharacter(c.code), c.character) << c.code;

  UseLayout("de");
  EXPECT_EQ(Keyboard::KeyCharacter(6), "y");   // the key in Z's place
  EXPECT_EQ(Keyboard::KeyCharacter(16), "z");  // and in Y's
  EXPECT_EQ(Keyboard::KeyCharacter(0), "a");
}

TEST(Keyboard, DisplayNames) {
  UseLayout("us");
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{0, "A"},       {42, "\\"},  {18, "1"},  {49, "Space"}, {36, "Return"},
                        {51, "Backspace"}, {122, "F1"}, {111, "F12"}, {126, "Up"}, {83, "1"},
                        {76, "Enter"}};
  for (const Case& c : cases) EXPECT_EQ(Keyboard::KeyDisplayName(c.code), c.name) << c.code;
}

TEST(Keyboard, KeysPressedInTheProgramCountAsHeldUntilReleased) {
  QWidget w;
  w.show();
  Keyboard::ForgetHeldKeys();
  EXPECT_FALSE(Keyboard::AsyncKeyDown(45));
  QTest::keyPress(&w, Qt::Key_N);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(45));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(0));
  QTest::keyRelease(&w, Qt::Key_N);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(45));

  // A shifted symbol is the key of its unshifted character; keypad digits are their own.
  QTest::keyPress(&w, Qt::Key_Bar, Qt::ShiftModifier);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(42));
  EXPECT_TRUE(Keyboard::AsyncKeyDown(56));  // Shift itself
  EXPECT_TRUE(Keyboard::AsyncShiftKey());
  EXPECT_FALSE(Keyboard::AsyncCommandKey());
  QTest::keyRelease(&w, Qt::Key_Bar, Qt::ShiftModifier);
  QTest::keyPress(&w, Qt::Key_1, Qt::KeypadModifier);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(83));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(18));
  QTest::keyRelease(&w, Qt::Key_1, Qt::KeypadModifier);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(83));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(56));
}

}  // namespace
