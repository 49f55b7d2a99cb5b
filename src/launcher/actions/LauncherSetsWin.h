#pragma once
// The set editor "Launcher Sets": lists the items of one launcher set, adds files from a
// file panel or items dropped on the list (the only way to add folders), removes items,
// relinks an item to another file, and hands the rebuilt set to the launcher window when
// the user is done. Done, Escape, Ctrl+. and closing the window all commit the list.
//
// The stored set is never touched while the editor is open: the edits live in the list,
// the set is rebuilt from it at the end as a new object, and the launcher replaces the
// stored set with it in one step. An item whose file cannot be found now stays in the
// list (in red) and in the rebuilt set, with the reference it had, so it comes back once
// its file does. Two rows are the same item when their references name the same file
// (same device and inode, else the same path bytes).
#include <cstdint>
#include <string>

#include "core/Receiver.h"
#include "launcher/model/FolderArray.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/ListBox.h"
#include "platform/PushButton.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "widgets/ModalTypeWindow.h"

class LauncherSetsWin : public ModalTypeWindow, public Receiver {
 public:
  LauncherSetsWin();
  ~LauncherSetsWin() override;

  // Fills the editor with `set` (which it does not change), shows it modally and returns
  // once it has closed. `caller` "Add set" hands the result to the launcher's
  // HandleAddSet, "Edit set" to HandleEditSet.
  void init(const platform::Ref<FolderArray>& set, const platform::FolderItem& startFolder,
            const std::string& name, const std::string& caller);

  void HandleNotification(const platform::Ref<Notification>& n) override;
  // Rebuilds the set from the list and hands it on; then the window closes. When the
  // rebuild fails the window stays open and nothing was handed on.
  void CloseWindow();
  // The set as the list stands now, a new object with the edited set's ID and name.
  platform::Ref<FolderArray> RebuiltSet() const;

  // Where the next file panel opens; a package is replaced by its parent folder.
  void LastLauncher(const platform::FolderItem& item);
  platform::FolderItem LastLauncherFolder() const { return pLastLauncher; }

  // Adding: the files a panel chose, and one item (a panel's file or a drop). An item
  // already listed is not added again.
  void HandleAddFiles(const platform::Array<platform::FolderItem>& files);
  void HandleAddItem(const platform::FolderItem& item);
  // Relinking the row CurrentListItem to the first of `files`.
  void HandleFixFile(const platform::Array<platform::FolderItem>& files);
  void DeleteItem(int32_t row);
  // Whether a listed row names the same file as `record`.
  bool HasFile(const std::string& record) const;
  // Whether the row's item is missing.
  bool RowMissing(int32_t row) const;

  platform::PushButton* pb[3] = {};
  platform::StaticText* st = nullptr;
  platform::StaticText* StaticText1 = nullptr;
  platform::ListBox* lb = nullptr;

 protected:
  void Event_Open() override;
  bool Event_Close() override;
  bool Event_KeyDown(const std::string& key) override;

 private:
  void pb_Action(int32_t index);
  bool HandleKey(const std::string& key);
  void lb_Change();
  void AddItem();
  void ChangeEntry(int32_t row);
  void EndPanel();
  void AppendRow(const std::string& name, const std::string& record, const std::string& kind, bool missing);

  platform::Ref<FolderArray> Items;
  platform::FolderItem pLastLauncher;
  int32_t CurrentListItem = 0;
  std::string CallingMethod;
  bool committed_ = false;
  bool panelOpen_ = false;
  platform::Ref<platform::Timer> Focuser;
};

// The open set editor, or a new, hidden one.
class LauncherSetsWin* LauncherSetsWin();
