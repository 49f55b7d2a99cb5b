/*
 * Puts a Window with its own events and controls on top of a pair of Qt widgets: a top-level one
 * for the frame and a content one inside it for drawing and the mouse. Qt's events arrive at these
 * widgets, which update the window's state and call its Event_ methods through Dispatch. Positions
 * and sizes are those of the content area; the menu bar and a shown drawer are added as insets
 * when the outer widget is set. A window opens on a later turn of the event loop or at its first
 * showing, and closing hides it at once but deletes its widget later. A list of windows from front
 * to back and a map from widget to window are shared by them all.
 */
#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMargins>
#include <QPainter>
#include <QScreen>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/Dispatch.h"
#include "platform/Graphics.h"
#include "platform/KeyText.h"
#include "platform/PushButton.h"
#include "platform/detail/Activation.h"
#include "platform/detail/MouseDownScope.h"
#include "platform/detail/OwnIcon.h"

namespace platform {

namespace {

// Our windows, front to back.
std::vector<Window*>& WindowList() {
  static std::vector<Window*> list;
  return list;
}

// Lets FromWidget find a window from a widget. Close and the destructor remove the entry, so that
// no deleted widget stays as a key.
std::unordered_map<const QWidget*, Window*>& WidgetWindows() {
  static std::unordered_map<const QWidget*, Window*> map;
  return map;
}

// The offscreen platform has no stacking order to change and warns at every raise.
void RaiseWindow(QWidget* w) {
  static const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
  // A drawer is a child widget, and raising it among its siblings needs no stacking order of
  // windows.
  if (canRaise || !w->isWindow()) w->raise();
}

// Counts from 1, so 0 names no window until the counter wraps.
uint32_t NextHandle() {
  static uint32_t next = 0;
  return ++next;
}

void MoveToFront(Window* w) {
  auto& list = WindowList();
  auto it = std::find(list.begin(), list.end(), w);
  // A window that is not in the list, such as a closed one, is not put back into it.
  if (it == list.end() || it == list.begin()) return;
  list.erase(it);
  list.insert(list.begin(), w);
}

// The kind of window each frame is. Every kind but the plain box and the drawer gets the
// window manager's decorations; which title-bar buttons it has is added by TitleBarFlags.
Qt::WindowFlags FlagsFor(Window::Frame frame) {
  switch (frame) {
    case Window::Frame::Document: return Qt::Window;
    case Window::Frame::MovableModal: return Qt::Dialog;
    case Window::Frame::ModalDialog: return Qt::Dialog;
    case Window::Frame::Floating: return Qt::Tool;
    case Window::Frame::PlainBox: return Qt::Window | Qt::FramelessWindowHint;
    case Window::Frame::Sheet: return Qt::Sheet;
    case Window::Frame::Drawer: return Qt::Widget;
  }
  return Qt::Window;
}

bool HasTitleBar(Window::Frame frame) { return frame != Window::Frame::PlainBox && frame != Window::Frame::Drawer; }

// A decorated window with the title-bar buttons asked for, which the window manager reads
// from the window's hints. A window of fixed size has no maximize button, whatever it asked
// for, and a dialog (movable modal, modal, sheet) has neither a minimize nor a maximize
// button: it holds up the program until it is answered, and is never minimized.
Qt::WindowFlags TitleBarFlags(Window::Frame frame, bool closeBox, bool minimizeBox, bool maximizeBox, bool resizeable) {
  Qt::WindowFlags flags = FlagsFor(frame);
  if (!HasTitleBar(frame)) return flags;
  // CustomizeWindowHint switches off the default decorations, so the buttons shown are those whose
  // hints are added here.
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (closeBox) flags |= Qt::WindowCloseButtonHint;
  const bool dialog = frame == Window::Frame::MovableModal || frame == Window::Frame::ModalDialog ||
                      frame == Window::Frame::Sheet;
  if (minimizeBox && !dialog) flags |= Qt::WindowMinimizeButtonHint;
  if (maximizeBox && resizeable && !dialog) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The program's name stands in a title bar where a window has no title of its own: the
// framework's placeholder "Untitled" or none at all.
QString ShownTitle(Window::Frame frame, const std::string& title) {
  // Changes just the text on screen; Title() goes on giving the stored title.
  if (HasTitleBar(frame) && (title.empty() || title == "Untitled")) return QString::fromLatin1(detail::kDisplayName);
  return QString::fromStdString(title);
}

}  // namespace

// The widget that holds the controls; clicks outside any control are the window's.
class ContentWidget : public QWidget {
 public:
  ContentWidget(Window* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Window* owner_;
};

// The top-level widget: turns Qt's window events into the window's events.
class WindowWidget : public QWidget {
 public:
  WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), owner_(owner) {}

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  // Stays valid as long as the widget lives, because the window's destructor deletes a widget that
  // is still there.
  Window* owner_;
};

// The window's state and its geometry. Insets is the one place that knows what surrounds the
// content area; the layout, the limits and the conversion between inner and outer size are built
// on it.
struct Window::Impl {
  Window* self = nullptr;
  Frame frame = Frame::Document;
  Window* parent = nullptr;
  // These turn null when Qt deletes the widget, which after Close happens before the Window itself
  // need be gone, so methods test them before use.
  QPointer<WindowWidget> widget;
  QPointer<ContentWidget> content;
  QPointer<QMenuBar> menuBar;
  uint32_t handle = 0;
  bool opened = false;
  bool closed = false;
  bool deleteWhenClosed = false;
  bool resizeable = true;
  bool closeBox = true, minimizeBox = true, maximizeBox = true;
  std::string title;
  bool minimized = false;
  // Limits for the content area, not the outer widget; 0 means no limit.
  int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  // The loop of the innermost modal run. It lives on the stack of RunModal, not on the heap.
  QEventLoop* modalLoop = nullptr;
  // Set while the window hides without ending its modal run.
  bool keepModalRun = false;
  // Controls the window destroys itself. The list below names the registered ones in order of
  // registration and owns nothing.
  std::vector<std::unique_ptr<Control>> owned;
  std::vector<Control*> controls;

