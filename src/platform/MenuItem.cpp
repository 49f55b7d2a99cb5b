/*
 * Keeps a menu tree in which a parent holds counted references to its children and each child
 * holds a plain pointer back. Append and Insert both go through Adopt, which checks the item
 * before the list changes, while Remove and the destructor undo the back pointer. The PopUp calls
 * hand the tree to ShowPopupMenu and pass on the item it reports.
 */
#include "platform/MenuItem.h"

#include <QCursor>
#include <QString>

#include "platform/Exceptions.h"
#include "platform/MenuPopup.h"

namespace platform {
namespace {

bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void OutOfBounds(int32_t index, int32_t count) {
  throw OutOfBoundsException("menu index " + std::to_string(index) + " out of bounds (" +
                             std::to_string(count) + " items)");
}

}  // namespace

MenuItem::MenuItem(std::string text) : Text(std::move(text)) {}

MenuItem::MenuItem(std::string name, std::string text, std::string keyboardShortcut,
                   bool autoEnable, Kind kind)
    : Name(std::move(name)),
      Text(std::move(text)),
      KeyboardShortcut(std::move(keyboardShortcut)),
      AutoEnable(autoEnable),
      ItemKind(kind) {}

// A child can outlive this menu through another reference, so its back pointer is cleared. A child
// since adopted by another menu keeps that newer parent.
MenuItem::~MenuItem() {
  for (auto& child : children_)
    if (child && child->parent_ == this) child->parent_ = nullptr;
}

// Throws before touching the item, so a refused item leaves both it and the list unchanged.
void MenuItem::Adopt(const Ref<MenuItem>& item) {
  if (item.IsNil()) throw NilObjectException("nil menu item");
  if (item.Get() == this) throw RuntimeException("a menu cannot hold itself");
  item->parent_ = this;
}

void MenuItem::Append(const Ref<MenuItem>& item) {
  Adopt(item);
  children_.push_back(item);
}

void MenuItem::Insert(int32_t index, const Ref<MenuItem>& item) {
  if (index < 0 || index > Count()) OutOfBounds(index, Count());
  Adopt(item);
  children_.insert(children_.begin() + index, item);
}

void MenuItem::Remove(int32_t index) {
  if (index < 0 || index >= Count()) OutOfBounds(index, Count());
  auto& child = children_[static_cast<size_t>(index)];
  // Must come before the erase, which may drop the last reference to the child.
  if (child->parent_ == this) child->parent_ = nullptr;
  children_.erase(children_.begin() + index);
}

void MenuItem::RemoveAll() {
  while (Count() > 0) Remove(Count() - 1);
}

Ref<MenuItem> MenuItem::Item(int32_t index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index, Count());
  return children_[static_cast<size_t>(index)];
}

// Each child is tested before its own subtree, and that subtree before the next sibling.
Ref<MenuItem> MenuItem::Child(const std::string& name) const {
  for (const auto& child : children_) {
    if (SameName(child->Name, name)) return child;
    if (Ref<MenuItem> found = child->Child(name)) return found;
  }
  return nullptr;
}

Ref<MenuItem> MenuItem::PopUp() {
  const QPoint at = QCursor::pos();
  return PopUp(at.x(), at.y());
}

Ref<MenuItem> MenuItem::PopUp(int32_t x, int32_t y) { return ShowPopupMenu(*this, x, y).Item; }

}  // namespace platform
