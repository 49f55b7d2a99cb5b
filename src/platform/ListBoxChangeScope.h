#pragma once
// Gathers the selection changes made during one operation of a ListBox (a call from code,
// one key press, one click) so that its Change event runs once, when the outermost
// operation ends, and only if the selection did change.
#include "platform/ListBox.h"

namespace platform {

class ListBox::ChangeScope {
 public:
  explicit ChangeScope(ListBox& list) : list_(list) { ++list_.changeDepth_; }
  ~ChangeScope() {
    if (--list_.changeDepth_ == 0 && list_.changePending_) {
      list_.changePending_ = false;
      list_.Event_Change();
    }
  }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

  // The operation changed the selection in a way Qt does not report (rows removed).
  void MarkChanged() { list_.changePending_ = true; }

 private:
  ListBox& list_;
};

}  // namespace platform
