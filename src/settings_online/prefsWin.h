#pragma once
// The preferences window: which windows open when none are remembered, how often to
// check for updates (General); the launcher's hot key (Launcher); the browser's columns,
// view filters and file icons (Browser). Every control stores its setting the moment it
// changes; closing stores the window's position, brings an open browser up to date and
// registers the hot key anew.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/EditField.h"
#include "platform/FolderItem.h"
#include "platform/KeyCapture.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"
#include "platform/TabPanel.h"
#include "widgets/WinCheckWin.h"

class UpdateCheckPopupMenu;

class prefsWin : public WinCheckWin {
 public:
  prefsWin();
  ~prefsWin() override;

  // Brings tab `tab` to the front (0 General, 1 Launcher, 2 Browser), which fills it.
  void init(int32_t tab);
  // The name the key field shows for a virtual key code: "" with a beep from 95 on,
  // "KP " before the keypad's keys (65-94).
  static std::string KeyName(int32_t code);
  // The key's name as the current layout labels it ("KP " before the keypad's keys), or
  // empty for the codes the field does not take; silent, unlike KeyName.
  static std::string KeyLabel(int32_t code);

  // What closing does to the browser: nothing, the Computer view, or the same folder again.
  enum class BrowserRefresh { None, ShowComputer, ShowFolder };
  struct RefreshFacts {
    bool browserOpen = false;
    int32_t iconNow = 0, iconThen = 0;     // short setting 19 now and at opening
    bool invisNow = false, invisThen = false;  // bool setting 5
    bool unixNow = false, unixThen = false;    // bool setting 6
    bool hasFolder = false;      // the browser lists a folder (not the Computer view)
    bool folderVisible = true;   // ... and that folder is not invisible
    bool columnTurnedOn = false;  // one of bool settings 8-11 is on now and was off at opening
  };
  static BrowserRefresh RefreshDecision(const RefreshFacts& facts);
  // The column signature of bool settings 8-11: a different number for each combination.
  static int32_t ColumnSignature();


  platform::TabPanel* tp;
  platform::CheckBox* browserCB[2];
  platform::Canvas* Canvas1;
  platform::RadioButton* genRB[4] = {};  // members 0, 1 and 3
  platform::CheckBox* LaunchKeyCB[4] = {};  // members 1, 2 and 3
  platform::CheckBox* columnsCB[4];
  platform::EditField* ef;
  UpdateCheckPopupMenu* AutoUpdateCheckPM;
  platform::RadioButton* FileIconRB[2];
  platform::StaticText* st[7];
  // Under the hot key: the key the desktop binds instead of the one set here, or that
  // the one set here is not in force. Empty while the key set here works.
  platform::StaticText* KeyNote;

  void tp_Change();
  void browserCB_Action(int32_t index);
  void genRB_Action(int32_t index);
  void LaunchKeyCB_Action(int32_t index);
  void columnsCB_Action(int32_t index);
  void FileIconRB_Action(int32_t index);
  // A key typed into the hot-key field; true when consumed.
  bool ef_KeyDown(const platform::KeyCapture::Key& key);

  void Event_EnableMenuItems() override;
  bool _FileClose_Action();

 protected:
  // Runs as the window opens, before it is put back onto the screens: a stored place may
  // be off them.
  void Open() override;
  bool Event_Close() override;

 private:
  void InitGen();
  void SetLauncherHotKeyControls();
  // A key changed here is asked for when the window closes: what the note said of the
  // old one no longer holds.
  void HotKeyChanged();
  void InitBrowser();
  void AddMenuHandlers();

  bool ignore = false;
  int32_t ColumnValues = 0;
  bool ColumnsThen[4] = {};
  int32_t BrowserIconVal = 0;
  bool ShowInvis = false;
  bool ShowUnixFiles = false;
  std::unique_ptr<platform::KeyCapture> efCapture;
};

// The preferences window that is open, or a new one, which shows itself.
class prefsWin* prefsWin();
