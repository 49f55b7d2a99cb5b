// The setting arrays and their factory defaults.
#include <functional>
#include <string>
#include <utility>

#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/Screen.h"

namespace Prefs {

// These arrays get their bounds from SizeArrays or from the Init methods, so one of those has to
// run before an element is used.
platform::Array<int32_t> ShortPrefs;
platform::Array<std::string> StringPrefs;
platform::Array<Flag> BoolPrefs;
platform::Array<double> DoublePrefs;
std::string LastBrowserFolderStr;
platform::Array<std::string> SearchTargets;

namespace {
// The setter and the reader share one function object through this reference. As a local static it
// is constructed on the first call, whichever of the two comes first.
std::function<void()>& FinderEntryMaker() {
  static std::function<void()> maker;
  return maker;
}
}  // namespace

void SetFinderEntryMaker(std::function<void()> maker) { FinderEntryMaker() = std::move(maker); }

void AddFinderToLaunchList() {
  Guarded("prefs.AddFinderToLaunchList", [] {
    // Calling an empty std::function throws, so without a maker this does nothing.
    if (FinderEntryMaker()) FinderEntryMaker()();
  });
}

void SizeArrays() {
  ShortPrefs.ResizeTo(kShortUbound);
  StringPrefs.ResizeTo(kStringUbound);
  BoolPrefs.ResizeTo(kBoolUbound);
  DoublePrefs.ResizeTo(kDoubleUbound);
}

// Sizing comes first because the defaults are written by index. The finder entry is made last,
// when the default numbers and flags are already in place.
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
    using namespace PrefIndex;
    // Half of the space left over goes on the left: a screen 1440 wide and a launcher 400 wide
    // would give (1440 - 400) / 2 = 520. The top uses a separate centring height, not the default
    // height stored below.
    ShortPrefs(kLauncherLeftShort) = (main.Width - kDefaultLauncherWidth) / 2;
    ShortPrefs(kLauncherTopShort) = (main.Height - kDefaultLauncherCentringHeight) / 2;
    ShortPrefs(kLauncherWidthShort) = kDefaultLauncherWidth;
    ShortPrefs(kLauncherHeightShort) = kDefaultLauncherHeight;
    ShortPrefs(kLauncherSplitShort) = kDefaultLauncherSplit;
    ShortPrefs(kDefaultWindowsShort) = kDefaultDefaultWindows;
    ShortPrefs(kHotKeyCodeShort) = kDefaultHotKeyCode;
    // Swapped in rather than assigned: g++ 12 misreads the one-letter copy (-Wrestrict).
    std::string hotKeyName(kDefaultHotKeyName);
    StringPrefs(kHotKeyNameString).swap(hotKeyName);
    ShortPrefs(kPrefsWinLeftShort) = kDefaultPrefsWinLeft;
    ShortPrefs(kPrefsWinTopShort) = kDefaultPrefsWinTop;
  });
}

void InitBoolPrefs() {
  Guarded("Prefs.InitBoolPrefs", [] {
    BoolPrefs.ResizeTo(kBoolUbound);
    // Writes only the listed flags; the others are not touched here.
    for (int i : PrefIndex::kDefaultOnBools) BoolPrefs(i) = true;
  });
}

}  // namespace Prefs
