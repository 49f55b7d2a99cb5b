/*
 * Keeps one flag telling whether the mouse press now being handled is contextual: a right click,
 * or a left click with Meta held.
 */
#include "platform/ContextualClick.h"

#include "platform/detail/MouseDownScope.h"

namespace platform {
namespace {

bool g_contextual = false;

bool IsContextual(const QMouseEvent& press) {
  if (press.button() == Qt::RightButton) return true;
  return press.button() == Qt::LeftButton && press.modifiers().testFlag(Qt::MetaModifier);
}

}  // namespace

bool IsContextualClick() { return g_contextual; }

namespace detail {

// The former value is restored on leaving, so a press handled inside another does not change the
// outer answer.
MouseDownScope::MouseDownScope(const QMouseEvent& press) : outer_(g_contextual) { g_contextual = IsContextual(press); }

MouseDownScope::~MouseDownScope() { g_contextual = outer_; }

}  // namespace detail
}  // namespace platform
