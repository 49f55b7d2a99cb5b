/*
 * Wraps a Qt widget as a control and links it to its window and, optionally, to a container
 * control. The constructor puts the widget into the window's content area, enters it in a shared
 * widget-to-control map and installs an event filter, which turns focus and hover events into
 * virtual event methods. Those run the instance handlers through Dispatch. Qt may delete the
 * widget before the control, so methods that use it test the guarded pointer first. Position and
 * visibility are kept as requested values, from which the widget's actual state is worked out
 * again.
 */
#include "platform/Control.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Window.h"

namespace platform {

namespace {

std::unordered_map<const QWidget*, Control*>& Registry() {
  static std::unordered_map<const QWidget*, Control*> registry;
  return registry;
}

// Tooltips take text that looks like markup as rich text; a help tag is always plain.
QString PlainToolTip(const QString& text) {
  // Escaping comes before the line breaks are inserted, or the <br> tags would be escaped too:
  // "<b>" and "x" on two lines become "<qt>&lt;b&gt;<br>x</qt>".
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
         QStringLiteral("</qt>");
}

// Turns the widget's focus and hover events into the control's events.
class ControlEvents : public QObject {
 public:
  ControlEvents(Control* control, QObject* parent) : QObject(parent), control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn: Dispatch([this] { control_->Event_GotFocus(); }); break;
      case QEvent::FocusOut: Dispatch([this] { control_->Event_LostFocus(); }); break;
      case QEvent::Enter: Dispatch([this] { control_->Event_MouseEnter(); }); break;
      case QEvent::Leave: Dispatch([this] { control_->Event_MouseExit(); }); break;
      default: break;
    }
    // The base filter returns false, so the widget still receives the event after the control has
    // seen it.
    return QObject::eventFilter(watched, event);
  }

 private:
  Control* control_;
};

}  // namespace

struct Control::Impl {
  QPointer<QWidget> widget;
  platform::Window* window = nullptr;
  // The bounds as last set, and the window's content size at that time: resizes are
  // followed from these, so that a window shrunk and grown again puts controls back.
  QRect base;
  QSize baseWindow;
  // What was asked for by SetVisible, kept apart from the widget's state, which also depends on
  // the container's page.
  bool visible = true;
  std::string helpTag;
  // The container and its list of placed controls are two sides of one link, changed together;
  // neither side owns the other.
  Control* container = nullptr;
  int32_t page = 0;
  std::vector<Control*> placed;
};

Control::Control(platform::Window& window, QWidget* widget) : d_(std::make_unique<Impl>()) {
  d_->widget = widget;
  d_->window = &window;
  widget->setParent(window.Content());
  widget->installEventFilter(new ControlEvents(this, widget));
  Registry()[widget] = this;
  // The widget is already being destroyed when this runs, so its address serves only as a key.
  // Without it, a later widget at the same address could be taken for this control.
  QObject::connect(widget, &QObject::destroyed, [widget] { Registry().erase(widget); });
  d_->base = QRect(0, 0, 80, 20);
  d_->baseWindow = QSize(window.Width(), window.Height());
  widget->setGeometry(d_->base);
  // Setting a parent hides a widget, so it is shown explicitly. Without a content area it stays
  // hidden, as a shown widget with no parent becomes a window of its own.
  widget->setVisible(window.Content() != nullptr);
  window.Register(this);
}

Control::~Control() {
  if (d_->container) {
    auto& list = d_->container->d_->placed;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  for (Control* c : d_->placed) c->d_->container = nullptr;
  if (d_->window) d_->window->Unregister(this);
  if (d_->widget) {
    Registry().erase(d_->widget.data());
    delete d_->widget.data();
  }
}

Control* Control::FromWidget(const QWidget* widget) {
  auto& registry = Registry();
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    auto it = registry.find(w);
    if (it != registry.end()) return it->second;
    // The search ends at the window's edge, so a widget in a dialog never finds a control in the
    // dialog's parent window.
    if (w->isWindow()) break;
  }
  return nullptr;
}

platform::Window* Control::Window() const { return d_->window; }
QWidget* Control::Widget() const { return d_->widget.data(); }

int32_t Control::Left() const { return d_->widget ? d_->widget->x() : 0; }
int32_t Control::Top() const { return d_->widget ? d_->widget->y() : 0; }
int32_t Control::Width() const { return d_->widget ? d_->widget->width() : 0; }
int32_t Control::Height() const { return d_->widget ? d_->widget->height() : 0; }

// The other three values come from the widget's current geometry, so bounds reached by following a
// resize become part of the new base.
void Control::SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
void Control::SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }
void Control::SetWidth(int32_t width) { SetBounds(Left(), Top(), width, Height()); }
void Control::SetHeight(int32_t height) { SetBounds(Left(), Top(), Width(), height); }

void Control::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!d_->widget) return;
  d_->base = QRect(left, top, std::max(0, width), std::max(0, height));
  // Both base values must be taken together; with an older window size the next resize would add a
  // difference the bounds already include.
  if (d_->window) d_->baseWindow = QSize(d_->window->Width(), d_->window->Height());
  d_->widget->setGeometry(d_->base);
}

void Control::DetachFromWindow() { d_->window = nullptr; }