  std::optional<Color> backColor;
  // A drawer shown on this window, and the edge it is on.
  Window* drawer = nullptr;
  // 0 is left, 2 right and 3 top; any other value, as this default, means bottom.
  int32_t drawerEdge = 1;
  // For a drawer: the window it is shown on.
  Window* host = nullptr;

  int MenuBarHeight() const { return menuBar ? menuBar->height() : 0; }

  // The space around the content area inside the top-level widget: the menu bar and a
  // shown drawer.
  QMargins Insets() const {
    // A menu bar 25 high and a left drawer 200 wide give a left inset of 200 and a top inset of
    // 25, which leaves 600 by 575 for the content of an 800 by 600 widget.
    QMargins m(0, MenuBarHeight(), 0, 0);
    if (drawer && drawer->d_->widget) {
      const QSize ds = drawer->d_->widget->size();
      switch (drawerEdge) {
        case 0: m.setLeft(ds.width()); break;
        case 2: m.setRight(ds.width()); break;
        case 3: m.setTop(m.top() + ds.height()); break;
        default: m.setBottom(ds.height()); break;
      }
    }
    return m;
  }

  QRect ContentRect() const {
    if (!widget) return {};
    const QMargins m = Insets();
    return QRect(m.left(), m.top(), widget->width() - m.left() - m.right(), widget->height() - m.top() - m.bottom());
  }

  // Keeps the drawer's thickness and stretches it along its edge to the length of the content
  // area.
  void PlaceDrawer() {
    if (!drawer || !drawer->d_->widget) return;
    const QRect c = ContentRect();
    QWidget* dw = drawer->d_->widget;
    const int mb = MenuBarHeight();
    switch (drawerEdge) {
      case 0: dw->setGeometry(0, c.top(), dw->width(), c.height()); break;
      // QRect::right() is the last column inside, so the drawer begins one further: content from 0
      // with a width of 600 ends at 599 and the drawer starts at 600. The bottom edge works the
      // same way.
      case 2: dw->setGeometry(c.right() + 1, c.top(), dw->width(), c.height()); break;
      // A top drawer lies between the menu bar and the content.
      case 3: dw->setGeometry(c.left(), mb, c.width(), dw->height()); break;
      default: dw->setGeometry(c.left(), c.bottom() + 1, c.width(), dw->height()); break;
    }
  }

  void EnsureOpened() {
    if (opened || closed) return;
    // Set before the events run, so that a handler that shows the window does not open it a second
    // time.
    opened = true;
    // A copy, because an open handler may register or unregister controls, which would upset a
    // loop over the list itself. The controls are opened before their window.
    const std::vector<Control*> snapshot = controls;
    for (Control* c : snapshot) Dispatch([c] { c->Event_Open(); });
    Dispatch([this] { self->Event_Open(); });
  }

