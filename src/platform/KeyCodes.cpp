/*
 * Answers key lookups in both directions from one constant table, so the two code systems cannot
 * drift apart. Each lookup is a linear scan that returns the first match; the searches by virtual
 * key share FindVirtual. No state changes after compilation, so calls need no set order and may
 * come from several threads.
 */
#include "platform/KeyCodes.h"


namespace platform {
namespace {

// Each row fills exactly one of usCharacter and name and leaves the other an empty string, never
// null, since the accessors build a std::string from them. Both code columns must stay free of
// duplicates, because a scan would never reach the later row.
struct KeyEntry {
  int virtualKey;
  int evdev;
  const char* usCharacter;  // unshifted, "" for keys that type nothing printable
  const char* name;         // for keys without a printable character
};

// Positions of the US ANSI keyboard; JIS keys where Linux has the same key. Codes that
// name no key (52, 63 fn, 66, 68, 70, 77, 108, 110, 112, 127) are left out.
constexpr KeyEntry kKeys[] = {
    {0, 30, "a", ""},      {1, 31, "s", ""},      {2, 32, "d", ""},      {3, 33, "f", ""},
    {4, 35, "h", ""},      {5, 34, "g", ""},      {6, 44, "z", ""},      {7, 45, "x", ""},
    {8, 46, "c", ""},      {9, 47, "v", ""},      {10, 86, "<", ""},     {11, 48, "b", ""},
    {12, 16, "q", ""},     {13, 17, "w", ""},     {14, 18, "e", ""},     {15, 19, "r", ""},
    {16, 21, "y", ""},     {17, 20, "t", ""},     {18, 2, "1", ""},      {19, 3, "2", ""},
    {20, 4, "3", ""},      {21, 5, "4", ""},      {22, 7, "6", ""},      {23, 6, "5", ""},
    {24, 13, "=", ""},     {25, 10, "9", ""},     {26, 8, "7", ""},      {27, 12, "-", ""},
    {28, 9, "8", ""},      {29, 11, "0", ""},     {30, 27, "]", ""},     {31, 24, "o", ""},
    {32, 22, "u", ""},     {33, 26, "[", ""},     {34, 23, "i", ""},     {35, 25, "p", ""},
    {36, 28, "", "Return"}, {37, 38, "l", ""},    {38, 36, "j", ""},     {39, 40, "'", ""},
    {40, 37, "k", ""},     {41, 39, ";", ""},     {42, 43, "\\", ""},    {43, 51, ",", ""},
    {44, 53, "/", ""},     {45, 49, "n", ""},     {46, 50, "m", ""},     {47, 52, ".", ""},
    {48, 15, "", "Tab"},   {49, 57, "", "Space"}, {50, 41, "`", ""},     {51, 14, "", "Backspace"},
    {53, 1, "", "Esc"},    {54, 97, "", "Right Ctrl"}, {55, 29, "", "Ctrl"}, {56, 42, "", "Shift"},
    {57, 58, "", "Caps Lock"}, {58, 56, "", "Alt"}, {59, 125, "", "Super"},
    {60, 54, "", "Right Shift"}, {61, 100, "", "Right Alt"}, {62, 126, "", "Right Super"},
    {64, 187, "", "F17"},  {65, 83, ".", ""},     {67, 55, "*", ""},     {69, 78, "+", ""},
    {71, 69, "", "Clear"}, {72, 115, "", "Volume Up"}, {73, 114, "", "Volume Down"},
    {74, 113, "", "Mute"}, {75, 98, "/", ""},     {76, 96, "", "Enter"}, {78, 74, "-", ""},
    {79, 188, "", "F18"},  {80, 189, "", "F19"},  {81, 117, "=", ""},    {82, 82, "0", ""},
    {83, 79, "1", ""},     {84, 80, "2", ""},     {85, 81, "3", ""},     {86, 75, "4", ""},
    {87, 76, "5", ""},     {88, 77, "6", ""},     {89, 71, "7", ""},     {90, 190, "", "F20"},
    {91, 72, "8", ""},     {92, 73, "9", ""},     {93, 124, "", "Yen"},  {94, 89, "", "Ro"},
    {95, 95, ",", ""},     {96, 63, "", "F5"},    {97, 64, "", "F6"},    {98, 65, "", "F7"},
    {99, 61, "", "F3"},    {100, 66, "", "F8"},   {101, 67, "", "F9"},   {102, 123, "", "Eisu"},
    {103, 87, "", "F11"},  {104, 122, "", "Kana"}, {105, 183, "", "F13"}, {106, 186, "", "F16"},
    {107, 184, "", "F14"}, {109, 68, "", "F10"},  {111, 88, "", "F12"},  {113, 185, "", "F15"},
    {114, 110, "", "Insert"}, {115, 102, "", "Home"}, {116, 104, "", "Page Up"},
    {117, 111, "", "Delete"}, {118, 62, "", "F4"}, {119, 107, "", "End"}, {120, 60, "", "F2"},
    {121, 109, "", "Page Down"}, {122, 59, "", "F1"}, {123, 105, "", "Left"},
    {124, 106, "", "Right"}, {125, 108, "", "Down"}, {126, 103, "", "Up"},
};

// The pointer refers to the static table, so it stays valid and nobody frees it. Negative, too
// large and unlisted codes all give nullptr.
const KeyEntry* FindVirtual(int virtualKeyCode) {
  for (const auto& k : kKeys)
    if (k.virtualKey == virtualKeyCode) return &k;
  return nullptr;
}

}  // namespace

// Virtual key 36 gives 28, the Return key, which X11 numbers 36 after adding kX11KeycodeOffset.
// Failure is -1 because 0 is a real virtual key, the "a" key; callers must not test these codes
// for zero.
int VirtualKeyToEvdev(int virtualKeyCode) {
  const KeyEntry* k = FindVirtual(virtualKeyCode);
  return k ? k->evdev : -1;
}

// Takes the evdev code without the X11 offset: an X11 code of 38 must first become 30, which then
// gives virtual key 0.
int EvdevToVirtualKey(int evdevCode) {
  for (const auto& k : kKeys)
    if (k.evdev == evdevCode) return k.virtualKey;
  return -1;
}

// The order comes from the table itself, with no sort here, so a new row must go in at its numeric
// place.
std::vector<int> MappedVirtualKeys() {
  std::vector<int> codes;
  for (const auto& k : kKeys) codes.push_back(k.virtualKey);
  return codes;
}

std::string VirtualKeyName(int virtualKeyCode) {
  const KeyEntry* k = FindVirtual(virtualKeyCode);
  return k ? k->name : "";
}

// Characters are not unique: 18 on the main row and 83 on the keypad both give "1", so a character
// cannot be turned back into one key. Space counts as a named key and gives an empty text here.
std::string VirtualKeyUsCharacter(int virtualKeyCode) {
  const KeyEntry* k = FindVirtual(virtualKeyCode);
  return k ? k->usCharacter : "";
}

}  // namespace platform
