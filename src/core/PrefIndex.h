#pragma once
// The names of the settings indices. Every setting lives in one of the four arrays of
// Prefs.h, addressed by index alone; these names say which index holds what, so that no
// reader or writer spells a bare number. Each group belongs to one array: the suffix
// (Short, Bool, String, Double) names it too, so an index used with the wrong array reads
// wrong at the call. The factory defaults, which a missing settings file gets, follow
// the indices.
//
// A window or subsystem that adds settings adds its names here, in a block of its own.

namespace PrefIndex {

// ---- ShortPrefs (32-bit integers, 0 to 100) ----
inline constexpr int kBrowserLeftShort = 0;      // browser window's left edge; 0: none saved
inline constexpr int kBrowserTopShort = 1;       // browser window's top edge; 0: none saved
inline constexpr int kBrowserWidthShort = 2;     // browser window's width
inline constexpr int kBrowserHeightShort = 3;    // browser window's height
inline constexpr int kLauncherLeftShort = 4;     // launcher window's left edge
inline constexpr int kLauncherTopShort = 5;      // launcher window's top edge
inline constexpr int kLauncherWidthShort = 6;    // launcher window's width
inline constexpr int kLauncherHeightShort = 7;   // launcher window's height
inline constexpr int kLauncherSplitShort = 8;    // width of the launcher's applications list
inline constexpr int kDefaultWindowsShort = 9;   // windows shown when none were remembered
inline constexpr int kHotKeyCodeShort = 10;      // launcher hot key's key code; < 0: no hot key
inline constexpr int kBrowserIconsShort = 19;    // browser file icons: 0 generic, 1 own icons
inline constexpr int kPrefsWinLeftShort = 20;    // preferences window's left edge
inline constexpr int kPrefsWinTopShort = 21;     // preferences window's top edge
inline constexpr int kFinderNameRowShort = 22;   // finder: chosen row of the name pop-up
inline constexpr int kFinderModDateRowShort = 23;     // finder: row of the modification-date pop-up
inline constexpr int kFinderCreateDateRowShort = 24;  // finder: row of the creation-date pop-up
inline constexpr int kFinderLocateShort = 25;    // finder: show found items in 0 the browser, 1 the desktop
inline constexpr int kFinderLeftShort = 26;      // finder window's left edge
inline constexpr int kFinderTopShort = 27;       // finder window's top edge
inline constexpr int kFinderHeightShort = 28;    // finder window's height
inline constexpr int kUpdateFrequencyShort = 36;   // update check: 0 at launch, 1 daily, 2 weekly, 3 never
inline constexpr int kPrefPanesLoadedShort = 37;   // panes the launcher's automatic load added; 0: not yet

// Values of kDefaultWindowsShort.
inline constexpr int kDefaultWindowsBrowser = 0;
inline constexpr int kDefaultWindowsLauncher = 1;
inline constexpr int kDefaultWindowsBoth = 3;

// Values of kUpdateFrequencyShort (the preferences window's pop-up rows).
inline constexpr int kUpdateAtLaunch = 0;
inline constexpr int kUpdateDaily = 1;
inline constexpr int kUpdateWeekly = 2;
inline constexpr int kUpdateNever = 3;

// ---- BoolPrefs (flags, 0 to 100) ----
inline constexpr int kHotKeyShiftBool = 1;       // the hot key also needs Shift (Ctrl always is part of it)
inline constexpr int kHotKeyOptionBool = 2;      // the hot key also needs Option (Alt)
inline constexpr int kHotKeyControlBool = 3;     // the hot key also needs Control (the Super key)
inline constexpr int kShowInvisibleBool = 5;     // the browser lists invisible items
inline constexpr int kShowUnixBool = 6;          // the browser lists UNIX items
inline constexpr int kColumnInvisibleBool = 8;   // browser column "I" shown
inline constexpr int kColumnTypeCreatorBool = 9;  // browser column "Type/Creator" shown
inline constexpr int kColumnSizeBool = 10;       // browser column "Size" shown
inline constexpr int kColumnModifiedBool = 11;   // browser column "Modified" shown
inline constexpr int kUnusedOnBool = 12;         // no meaning; only the defaults set it
inline constexpr int kFinderNameBool = 16;       // finder criterion "Name" on
inline constexpr int kFinderModDateBool = 17;    // finder criterion "Modification date" on
inline constexpr int kFinderCreateDateBool = 18;  // finder criterion "Creation date" on
inline constexpr int kExportModifiedBool = 19;   // export window's "Modified" column
inline constexpr int kExportNestedBool = 20;     // export window's "Export nested files and folders"
inline constexpr int kExportPathBool = 21;       // export window's "Path" column
inline constexpr int kFinderBundlesBool = 22;    // finder "Include bundle contents"
inline constexpr int kFinderNoFoldersBool = 24;  // finder "Exclude folders"
inline constexpr int kExportTypeCreatorBool = 25;  // export window's "Type/Creator" column
inline constexpr int kExportSizeBool = 26;         // export window's "Size" column
inline constexpr int kSharedIndicesMovedBool = 27;  // the two export columns and the e-mail address
                                                    // have been carried over from their old indices
// Where the two export columns were kept before they had indices of their own (shared
// with the finder's date criteria); read once, when an old file is carried over.
inline constexpr int kOldExportTypeCreatorBool = kFinderModDateBool;
inline constexpr int kOldExportSizeBool = kFinderCreateDateBool;

// ---- StringPrefs (texts, 0 to 25) ----
inline constexpr int kFinderStartFolderString = 0;  // finder start folder, Base64 of its saved reference
inline constexpr int kFinderNameString = 1;         // finder name criterion text
inline constexpr int kFinderModDateString = 2;      // finder modification-date criterion text
inline constexpr int kFinderCreateDateString = 3;   // finder creation-date criterion text
inline constexpr int kBugReportEmailString = 4;     // bug report's reply e-mail address
inline constexpr int kHotKeyNameString = 10;        // the hot key's name as the preferences show it
inline constexpr int kLastBrowserFolderString = 25;  // carries Prefs::LastBrowserFolderStr in the file
// Where the e-mail address was kept before it had an index of its own (shared with the
// finder's date text); read once, when an old file is carried over.
inline constexpr int kOldBugReportEmailString = kFinderModDateString;

// ---- DoublePrefs (real numbers, 0 to 20) ----
inline constexpr int kLastVersionCheckDouble = 2;  // time of the last version request, Date seconds

// ---- Find Files window: values of kFinderLocateShort (its two locate buttons) ----
inline constexpr int kFinderLocateBrowser = 0;      // "Show in Browser"
inline constexpr int kFinderLocateFileManager = 1;  // "Show in File Manager"

// ---- Factory defaults (a missing settings file) ----
inline constexpr int kDefaultLauncherWidth = 500;
inline constexpr int kDefaultLauncherHeight = 360;
// The launcher's first place is centred on the main screen as if it were this high.
inline constexpr int kDefaultLauncherCentringHeight = 320;
inline constexpr int kDefaultLauncherSplit = 160;
inline constexpr int kDefaultDefaultWindows = kDefaultWindowsLauncher;
inline constexpr int kDefaultHotKeyCode = 42;  // backslash: Ctrl-Shift-backslash with the default flags
inline constexpr char kDefaultHotKeyName[] = "\\";
inline constexpr int kDefaultPrefsWinLeft = 100;
inline constexpr int kDefaultPrefsWinTop = 100;
// The flags that start on; every other flag starts off.
inline constexpr int kDefaultOnBools[] = {kHotKeyShiftBool, kColumnTypeCreatorBool, kColumnSizeBool,
                                          kColumnModifiedBool, kUnusedOnBool};

}  // namespace PrefIndex