  void LayOut() {
    if (!widget) return;
    if (menuBar) menuBar->setGeometry(0, 0, widget->width(), MenuBarHeight());
    content->setGeometry(ContentRect());
    PlaceDrawer();
    // Comes last, as the controls need the final size of the content area.
    for (Control* c : controls) c->FollowResize(0, 0, content->width(), content->height());
  }

  void ApplySizeLimits() {
    if (!widget) return;
    const QMargins m = Insets();
    const int extraW = m.left() + m.right(), extraH = m.top() + m.bottom();
    // A window of fixed size is pinned to the size it has now, and the minimum and maximum are
    // passed over.
    if (!resizeable) {
      widget->setFixedSize(widget->size());
      return;
    }
    // Qt limits the outer widget, so the insets are added: a minimum width of 300 with a drawer
    // 200 wide at the side becomes 500. With no limit the insets are left out too.
    widget->setMinimumSize(minWidth > 0 ? minWidth + extraW : 0, minHeight > 0 ? minHeight + extraH : 0);
    widget->setMaximumSize(maxWidth > 0 ? maxWidth + extraW : QWIDGETSIZE_MAX,
                           maxHeight > 0 ? maxHeight + extraH : QWIDGETSIZE_MAX);
  }

  // Sets the content area's rectangle, in global coordinates for a top-level window and
  // in the host's coordinates for a drawer.
  void SetContentRect(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!widget) return;
    const QMargins m = Insets();
    // Content at 300, 125 sized 600 by 575 with insets of 200 left and 25 top gives an outer
    // rectangle at 100, 100 sized 800 by 600.
    const QRect outer(left - m.left(), top - m.top(), width + m.left() + m.right(), height + m.top() + m.bottom());
    // The limits follow the insets first: a drawer just hidden must not hold the old minimum.
    ApplySizeLimits();
    // Qt holds a size within the widget's limits, so a fixed size must be moved to the new one
    // before the geometry is set.
    if (!resizeable) widget->setFixedSize(outer.size());
    if (host) {
      // A drawer takes its size here, while its position comes from the host's PlaceDrawer.
      widget->resize(outer.size());
    } else {
      widget->setGeometry(outer);
    }
    ApplySizeLimits();
  }

  void EndModal() {
    // Asks the loop to return; restoring the modality is left to RunModal, once the loop has
    // unwound.
    if (modalLoop && !keepModalRun) modalLoop->quit();
  }

  // Gives the widget the flags of its frame and buttons. Changing a widget's flags hides
  // it, so one that was showing is shown again.
  void ApplyWindowFlags(Frame as) {
    // A drawer inside its host is a child widget and has no title bar to change.
    if (!widget || !widget->isWindow()) return;
    const Qt::WindowFlags flags = TitleBarFlags(as, closeBox, minimizeBox, maximizeBox, resizeable);
    // Equal flags are left alone, which spares a showing window from being hidden and shown again.
    if (widget->windowFlags() == flags) return;
    const bool shown = widget->isVisible();
    widget->setWindowFlags(flags);
    if (shown) widget->show();
  }

  // May run twice for one window, from Close and from the destructor; the second time finds
  // nothing to remove.
  void Forget() {
    auto& list = WindowList();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
  }
};

void ContentWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  auto* d = owner_->d_.get();
  // Filled before Event_Paint so that the window's own drawing lies on top. Without a colour the
  // widget's normal background shows.
  if (d->backColor) painter.fillRect(rect(), QColor(d->backColor->Red, d->backColor->Green, d->backColor->Blue));
  Graphics g(painter, width(), height());
  Dispatch([&] { owner_->Event_Paint(g); });
}

void ContentWidget::mousePressEvent(QMouseEvent* e) {
  bool handled = false;
  const QPoint p = e->position().toPoint();
  detail::MouseDownScope press(*e);
  Dispatch([&] { handled = owner_->Event_MouseDown(p.x(), p.y()); });
  // QWidget's handler ignores the press, so Qt offers it to the parent widget; a handled press
  // stays accepted and goes no further.
  if (!handled) QWidget::mousePressEvent(e);
}

void ContentWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // A move with no button held is not a drag.
  if (e->buttons() != Qt::NoButton) Dispatch([&] { owner_->Event_MouseDrag(p.x(), p.y()); });
  QWidget::mouseMoveEvent(e);
}

void ContentWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Dispatch([&] { owner_->Event_MouseUp(p.x(), p.y()); });
  QWidget::mouseReleaseEvent(e);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  // The window decides in Event_Close; when it closes, the widget goes away later.
  e->ignore();
  // The result is not needed: the event has been ignored, so after a refusal the widget simply
  // stays open.
  owner_->Close();
}

// The window's own handler has the first say, then the default or cancel button, and what nobody
// took goes on to Qt. A disabled or invisible button is not pushed and leaves the key unconsumed.
void WindowWidget::keyPressEvent(QKeyEvent* e) {
  const KeyText key = KeyText::FromEvent(*e);
  bool consumed = false;
  if (!key.Empty()) Dispatch([&] { consumed = owner_->Event_KeyDown(key.Text()); });
  if (!consumed && (key.Is(KeyText::Return) || key.Is(KeyText::Enter))) {
    if (auto* b = dynamic_cast<PushButton*>(owner_->DefaultButton()); b && b->Enabled() && b->Visible()) {
      b->Push();
      consumed = true;
    }
  } else if (!consumed && key.Is(KeyText::Escape)) {
    if (auto* b = dynamic_cast<PushButton*>(owner_->CancelButton()); b && b->Enabled() && b->Visible()) {
      b->Push();
      consumed = true;
    }
  }
  if (consumed) {
    e->accept();
  } else {
    QWidget::keyPressEvent(e);
  }
}

void WindowWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Laid out before the events, so that their handlers see the controls at the new size.
  owner_->d_->LayOut();
  Dispatch([this] { owner_->Event_Resizing(); });
  Dispatch([this] { owner_->Event_Resized(); });
}

void WindowWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  Dispatch([this] { owner_->Event_Moved(); });
}

void WindowWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) {
    const bool nowMinimized = windowState().testFlag(Qt::WindowMinimized);
    auto* d = owner_->d_.get();
    // The state also changes on maximizing and the like; without this test such a change would be
    // reported as a restore.
    if (nowMinimized == d->minimized) return;
    d->minimized = nowMinimized;
    if (nowMinimized) {
      Dispatch([this] { owner_->Event_Minimize(); });
    } else {
      Dispatch([this] { owner_->Event_Restore(); });
    }
  }
}

bool WindowWidget::event(QEvent* e) {
  // Sent once to the top-level widget, unlike ActivationChange, which every child gets.
  if (e->type() == QEvent::WindowActivate && isWindow()) {
    // Moved before the event, so a handler that asks for FrontWindow already gets this window.
    MoveToFront(owner_);
    Dispatch([this] { owner_->Event_Activate(); });
  } else if (e->type() == QEvent::WindowDeactivate && isWindow()) {
    Dispatch([this] { owner_->Event_Deactivate(); });
  }
  // Must run for each event, since QWidget::event calls the handlers for closing, keys, resizing
  // and the rest.
  return QWidget::event(e);
}

void WindowWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A drawer shown inside its host stops here: it reports no Event_Shown and keeps its place in
  // the window list.
  if (!isWindow()) return;
  MoveToFront(owner_);
  Dispatch([this] { owner_->Event_Shown(); });
}

void WindowWidget::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide comes from the window system, for instance on minimizing, and must not end
  // the modal run.
  if (!e->spontaneous()) owner_->d_->EndModal();
  // Close sets closed before it hides the widget, so closing is not reported as hiding.
  if (isWindow() && !owner_->d_->closed) Dispatch([this] { owner_->Event_Hidden(); });
}

// Makes the widgets but neither opens nor shows the window, as the subclass is not constructed yet
// and its handlers could not be called from here.
Window::Window(Frame frame, bool visible, Window* parent) : d_(std::make_unique<Impl>()) {
  d_->self = this;
  d_->frame = frame;
  d_->parent = parent;
  d_->handle = NextHandle();
  QWidget* parentWidget = nullptr;
  // Drawers and sheets get the parent as Qt parent. For other frames it is merely remembered, and
  // ShowModalWithin sets a Qt parent when it is needed.
  if (parent && frame == Frame::Drawer) parentWidget = parent->Widget();
  else if (parent && frame == Frame::Sheet) parentWidget = parent->Widget();
  d_->widget = new WindowWidget(this, parentWidget, frame == Frame::Drawer ? FlagsFor(frame) : TitleBarFlags(frame, true, true, true, true));
  d_->widget->setWindowTitle(ShownTitle(frame, d_->title));
  // Close decides when the widget is deleted, not Qt.
  d_->widget->setAttribute(Qt::WA_DeleteOnClose, false);
  d_->content = new ContentWidget(this, d_->widget);
  // A click on the bare content area leaves the focus where it is.
  d_->content->setFocusPolicy(Qt::NoFocus);
  WidgetWindows()[d_->widget.data()] = this;
  d_->widget->resize(300, 300);
  if (frame == Frame::Drawer || parentWidget) d_->widget->hide();
  // Goes to the back of the list; showing the window brings it to the front.
  WindowList().push_back(this);

  // Open runs once the subclass's constructor has made the controls.
  QTimer::singleShot(0, d_->widget.data(), [this, visible] {
    d_->EnsureOpened();
    if (visible && !d_->closed) Show();
  });
}

