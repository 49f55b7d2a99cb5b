#pragma once
// The modal "Find Files" window: the user picks a folder to search (a drop onto the
// labels, Browse, Shortcuts, Recent, or the folder restored from the last time), sets name
// and date criteria, runs the search on a SearchTask worker, watches the hits arrive in
// batches, reads a hit's path and dates, and shows it in the browser or the file manager.
//
// The window opens compact (542 wide, not resizable) and grows to 732 wide, resizable in
// height only, at the first hit. Closing it while a search runs stops that search and
// disowns it, so nothing of it reaches the closed window.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Receiver.h"
#include "finder/CButton.h"
#include "finder/SearchOwner.h"
#include "finder/SearchParams.h"
#include "finder/SearchTask.h"
#include "platform/Array.h"
#include "platform/BevelButton.h"
#include "platform/CheckBox.h"
#include "platform/EditField.h"
#include "platform/FolderItem.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/ProgressWheel.h"
#include "platform/PushButton.h"
#include "platform/RectangleControl.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "widgets/ModalTypeWindow.h"

class FindFilesWin : public ModalTypeWindow, public Receiver, public SearchOwner {
 public:
  FindFilesWin();
  ~FindFilesWin() override;

  // Sizes of the two forms.
  static constexpr int32_t kCompactWidth = 542;
  static constexpr int32_t kExpandedWidth = 732;
  static constexpr int32_t kMinHeight = 335;
  static constexpr int32_t kMaxHeight = 32000;

  // Texts the window shows.
  static inline constexpr const char* kNoFolderMessage =
      "You need to select a folder or disk to search before proceeding.";
  static inline constexpr const char* kBadModDateMessage =
      "There was a problem interpreting the Modification Date you entered.";
  static inline constexpr const char* kBadCreateDateMessage =
      "There was a problem interpreting the Creation Date you entered.";
  static inline constexpr const char* kCannotShowMessage = "There is a problem showing this item.";
  // Shown for a date that cannot be read (a hit gone since, no birth times kept).
  static inline constexpr const char* kNotAvailable = "N/A";

  // The controls, by their names; pb[1] does not exist.
  std::array<platform::StaticText*, 5> st{};
  std::array<platform::PushButton*, 3> pb{};
  std::array<platform::CheckBox*, 3> cb{};
  platform::PopupMenu* fNamePM = nullptr;
  platform::PopupMenu* ModDatePM = nullptr;
  platform::PopupMenu* CreateDatePM = nullptr;
  std::array<platform::EditField*, 3> ef{};
  platform::ProgressWheel* arrows = nullptr;
  platform::RectangleControl* PathRect = nullptr;
  platform::CheckBox* ExcludeFoldersCB = nullptr;
  platform::ListBox* lb = nullptr;
  platform::RectangleControl* Rectangle1 = nullptr;
  platform::PushButton* BrowseBtn = nullptr;
  std::array<platform::PushButton*, 2> LocateBtn{};
  platform::CheckBox* IncludeBndlsCB = nullptr;
  std::array<CalendarIcon*, 2> CalIcon{};
  platform::BevelButton* SpecialsBB = nullptr;
  platform::BevelButton* RecentBB = nullptr;

  // The open panel's answer to Browse.
  void HandleNotification(const platform::Ref<Notification>& n) override;

  // SearchOwner: the running search's reports, on the GUI thread.
  uint64_t ActiveSearch() const override { return activeSearch_; }
  void AddItems(const std::vector<SearchHit>& hits) override;
  void ShowResults() override;
  void SearchFinished() override;
  void ShowMessage(const std::string& text) override;

  void Event_EnableMenuItems() override;

  // State, for the window's tests.
  const platform::FolderItem& GetStartFolder() const { return StartFolder; }
  bool IsSearching() const { return Searching; }
  bool IsSearchDone() const { return SearchDone; }
  bool IsExpanded() const { return expanded_; }

  // The handlers, by their names; public so that the menus, the tests and the controls'
  // bindings reach them alike.
  void pb_Action(int32_t index);
  void cb_Action(int32_t index);
  void EnableTimer_Action();
  void ExcludeFoldersCB_Action();
  void lb_DoubleClick();
  void lb_Change();
  // Show in Browser and Show in File Manager: on once the search is done and a hit is selected.
  void EnableLocateBtns();
  void LocateBtn_Action(int32_t index);
  void st_DropObject(const std::vector<std::string>& paths);
  void BrowseBtn_Action();
  bool SpecialsBB_MouseDown();
  bool RecentBB_MouseDown();
  void CalIcon_MouseUp(int32_t index);
  bool _FileClose_Action();

 protected:
  void Open() override;
  bool Event_Close() override;

  void FindFiles();
  void StopSearch();
  void Grow();
  void Shrink();
  virtual void ShowStartPath();
  void ShowSpecialFolder(const std::string& letter);
  // The date the calendar gives; the calendar window by default.
  virtual std::optional<platform::Date> AskCalendar();

  platform::Ref<SearchTask> search;
  std::optional<SearchParams> parm;
  platform::FolderItem StartFolder;
  bool SearchDone = false;
  bool Searching = false;

 private:
  class EnableTimer;

  void MakeControls();
  void HandleChooseFolder(const platform::Array<platform::FolderItem>& files);
  // The steps of opening and closing, each on its own so that one failing leaves the
  // others done.
  void RestorePlace();
  void RestoreCriteria();
  void RestoreStartFolder();
  void StoreSettings();
  // The text under the list for the hit in `row`.
  std::string HitText(int32_t row) const;
  void Disconnect();

  std::unique_ptr<EnableTimer> enableTimer_;
  uint64_t activeSearch_ = 0;
  bool expanded_ = false;
};

// The single finder window: the open one, or a new one.
class FindFilesWin* FindFilesWin();
