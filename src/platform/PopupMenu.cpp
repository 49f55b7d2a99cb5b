/*
 * Wraps a Qt combo box as a menu whose rows carry tags. The texts live in the box and the tags in
 * a vector beside it, so whatever adds or removes a row must change both at the same index. A
 * change of selection travels from the box's signal through Dispatch to Event_Change, which raises
 * Change.
 */
#include "platform/PopupMenu.h"

#include <QComboBox>

#include "platform/Exceptions.h"

#include "platform/Dispatch.h"

namespace platform {

PopupMenu::PopupMenu(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : Control(window, new QComboBox) {
  Box()->setEditable(false);
  // Choosing a row with the mouse leaves the keyboard focus where it was; Tab still
  // reaches the menu, and the arrow keys then step through its rows.
  Box()->setFocusPolicy(Qt::TabFocus);
  QObject::connect(Box(), &QComboBox::currentIndexChanged, Box(), [this] { Dispatch([this] { Event_Change(); }); });
  SetBounds(left, top, width, height);
}

QComboBox* PopupMenu::Box() const { return static_cast<QComboBox*>(Widget()); }

// Without a box ListCount() is 0 and each row fails, so callers may use Box() unchecked
// afterwards.
void PopupMenu::CheckRow(int32_t row) const {
  if (row < 0 || row >= ListCount()) {
    throw OutOfBoundsException("pop-up menu row " + std::to_string(row) + " of " + std::to_string(ListCount()));
  }
}

void PopupMenu::AddRow(const std::string& text) { AddRow(text, std::any()); }

void PopupMenu::AddRow(const std::string& text, std::any tag) {
  if (!Box()) return;
  tags_.push_back(std::move(tag));
  // A new row of an empty menu is not selected until the program or user picks it.
  const bool wasEmpty = Box()->count() == 0;
  // Qt selects the first row added to an empty box. The blocker keeps that and the reset to -1
  // from raising Change; given a null pointer, it blocks nothing.
  const QSignalBlocker block(wasEmpty ? Box() : nullptr);
  Box()->addItem(QString::fromStdString(text));
  if (wasEmpty) Box()->setCurrentIndex(-1);
}

void PopupMenu::AddRows(const std::vector<std::string>& texts) {
  for (const auto& t : texts) AddRow(t);
}

void PopupMenu::InsertRow(int32_t row, const std::string& text) {
  if (!Box()) return;
  // A row out of range is moved to the nearest end instead of raising: 9 in a menu of 3 rows
  // appends.
  row = std::clamp(row, 0, ListCount());
  tags_.insert(tags_.begin() + row, std::any());
  const int selected = Box()->currentIndex();
  const QSignalBlocker block(Box());
  Box()->insertItem(row, QString::fromStdString(text));
  // The same row stays selected under its new number, so no Change is due: with row 2 selected,
  // inserting at 1 or 2 makes it 3.
  Box()->setCurrentIndex(selected >= row && selected >= 0 ? selected + 1 : selected);
}

void PopupMenu::RemoveRow(int32_t row) {
  CheckRow(row);
  // The tag goes first, because removeItem can change the selection and a Change handler may then
  // read tags by the new numbers.
  tags_.erase(tags_.begin() + row);
  Box()->removeItem(row);
}

void PopupMenu::DeleteAllRows() {
  if (!Box()) return;
  tags_.clear();
  Box()->clear();
}

int32_t PopupMenu::ListCount() const { return Box() ? Box()->count() : 0; }

std::string PopupMenu::List(int32_t row) const {
  CheckRow(row);
  return Box()->itemText(row).toStdString();
}

std::any PopupMenu::RowTag(int32_t row) const {
  CheckRow(row);
  return tags_[static_cast<size_t>(row)];
}

void PopupMenu::SetRowTag(int32_t row, std::any tag) {
  CheckRow(row);
  tags_[static_cast<size_t>(row)] = std::move(tag);
}

int32_t PopupMenu::ListIndex() const { return Box() ? Box()->currentIndex() : -1; }

// Choosing the row that is already selected raises no Change, as Qt signals only a different
// index.
void PopupMenu::SetListIndex(int32_t row) {
  if (row != -1) CheckRow(row);
  if (Box()) Box()->setCurrentIndex(row);
}

std::string PopupMenu::Text() const {
  const int32_t i = ListIndex();
  // An index of 0 or more implies that there is a box, since ListIndex() gives -1 without one.
  return i >= 0 ? Box()->itemText(i).toStdString() : std::string();
}

void PopupMenu::Event_Change() { Raise(Change); }

}  // namespace platform