Window::~Window() {
  d_->EndModal();
  d_->Forget();
  // All controls are detached before the owned ones are destroyed, so the loop meets no deleted
  // control.
  for (Control* c : d_->controls) c->DetachFromWindow();
  // Owned controls go before the widget, whose deletion takes its child widgets with it.
  d_->owned.clear();
  if (d_->widget) {
    WidgetWindows().erase(d_->widget.data());
    delete d_->widget.data();
  }
}

// Takes over ownership alone; Register is what puts a control into the list that is laid out and
// searched.
void Window::Adopt(std::unique_ptr<Control> control) { d_->owned.push_back(std::move(control)); }

void Window::DeleteWhenClosed() { d_->deleteWhenClosed = true; }

void Window::Register(Control* control) { d_->controls.push_back(control); }

void Window::Unregister(Control* control) {
  auto& list = d_->controls;
  list.erase(std::remove(list.begin(), list.end(), control), list.end());
}

int32_t Window::WindowCount() { return static_cast<int32_t>(WindowList().size()); }

// Index 0 is the front window. An index holds just until the order changes, as on showing,
// activating or closing a window.
Window* Window::WindowAt(int32_t index) {
  auto& list = WindowList();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

Window* Window::FrontWindow() { return WindowAt(0); }

Window* Window::FromWidget(const QWidget* widget) {
  auto& map = WidgetWindows();
  // The nearest window on the way up wins, so a widget in a drawer gives the drawer and not the
  // host around it.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    auto it = map.find(w);
    if (it != map.end()) return it->second;
  }
  return nullptr;
}

Window::Frame Window::FrameType() const { return d_->frame; }
Window* Window::ParentWindow() const { return d_->parent; }

std::string Window::Title() const { return d_->title; }
void Window::SetTitle(const std::string& title) {
  d_->title = title;
  if (d_->widget) d_->widget->setWindowTitle(ShownTitle(d_->frame, title));
}

bool Window::CloseButton() const { return d_->closeBox; }
bool Window::MinimizeButton() const { return d_->minimizeBox; }
bool Window::MaximizeButton() const { return d_->maximizeBox; }
void Window::SetCloseButton(bool shown) {
  d_->closeBox = shown;
  d_->ApplyWindowFlags(d_->frame);
}
void Window::SetMinimizeButton(bool shown) {
  d_->minimizeBox = shown;
  d_->ApplyWindowFlags(d_->frame);
}
void Window::SetMaximizeButton(bool shown) {
  d_->maximizeBox = shown;
  d_->ApplyWindowFlags(d_->frame);
}

int32_t Window::Left() const {
  if (!d_->widget) return 0;
  // A drawer inside its host has geometry relative to that host, so its place on the screen has to
  // be mapped.
  if (!d_->widget->isWindow()) return d_->widget->mapToGlobal(QPoint(0, 0)).x();
  return d_->widget->geometry().x() + d_->Insets().left();
}

int32_t Window::Top() const {
  if (!d_->widget) return 0;
  if (!d_->widget->isWindow()) return d_->widget->mapToGlobal(QPoint(0, 0)).y();
  return d_->widget->geometry().y() + d_->Insets().top();
}

int32_t Window::Width() const { return d_->widget ? d_->ContentRect().width() : 0; }
int32_t Window::Height() const { return d_->widget ? d_->ContentRect().height() : 0; }

// This and the next three setters read the other values back and set the whole rectangle, so they
// share SetBounds' care for limits, layout and host.
void Window::SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
void Window::SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }
void Window::SetWidth(int32_t width) { SetBounds(Left(), Top(), width, Height()); }
void Window::SetHeight(int32_t height) { SetBounds(Left(), Top(), Width(), height); }

