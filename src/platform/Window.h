#pragma once
// A window of the framework on a Qt widget: a document window, a movable modal dialog, a
// floating palette, a plain box, a sheet (a dialog modal to its parent window) or a drawer
// (a panel that slides out beside its parent, here a collapsible panel inside it).
//
// Left, Top, Width and Height are those of the content area in global coordinates; the
// frame and title bar lie outside them. Controls sit at absolute positions in the content
// area and follow resizes through their locks. Events are virtual methods that a subclass
// overrides; each runs through Dispatch, so an exception ends in the application's
// unhandled-exception event and never in Qt.
//
// The Open event runs once, after the subclass's constructor has made the controls: at
// the first Show or ShowModal, or on the event loop's next turn, whichever comes first.
// A window is listed in the window list from construction until it closes; a closed
// window is gone and its controls must not be used again.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/MenuHandlers.h"
#include "platform/Rect.h"

class QWidget;
class QMenuBar;

namespace platform {

class Graphics;
class WindowWidget;
class ContentWidget;

class Window {
 public:
  enum class Frame { Document, MovableModal, ModalDialog, Floating, PlainBox, Sheet, Drawer };

  // A sheet or drawer needs its parent window; other frames take none. A window made
  // visible is shown on the event loop's next turn, once its constructor is done.
  explicit Window(Frame frame = Frame::Document, bool visible = false, Window* parent = nullptr);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes a window that deletes itself once it has closed, and returns it.
  template <class T, class... Args>
  static T* Launch(Args&&... args) {
    T* w = new T(std::forward<Args>(args)...);
    w->DeleteWhenClosed();
    return w;
  }

  // Makes a control of type T in this window: T(*this, args...). The window owns it.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = control.get();
    Adopt(std::unique_ptr<Control>(std::move(control)));
    return raw;
  }

  // The window list, front to back: every window of ours that has not closed.
  static int32_t WindowCount();
  static Window* WindowAt(int32_t index);
  static Window* FrontWindow();
  // The window that `widget` belongs to, or nullptr.
  static Window* FromWidget(const QWidget* widget);

  Frame FrameType() const;
  Window* ParentWindow() const;

  // The title as set. A window with a title bar whose title is empty or "Untitled" shows
  // the program's name there instead.
  std::string Title() const;
  void SetTitle(const std::string& title);

  // The title bar's close, minimize and maximize buttons (all shown unless switched off).
  // A window that is not resizeable never shows a maximize button.
  bool CloseButton() const;
  bool MinimizeButton() const;
  bool MaximizeButton() const;
  void SetCloseButton(bool shown);
  void SetMinimizeButton(bool shown);
  void SetMaximizeButton(bool shown);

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

  // The height of the frame above the content area (title bar and menu bar), in pixels;
  // 0 where the window system does not say.
  int32_t FrameMarginTop() const;

  // Size limits of the content area; 0 for a maximum means none.
  int32_t MinWidth() const;
  int32_t MinHeight() const;
  int32_t MaxWidth() const;
  int32_t MaxHeight() const;
  void SetMinWidth(int32_t width);
  void SetMinHeight(int32_t height);
  void SetMaxWidth(int32_t width);
  void SetMaxHeight(int32_t height);
  bool Resizeable() const;
  void SetResizeable(bool resizeable);

  void Show();
  void Hide();
  bool Visible() const;
  void SetVisible(bool visible);
  // Runs Event_Close; when it does not refuse, the window closes for good. Returns true
  // when the window closed (also when it was closed already).
  bool Close();
  bool Closed() const;
  // Shows the window modal to the whole application and returns when it closes or hides.
  void ShowModal();
  // Shows the window as a sheet on `parent` and returns when it closes or hides.
  void ShowModalWithin(Window& parent);
  // Hides a window that is in a modal run without ending the run: a modal window that
  // steps aside while it asks for a panel, and is shown again with Show, goes on as the
  // same modal run, so the code waiting in its ShowModal still waits. Outside a modal
  // run it is Hide.
  void HideKeepingModalRun();
  // Whether the window is in a modal run, also while it is hidden by HideKeepingModalRun.
  bool InModalRun() const;
  // Shows a drawer on an edge of `parent` (0 left, 1 bottom, 2 right, 3 top). The parent
  // grows by the drawer's size and its content area stays as it was; hiding the drawer
  // gives the space back.
  void ShowWithin(Window& parent, int32_t edge = 1);
  // Places the window centred on the main screen's available area.
  void CenterOnScreen();

  void BringToFront();
  void Activate();
  void Minimize();
  void Restore();
  bool Minimized() const;

  // A number that stays the same for the window's life and differs between windows.
  uint32_t Handle() const;

  // The control with the keyboard focus, or nullptr.
  Control* Focus() const;
  // The push buttons that Return or Enter, and Escape, press; nullptr for none.
  Control* DefaultButton() const;
  Control* CancelButton() const;

  int32_t ControlCount() const;
  Control* ControlAt(int32_t index) const;
  // The control with this name (and index, for a control array), or nullptr.
  Control* ControlNamed(const std::string& name, int32_t index = -1) const;

  // The background colour of the content area; without one the desktop's is used.
  bool HasBackColor() const;
  Color BackColor() const;
  void SetBackColor(Color color);
  void ClearBackColor();
  // Repaints the content area (the Paint event and every control) soon.
  void Refresh();

  // Puts a menu bar above the content area. The window takes the bar and deletes it with
  // itself, or when another bar (or nullptr) replaces it.
  void SetMenuBar(QMenuBar* bar);

  // The window's top-level widget and the widget that holds its controls.
  QWidget* Widget() const;
  QWidget* Content() const;

  // Menu commands bound by item name, asked before the application's.
  MenuHandlers MenuHandler;

  // Asked before a menu opens, and when focus or selection changes.
  virtual void Event_EnableMenuItems() {}

 protected:
  virtual void Event_Open() {}
  // Returns true to refuse closing.
  virtual bool Event_Close() { return false; }
  virtual void Event_Moved() {}
  virtual void Event_Resizing() {}
  virtual void Event_Resized() {}
  virtual void Event_Activate() {}
  virtual void Event_Deactivate() {}
  virtual void Event_Minimize() {}
  virtual void Event_Restore() {}
  // The window came onto the screen, or left it (hidden, minimized, hidden with the
  // application); not sent for the hide of a window that closes.
  virtual void Event_Shown() {}
  virtual void Event_Hidden() {}
  // A key that the focused control did not take; returns true when consumed. A key not
  // consumed goes on to the default and cancel buttons and then to Qt.
  virtual bool Event_KeyDown(const std::string& key) {
    (void)key;
    return false;
  }
  // A click in the content area outside any control; returns true when handled.
  virtual bool Event_MouseDown(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return false;
  }
  virtual void Event_MouseDrag(int32_t x, int32_t y) {
    (void)x;
    (void)y;
  }
  virtual void Event_MouseUp(int32_t x, int32_t y) {
    (void)x;
    (void)y;
  }
  // Draws the content area behind the controls, after the background colour.
  virtual void Event_Paint(Graphics& g) { (void)g; }

 private:
  friend class Control;
  friend class WindowWidget;
  friend class ContentWidget;
  struct Impl;
  friend struct Impl;
  std::unique_ptr<Impl> d_;

  void Adopt(std::unique_ptr<Control> control);
  void DeleteWhenClosed();
  void Register(Control* control);
  void Unregister(Control* control);
};

}  // namespace platform
