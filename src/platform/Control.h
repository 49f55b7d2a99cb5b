#pragma once
// The base of every control: a widget placed at an absolute position in its window's
// content area, with the framework's common properties (name, index in a control array,
// bounds, locks to the window's edges, visibility, enabling, help tag, font) and the
// events every control has (Open, GotFocus, LostFocus, MouseEnter, MouseExit).
//
// A control belongs to its window: it is made with the window it goes into, and the
// window deletes the controls it made with Window::Add. Coordinates are always relative
// to the window's content area, also for a control placed on a tab panel page. Once the
// window has closed the control's widget is gone; its properties then read as zero or
// empty and setting them does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/MenuHandlers.h"
#include "platform/Rect.h"

class QWidget;

namespace platform {

class Window;

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The control that owns `widget` (or one of its ancestors), or nullptr.
  static Control* FromWidget(const QWidget* widget);

  // The window the control is in; nullptr once that window has been destroyed.
  platform::Window* Window() const;
  // The underlying Qt widget, for other parts of the platform layer; nullptr once the
  // window has closed.
  QWidget* Widget() const;
  bool Alive() const { return Widget() != nullptr; }

  std::string Name;
  // Position in a control array; -1 for a control that is not part of one.
  int32_t Index = -1;

  int32_t Left() const;
  int32_t Top() const;
  int32_t Width() const;
  int32_t Height() const;
  void SetLeft(int32_t left);
  void SetTop(int32_t top);
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // Left, Top, Width and Height as one value.
  Rect Bounds() const { return {Left(), Top(), Width(), Height()}; }
  void SetBounds(const Rect& r) { SetBounds(r.Left, r.Top, r.Width, r.Height); }

  // Which window edges the control keeps its distance to when the window is resized.
  // Locked left and right, it stretches with the window; locked right only, it moves
  // along; locked on neither side, or left only, it stays. The same holds for top and
  // bottom. All are off for a new control.
  bool LockLeft = false;
  bool LockTop = false;
  bool LockRight = false;
  bool LockBottom = false;

  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // The tooltip shown when the mouse rests over the control; empty for none.
  std::string HelpTag() const;
  void SetHelpTag(const std::string& tag);

  void SetFocus();
  bool HasFocus() const;
  // Repaints the control soon.
  virtual void Refresh();

  // Font family ("System" or empty for the default), size in points (0 for the default).
  std::string TextFont() const;
  void SetTextFont(const std::string& family);
  double TextSize() const;
  void SetTextSize(double points);
  bool Bold() const;
  void SetBold(bool bold);
  bool Italic() const;
  void SetItalic(bool italic);

  // Puts the control on a page of a container control (a tab panel) so that it shows
  // only while that page is showing. Its bounds stay relative to the window.
  void PlaceIn(Control& container, int32_t page = 0);
  // For a container control: whether `page` is the one showing. Controls that hold no
  // others show all their "pages".
  virtual bool PageShown(int32_t page) const;
  // For a container control: shows and hides the controls placed on its pages after the
  // page showing has changed.
  void UpdatePlacedControls();
  // The container the control was placed in (nullptr: the window itself) and its page.
  Control* Container() const;
  int32_t ContainerPage() const;
  // Whether the control can be seen: visible itself, and its container showing its page.
  bool Shown() const;

  // Instance handlers, each run through Dispatch by the default event methods below.
  std::function<void()> Open;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;

  // The events, for subclasses of a control; each default raises the instance handler.
  virtual void Event_Open();
  virtual void Event_GotFocus();
  virtual void Event_LostFocus();
  virtual void Event_MouseEnter();
  virtual void Event_MouseExit();

  // Menu commands the control answers while it has the focus, bound by item name; the
  // menu bar asks them before the window's and the application's.
  MenuHandlers MenuHandler;
  // Asked before the window's own enabling while the control has the focus, so that a
  // focused control can set its items' text and enabling.
  virtual void Event_EnableMenuItems() {}

 protected:
  // Takes `widget` into the window's content area; the control owns the widget from here.
  Control(platform::Window& window, QWidget* widget);

  // Runs `body` through Dispatch when it is set.
  static void Raise(const std::function<void()>& body);

 private:
  friend class platform::Window;
  struct Impl;
  std::unique_ptr<Impl> d_;

  void DetachFromWindow();
  void FollowResize(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight);
};

}  // namespace platform
