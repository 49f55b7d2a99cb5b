#pragma once
// The open panel of the platform: a file dialog drawn by Qt itself rather than the
// desktop's native one, so that it can carry check boxes of ours under its file list and
// an accept button with our own text. It never blocks: Begin shows it and returns at
// once, the user may go on working in other windows, and Ended reports later how the
// user left it. Which items it lists is decided by Filter, asked for every entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FolderItem.h"

class QWidget;

namespace platform {

class Window;

class FileDialog {
 public:
  FileDialog();
  // A dialog still up goes away unanswered: Ended is not called.
  ~FileDialog();
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  // ---- Settings, made before Begin ----
  void SetAllowsMultipleSelection(bool multiple);
  // Folders, files or both may be chosen; files only by default.
  void SetCanChooseDirectories(bool folders);
  void SetCanChooseFiles(bool files);
  // The text shown above the file list.
  void SetMessage(const std::string& message);
  // The text of the accept button.
  void SetPrompt(const std::string& prompt);
  // Offers the New Folder button; off by default.
  void SetCanCreateDirectories(bool create);
  // Folders offered in the side bar, before the ones it always offers.
  void SetPlaces(const std::vector<FolderItem>& folders);
  // Lists items whose names start with "."; may be changed while the dialog is up.
  void SetShowsHiddenFiles(bool show);
  bool ShowsHiddenFiles() const;

  // Asked for every item the dialog lists, through Dispatch; false leaves the item out.
  // The folders on the way to the one shown are always kept, or it could not be shown.
  std::function<bool(const FolderItem& item)> Filter;
  // Asks Filter again for every listed item, after what it answers has changed.
  void ValidateVisibleColumns();

  // ---- Check boxes in the area under the file list ----
  // The area's size; it is made with the first check box (460 by 40 unless set).
  void SetAccessorySize(int32_t width, int32_t height);
  // Adds an unticked check box at a position inside the area; `clicked` runs, through
  // Dispatch, after each click by the user. Returns the box's number, from 0.
  int32_t AddCheckBox(int32_t left, int32_t top, int32_t width, int32_t height,
                      const std::string& title, std::function<void()> clicked);
  bool CheckBoxValue(int32_t box) const;
  // Ticks or unticks a box without running its `clicked`.
  void SetCheckBoxValue(int32_t box, bool ticked);

  // ---- Running ----
  // Shows the dialog in `folder` (the home folder when nil) with the item `name` in it
  // chosen beforehand, when given; returns at once. A dialog is begun only once.
  // `over` is the window asking: the dialog opens centred over it, in front of it and with
  // the keys. When that window is in a modal run, the dialog is modal too (it would
  // otherwise be shut out by the very window that asked for it), and the asker waits
  // until it ends.
  void Begin(const FolderItem& folder, const std::string& name = {}, const Window* over = nullptr);
  bool IsOpen() const;
  // Runs once, through Dispatch, when the user leaves the dialog: 1 confirmed, 0
  // cancelled. It may destroy this FileDialog.
  std::function<void(int32_t returnCode)> Ended;

  // The items confirmed, in the dialog's order; none after a Cancel or before the end.
  int32_t FilesCount() const;
  // Item `index` of them; nil for any index outside 0..FilesCount-1.
  FolderItem Files(int32_t index) const;

  // The dialog's widget (a QFileDialog), for looking at it and driving it in tests.
  QWidget* Widget() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