// Works from the base, not the previous size. With left 10, width 80 and a window going from 300
// to 400 wide, both locks give width 180, and the right lock alone gives left 110. At 200 the
// stretched width stops at 0, yet returning to 300 restores 80.
void Control::FollowResize(int32_t, int32_t, int32_t newWidth, int32_t newHeight) {
  if (!d_->widget) return;
  const int dw = newWidth - d_->baseWindow.width();
  const int dh = newHeight - d_->baseWindow.height();
  QRect r = d_->base;
  if (LockRight && LockLeft) {
    r.setWidth(std::max(0, r.width() + dw));
  } else if (LockRight) {
    r.moveLeft(r.left() + dw);
  }
  if (LockBottom && LockTop) {
    r.setHeight(std::max(0, r.height() + dh));
  } else if (LockBottom) {
    r.moveTop(r.top() + dh);
  }
  d_->widget->setGeometry(r);
}

bool Control::Visible() const { return d_->widget && d_->visible; }

void Control::SetVisible(bool visible) {
  d_->visible = visible;
  if (!d_->widget) return;
  d_->widget->setVisible(Shown());
  UpdatePlacedControls();
}

// Asks each container up the chain, so a control on a showing page is still hidden when its panel
// is not shown.
bool Control::Shown() const {
  if (!d_->widget || !d_->visible) return false;
  if (!d_->container) return true;
  return d_->container->PageShown(d_->page) && d_->container->Shown();
}

Control* Control::Container() const { return d_->container; }
int32_t Control::ContainerPage() const { return d_->page; }

bool Control::Enabled() const { return d_->widget && d_->widget->isEnabled(); }
void Control::SetEnabled(bool enabled) {
  if (d_->widget) d_->widget->setEnabled(enabled);
}

std::string Control::HelpTag() const { return d_->helpTag; }
void Control::SetHelpTag(const std::string& tag) {
  d_->helpTag = tag;
  if (d_->widget) d_->widget->setToolTip(PlainToolTip(QString::fromStdString(tag)));
}

void Control::SetFocus() {
  if (d_->widget) d_->widget->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const {
  if (!d_->widget) return false;
  // This is the window's own focus widget, remembered even while the window is inactive. A child
  // of a composite widget counts as well.
  const QWidget* focused = d_->widget->window()->focusWidget();
  return focused && (focused == d_->widget || d_->widget->isAncestorOf(focused));
}

void Control::Refresh() {
  if (d_->widget) d_->widget->update();
}

std::string Control::TextFont() const {
  return d_->widget ? d_->widget->font().family().toStdString() : std::string();
}

void Control::SetTextFont(const std::string& family) {
  if (!d_->widget) return;
  QFont f = d_->widget->font();
  if (family.empty() || family == "System") {
    f.setFamily(QApplication::font().family());
  } else if (family == "SmallSystem") {
    // The desktop's font, a little smaller, as labels beside small controls use it.
    f.setFamily(QApplication::font().family());
    // A 10 point desktop font gives 8, and a 7 point one stops at 6. Only this name changes the
    // size; the others keep the current one.
    f.setPointSizeF(std::max(6.0, QApplication::font().pointSizeF() - 2));
  } else {
    f.setFamily(QString::fromStdString(family));
  }
  d_->widget->setFont(f);
}

double Control::TextSize() const { return d_->widget ? d_->widget->font().pointSizeF() : 0; }

void Control::SetTextSize(double points) {
  if (!d_->widget) return;
  QFont f = d_->widget->font();
  f.setPointSizeF(points > 0 ? points : QApplication::font().pointSizeF());
  d_->widget->setFont(f);
}

bool Control::Bold() const { return d_->widget && d_->widget->font().bold(); }
void Control::SetBold(bool bold) {
  if (!d_->widget) return;
  QFont f = d_->widget->font();
  f.setBold(bold);
  d_->widget->setFont(f);
}

bool Control::Italic() const { return d_->widget && d_->widget->font().italic(); }
void Control::SetItalic(bool italic) {
  if (!d_->widget) return;
  QFont f = d_->widget->font();
  f.setItalic(italic);
  d_->widget->setFont(f);
}

// Leaves the former container's list first, so a control is in one list at most. Containers must
// not form a ring, since Shown follows them upward until one has no container.
void Control::PlaceIn(Control& container, int32_t page) {
  if (d_->container) {
    auto& list = d_->container->d_->placed;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  d_->container = &container;
  d_->page = page;
  container.d_->placed.push_back(this);
  // Placing does not change the Qt parent: the widget stays a sibling of the container's, which
  // could otherwise cover it.
  if (d_->widget) d_->widget->raise();
  SetVisible(d_->visible);
}

bool Control::PageShown(int32_t) const { return true; }

void Control::UpdatePlacedControls() {
  // Passes each control its own requested value, so hiding a page does not lose it, and SetVisible
  // carries the change on to nested containers.
  for (Control* c : d_->placed) c->SetVisible(c->d_->visible);
}

void Control::Raise(const std::function<void()>& body) {
  // Calling an empty std::function would throw, so an unset handler is skipped.
  if (body) Dispatch(body);
}

// An override that does not call the default keeps the instance handler from running. For focus
// and hover events this Dispatch runs inside the one made by the event filter.
void Control::Event_Open() { Raise(Open); }
void Control::Event_GotFocus() { Raise(GotFocus); }
void Control::Event_LostFocus() { Raise(LostFocus); }
void Control::Event_MouseEnter() { Raise(MouseEnter); }
void Control::Event_MouseExit() { Raise(MouseExit); }

}  // namespace platform