void Window::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  d_->SetContentRect(left, top, width, height);
  // A hidden window gets its resize event only when shown; its controls follow the new
  // size now, so that one placed meanwhile is placed against the size it will have.
  if (d_->widget && !d_->widget->isVisible()) d_->LayOut();
  // A drawer's size changes the room its host gives it.
  if (d_->host) {
    Window* host = d_->host;
    // Read after the drawer has its new size, so the host keeps its outer size and the content
    // takes what is left: in a host 800 wide, a left drawer going from 200 to 250 takes the
    // content from 600 to 550.
    const QRect c(host->Left(), host->Top(), host->Width(), host->Height());
    host->d_->SetContentRect(c.left(), c.top(), c.width(), c.height());
    host->d_->LayOut();
  }
}

int32_t Window::FrameMarginTop() const {
  if (!d_->widget || !d_->widget->isWindow()) return 0;
  // The height from the top of the decorations to the content, menu bar included: a frame at 70, a
  // widget at 100 and a menu bar of 25 give 55.
  return Top() - d_->widget->frameGeometry().y();
}

int32_t Window::MinWidth() const { return d_->minWidth; }
int32_t Window::MinHeight() const { return d_->minHeight; }
int32_t Window::MaxWidth() const { return d_->maxWidth; }
int32_t Window::MaxHeight() const { return d_->maxHeight; }
// Here and in the next three setters a negative value becomes 0, which stands for no limit.
void Window::SetMinWidth(int32_t width) { d_->minWidth = std::max(0, width); d_->ApplySizeLimits(); }
void Window::SetMinHeight(int32_t height) { d_->minHeight = std::max(0, height); d_->ApplySizeLimits(); }
void Window::SetMaxWidth(int32_t width) { d_->maxWidth = std::max(0, width); d_->ApplySizeLimits(); }
void Window::SetMaxHeight(int32_t height) { d_->maxHeight = std::max(0, height); d_->ApplySizeLimits(); }

bool Window::Resizeable() const { return d_->resizeable; }
void Window::SetResizeable(bool resizeable) {
  d_->resizeable = resizeable;
  if (!d_->widget) return;
  // The flags depend on this setting too, because a window of fixed size has no maximize button.
  d_->ApplyWindowFlags(d_->frame);
  if (resizeable) {
    d_->widget->setMinimumSize(0, 0);
    d_->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  d_->ApplySizeLimits();
}

void Window::Show() {
  if (d_->closed || !d_->widget) return;
  d_->EnsureOpened();
  // Tested again, because an open handler may have closed the window.
  if (d_->closed || !d_->widget) return;
  d_->widget->show();
  RaiseWindow(d_->widget);
  MoveToFront(this);
}

void Window::Hide() {
  if (d_->host) {
    Window* host = d_->host;
    // Read while the drawer still counts as an inset. Setting the same rectangle after the links
    // are cut keeps the content where it is and lets the host shrink by the drawer.
    const QRect c(host->Left(), host->Top(), host->Width(), host->Height());
    if (d_->widget) d_->widget->hide();
    // Both links must be cleared before the host's rectangle is set, or Insets would still count
    // the drawer.
    host->d_->drawer = nullptr;
    d_->host = nullptr;
    host->d_->SetContentRect(c.left(), c.top(), c.width(), c.height());
    host->d_->LayOut();
  } else if (d_->widget) {
    d_->widget->hide();
  }
  // A widget that was not visible sends no hide event, so the modal run is ended here as well.
  d_->EndModal();
}

void Window::ShowWithin(Window& parent, int32_t edge) {
  if (d_->closed || !d_->widget || !parent.d_->widget || &parent == this) return;
  // A drawer is on one host at a time, and a host has one drawer: it leaves its old host first,
  // and another drawer on the new host is hidden.
  if (d_->host && d_->host != &parent) Hide();
  if (parent.d_->drawer && parent.d_->drawer != this) parent.d_->drawer->Hide();
  // Read before the drawer is attached, so the content keeps its place and the host grows: content
  // 600 wide at 300 with a left drawer of 200 gives a host 800 wide at 100.
  const QRect c(parent.Left(), parent.Top(), parent.Width(), parent.Height());
  d_->EnsureOpened();
  if (d_->closed || !d_->widget) return;
  // A change of parent hides the widget; it is shown again at the end.
  if (d_->widget->parentWidget() != parent.d_->widget) d_->widget->setParent(parent.d_->widget, Qt::Widget);
  // The links and the edge are set first, since SetContentRect works out the insets from them.
  d_->host = &parent;
  parent.d_->drawer = this;
  parent.d_->drawerEdge = edge;
  parent.d_->SetContentRect(c.left(), c.top(), c.width(), c.height());
  parent.d_->LayOut();
  d_->widget->show();
  d_->widget->raise();
}

void Window::CenterOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !d_->widget) return;
  const QRect area = screen->availableGeometry();
  const QMargins m = d_->Insets();
  // Centres the outer rectangle and then adds the insets, as SetBounds takes the content area. On
  // a screen 1000 wide, content of 600 with a left inset of 200 is 800 in all, starts at 100, and
  // the content at 300.
  const int outerW = Width() + m.left() + m.right(), outerH = Height() + m.top() + m.bottom();
  SetBounds(area.left() + (area.width() - outerW) / 2 + m.left(), area.top() + (area.height() - outerH) / 2 + m.top(),
            Width(), Height());
}

