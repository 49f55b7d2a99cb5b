/*
 * Connects a Qt widget to the canvas's overridable events. Qt calls CanvasWidget, which turns each
 * event into widget coordinates and calls the matching Event_ method, whose base version runs the
 * handler if one is set. A subclass that overrides an Event_ method therefore replaces the handler
 * unless it calls the base. The answer to a press is kept in the widget and decides whether drags
 * and the release are reported.
 */
#include "platform/Canvas.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/Dispatch.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/detail/MouseDownScope.h"

namespace platform {

namespace {

class CanvasWidget : public QWidget {
 public:
  // Without mouse tracking Qt sends moves only while a button is held, and MouseMove would not
  // fire.
  explicit CanvasWidget(Canvas* canvas) : canvas_(canvas) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Graphics g(painter, width(), height());
    // Drawn first, so the program's painting lands on top of the backdrop.
    if (canvas_->Backdrop()) g.DrawPicture(*canvas_->Backdrop(), 0, 0);
    Dispatch([&] { canvas_->Event_Paint(g); });
  }
  void mousePressEvent(QMouseEvent* e) override { Press(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // The second click of a double click is a press like any other, then a double click.
    Press(e);
    const QPoint p = e->position().toPoint();
    Dispatch([&] { canvas_->Event_DoubleClick(p.x(), p.y()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    // While a button is held after a refused press, neither event is sent.
    if (tracking_) Dispatch([&] { canvas_->Event_MouseDrag(p.x(), p.y()); });
    else if (e->buttons() == Qt::NoButton) Dispatch([&] { canvas_->Event_MouseMove(p.x(), p.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!tracking_) return;
    // Cleared before the handler runs, so a handler that starts its own event loop does not see
    // later moves reported as drags.
    tracking_ = false;
    const QPoint p = e->position().toPoint();
    Dispatch([&] { canvas_->Event_MouseUp(p.x(), p.y()); });
  }

 private:
  void Press(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    bool handled = false;
    // Must outlive the Dispatch below: IsContextualClick answers for this press only while the
    // scope exists.
    detail::MouseDownScope press(*e);
    Dispatch([&] { handled = canvas_->Event_MouseDown(p.x(), p.y()); });
    tracking_ = handled;
    // An ignored press is passed on by Qt to the parent widget.
    if (!tracking_) e->ignore();
  }

  Canvas* canvas_;
  bool tracking_ = false;
};

}  // namespace

Canvas::Canvas(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : Control(window, new CanvasWidget(this)) {
  SetAcceptFocus(false);
  SetBounds(left, top, width, height);
}

Canvas::~Canvas() = default;

void Canvas::SetBackdrop(Ref<Picture> picture) {
  backdrop_ = std::move(picture);
  Refresh();
}

void Canvas::Refresh() {
  // update only schedules a repaint, so several calls in a row may end in one Event_Paint.
  if (Widget()) Widget()->update();
}

void Canvas::Refresh(bool) { Refresh(); }

bool Canvas::AcceptFocus() const { return Widget() && Widget()->focusPolicy() != Qt::NoFocus; }
void Canvas::SetAcceptFocus(bool accept) {
  if (Widget()) Widget()->setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

// Read from the cursor at the time of the call, so it can be negative or beyond the width when the
// pointer is outside the canvas.
int32_t Canvas::MouseX() const { return Widget() ? Widget()->mapFromGlobal(QCursor::pos()).x() : 0; }
int32_t Canvas::MouseY() const { return Widget() ? Widget()->mapFromGlobal(QCursor::pos()).y() : 0; }

void Canvas::Event_Paint(Graphics& g) {
  if (Paint) Dispatch([&] { Paint(g); });
}

bool Canvas::Event_MouseDown(int32_t x, int32_t y) {
  // With no handler set the press counts as refused, and no drag or release follows.
  bool handled = false;
  if (MouseDown) Dispatch([&] { handled = MouseDown(x, y); });
  return handled;
}

void Canvas::Event_MouseDrag(int32_t x, int32_t y) {
  if (MouseDrag) Dispatch([&] { MouseDrag(x, y); });
}

void Canvas::Event_MouseUp(int32_t x, int32_t y) {
  if (MouseUp) Dispatch([&] { MouseUp(x, y); });
}

void Canvas::Event_MouseMove(int32_t x, int32_t y) {
  if (MouseMove) Dispatch([&] { MouseMove(x, y); });
}

void Canvas::Event_DoubleClick(int32_t x, int32_t y) {
  if (DoubleClick) Dispatch([&] { DoubleClick(x, y); });
}

}  // namespace platform
