#pragma once
// A pop-up menu: a drop-down list of rows, each with a text and a tag. Change runs
// whenever the selected row changes, by the user or by the program, as the framework
// does. Row numbers start at 0; ListIndex is -1 when no row is selected.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "platform/Control.h"

class QComboBox;

namespace platform {

class PopupMenu : public Control {
 public:
  PopupMenu(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 120, int32_t height = 20);

  void AddRow(const std::string& text);
  void AddRow(const std::string& text, std::any tag);
  // Rows separated by carriage returns or line feeds, or given as a list.
  void AddRows(const std::vector<std::string>& texts);
  void InsertRow(int32_t row, const std::string& text);
  void RemoveRow(int32_t row);
  void DeleteAllRows();
  int32_t ListCount() const;

  // The text of a row; raises OutOfBoundsException for a row that does not exist.
  std::string List(int32_t row) const;
  std::any RowTag(int32_t row) const;
  void SetRowTag(int32_t row, std::any tag);

  int32_t ListIndex() const;
  // -1 clears the selection; any other row that does not exist raises OutOfBoundsException.
  void SetListIndex(int32_t row);
  // The selected row's text, empty when none is selected.
  std::string Text() const;

  std::function<void()> Change;
  virtual void Event_Change();

 private:
  QComboBox* Box() const;
  void CheckRow(int32_t row) const;
  std::vector<std::any> tags_;
};

}  // namespace platform