bool Window::HasBackColor() const { return d_->backColor.has_value(); }
// Gives white when no colour is set; HasBackColor tells that apart from a white that was chosen.
Color Window::BackColor() const { return d_->backColor.value_or(Color::RGB(255, 255, 255)); }
void Window::SetBackColor(Color color) {
  d_->backColor = color;
  Refresh();
}
void Window::ClearBackColor() {
  d_->backColor.reset();
  Refresh();
}

void Window::Refresh() {
  if (d_->content) d_->content->update();
}

bool Window::Visible() const { return d_->widget && d_->widget->isVisible(); }
void Window::SetVisible(bool visible) { visible ? Show() : Hide(); }

// True means closed, also when it was closed before. A window that never opened is closed without
// asking Event_Close, whose true answer is a refusal.
bool Window::Close() {
  if (d_->closed) return true;
  bool refuse = false;
  if (d_->opened) Dispatch([&] { refuse = Event_Close(); });
  if (refuse) return false;
  // Set before the widget is hidden: hideEvent reads it, and EnsureOpened and Show do nothing from
  // here on.
  d_->closed = true;
  d_->Forget();
  if (d_->widget) {
    d_->widget->hide();
    WidgetWindows().erase(d_->widget.data());
    // Not deleted at once, because this may be running inside the widget's own close event.
    d_->widget->deleteLater();
  }
  d_->EndModal();
  // Waits for a later turn, so the handlers and callers now on the stack can finish with the
  // window. The application is the context because the widget is on its way out.
  if (d_->deleteWhenClosed) QTimer::singleShot(0, qApp, [this] { delete this; });
  return true;
}

bool Window::Closed() const { return d_->closed; }

namespace {
// Shows `widget` with `modality` and runs a local loop until the window closes or hides.
// The window may be deleted while the loop runs (a window that deletes itself on
// closing), so nothing of it is touched afterwards unless it is still there.
template <class Impl>
void RunModal(Impl& d, Qt::WindowModality modality, const std::function<void()>& show,
              const std::function<bool()>& visible) {
  // Qt applies a change of modality when a window is shown, so a visible one is hidden first.
  if (d.widget->isVisible()) d.widget->hide();
  d.widget->setWindowModality(modality);
  show();
  // A show handler may have hidden or closed the window already; the loop would then have nothing
  // left to end it.
  if (!visible()) return;
  QEventLoop loop;
  // Kept so that a run started inside another run of the same window gives the loop back when it
  // ends.
  QEventLoop* outer = d.modalLoop;
  d.modalLoop = &loop;
  // The window's destructor deletes the widget, so while the guard is set, d still exists too.
  QPointer<QWidget> guard = d.widget.data();
  loop.exec(QEventLoop::DialogExec);
  if (guard) {
    d.modalLoop = outer;
    d.widget->setWindowModality(Qt::NonModal);
  }
}
}  // namespace

// Returns when the window hides or closes; a caller tells the two apart with Closed, provided the
// window does not delete itself.
void Window::ShowModal() {
  if (d_->closed || !d_->widget) return;
  d_->EnsureOpened();
  if (d_->closed || !d_->widget) return;
  RunModal(*d_, Qt::ApplicationModal, [this] { Show(); }, [this] { return Visible(); });
}

