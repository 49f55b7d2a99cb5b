// The setting arrays and their factory defaults.
#include <functional>
#include <utility>

#include "core/Guard.h"
#include "core/Prefs.h"
#include "platform/Screen.h"

namespace Prefs {

platform::Array<int32_t> ShortPrefs;
platform::Array<std::string> StringPrefs;
platform::Array<Flag> BoolPrefs;
platform::Array<double> DoublePrefs;
std::string LastBrowserFolderStr;
platform::Array<std::string> SearchTargets;

namespace {
std::function<void()>& FinderEntryMaker() {
  static std::function<void()> maker;
  return maker;
}
}  // namespace

void SetFinderEntryMaker(std::function<void()> maker) { FinderEntryMaker() = std::move(maker); }

void AddFinderToLaunchList() {
  Guarded("prefs.AddFinderToLaunchList", [] {
    if (FinderEntryMaker()) FinderEntryMaker()();
  });
}

void SizeArrays() {
  ShortPrefs.ResizeTo(kShortUbound);
  StringPrefs.ResizeTo(kStringUbound);
  BoolPrefs.ResizeTo(kBoolUbound);
  DoublePrefs.ResizeTo(kDoubleUbound);
}

void InitPrefs() {
  Guarded("Prefs.InitPrefs", [] {
    SizeArrays();
    InitShortPrefs();
    InitBoolPrefs();
    AddFinderToLaunchList();
  });
}

void InitShortPrefs() {
  Guarded("Prefs.InitShortPrefs", [] {
    ShortPrefs.ResizeTo(kShortUbound);
    StringPrefs.ResizeTo(kStringUbound);  // for the hot key's name
    // The launcher opens centred on the main screen the first time.
    const platform::Screen main(0);
    ShortPrefs(4) = (main.Width - 500) / 2;
    ShortPrefs(5) = (main.Height - 320) / 2;
    ShortPrefs(6) = 500;
    ShortPrefs(7) = 360;
    ShortPrefs(8) = 160;
    ShortPrefs(9) = 1;
    ShortPrefs(10) = 42;  // Command-Shift-backslash
    StringPrefs(10) = std::string(1, '\\');
    ShortPrefs(20) = 100;
    ShortPrefs(21) = 100;
  });
}

void InitBoolPrefs() {
  Guarded("Prefs.InitBoolPrefs", [] {
    BoolPrefs.ResizeTo(kBoolUbound);
    for (int32_t i : {1, 9, 10, 11, 12}) BoolPrefs(i) = true;
  });
}

}  // namespace Prefs
