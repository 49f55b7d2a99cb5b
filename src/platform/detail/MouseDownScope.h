#pragma once
// Marks the mouse press that is being offered to a MouseDown handler, so that the handler
// can ask IsContextualClick about it. Scopes nest (a handler may run a local loop).
#include <QMouseEvent>

namespace platform::detail {

class MouseDownScope {
 public:
  explicit MouseDownScope(const QMouseEvent& press);
  ~MouseDownScope();
  MouseDownScope(const MouseDownScope&) = delete;
  MouseDownScope& operator=(const MouseDownScope&) = delete;

 private:
  bool outer_;
};

}  // namespace platform::detail