void Window::ShowModalWithin(Window& parent) {
  if (d_->closed || !d_->widget) return;
  if (d_->widget->parentWidget() != parent.Widget() && d_->frame != Frame::Drawer) {
    // Frames other than a sheet borrow the flags of a movable modal, and so lose the minimize and
    // maximize buttons. The stored frame stays as it was.
    const Frame as = d_->frame == Frame::Sheet ? Frame::Sheet : Frame::MovableModal;
    d_->widget->setParent(parent.Widget(), TitleBarFlags(as, d_->closeBox, d_->minimizeBox, d_->maximizeBox, d_->resizeable));
  }
  d_->EnsureOpened();
  if (d_->closed || !d_->widget) return;
  RunModal(*d_, Qt::WindowModal, [this] { Show(); }, [this] { return Visible(); });
}

// Hide reaches EndModal both through the hide event and directly, so the flag covers the whole
// call and is dropped right after. The loop goes on until a later Hide or Close ends it.
void Window::HideKeepingModalRun() {
  d_->keepModalRun = d_->modalLoop != nullptr;
  Hide();
  d_->keepModalRun = false;
}

bool Window::InModalRun() const { return d_->modalLoop != nullptr; }

void Window::BringToFront() {
  if (!d_->widget) return;
  RaiseWindow(d_->widget);
  MoveToFront(this);
}

void Window::Activate() {
  if (!d_->widget) return;
  BringToFront();
  d_->widget->activateWindow();
  detail::RequestActivation(d_->widget);
}

void Window::Minimize() {
  if (d_->widget) d_->widget->showMinimized();
}

void Window::Restore() {
  // showNormal leaves the maximized state as well as the minimized one.
  if (d_->widget) d_->widget->showNormal();
}

// Follows the state change Qt reports, so it covers minimizing by the user, and changes after
// Minimize() only once that event arrives.
bool Window::Minimized() const { return d_->minimized; }

uint32_t Window::Handle() const { return d_->handle; }

Control* Window::Focus() const {
  if (!d_->widget) return nullptr;
  // The control that has the focus in this window, also while another window is active.
  QWidget* focused = d_->widget->focusWidget();
  if (!focused) return nullptr;
  Control* c = Control::FromWidget(focused);
  // A drawer's widgets lie inside the host's, so the focus may belong to a control of the drawer;
  // for the host that counts as none.
  return c && c->Window() == this ? c : nullptr;
}

// The first registered button marked as default wins; CancelButton chooses in the same way.
Control* Window::DefaultButton() const {
  for (Control* c : d_->controls) {
    if (auto* b = dynamic_cast<PushButton*>(c); b && b->Default()) return b;
  }
  return nullptr;
}

Control* Window::CancelButton() const {
  for (Control* c : d_->controls) {
    if (auto* b = dynamic_cast<PushButton*>(c); b && b->Cancel()) return b;
  }
  return nullptr;
}

int32_t Window::ControlCount() const { return static_cast<int32_t>(d_->controls.size()); }

Control* Window::ControlAt(int32_t index) const {
  if (index < 0 || index >= ControlCount()) return nullptr;
  return d_->controls[static_cast<size_t>(index)];
}

Control* Window::ControlNamed(const std::string& name, int32_t index) const {
  for (Control* c : d_->controls) {
    // A negative index matches any: with two controls "Row" of Index 0 and 1, asking for 1 gives
    // the second and -1 the one registered first.
    if (c->Name == name && (index < 0 || c->Index == index)) return c;
  }
  return nullptr;
}

void Window::SetMenuBar(QMenuBar* bar) {
  if (!d_->widget || d_->frame == Frame::Drawer) return;
  // Read before the bar changes, because it alters the insets. The content keeps its size and the
  // outer widget grows or shrinks by the bar.
  const int32_t width = Width(), height = Height();
  const int32_t left = Left(), top = Top();
  // A bar once set belongs to the window, so replacing it or passing null deletes the old one.
  if (d_->menuBar && d_->menuBar != bar) delete d_->menuBar.data();
  d_->menuBar = bar;
  if (bar) {
    bar->setParent(d_->widget);
    // Its height must be in place before SetContentRect, which reads it as the top inset: content
    // 400 high under a bar of 25 makes the widget 425 high.
    bar->setGeometry(0, 0, width, bar->sizeHint().height());
    bar->show();
  }
  d_->SetContentRect(left, top, width, height);
  d_->LayOut();
}

QWidget* Window::Widget() const { return d_->widget.data(); }
QWidget* Window::Content() const { return d_->content.data(); }

}  // namespace platform
