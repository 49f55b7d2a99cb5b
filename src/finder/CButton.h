#pragma once
// A small self-drawn button on a canvas: a gray fill that shows its state (on, normal,
// disabled), its icon (stretched with ScaleToFit) or a centred caption, a one-pixel gray
// frame and, when asked, a bevel. Its value works as a momentary (0) or toggle (1) switch.
// It tells double clicks itself (the desktop's double-click time, within 5 pixels) and
// can show a menu when held down, through its timer.
//
// Events for the owner: the canvas's MouseDown (its answer decides whether the button
// gets the release), MouseUp, Paint and Open, plus CBLoadMenu and DoubleClick below.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Picture.h"
#include "platform/Ref.h"
#include "platform/Timer.h"

class CButton;

// The menu a button can show: rows of text; Fire reports the chosen row.
class CButtonMenu {
 public:
  void AddRow(const std::string& text) { rows_.push_back(text); }
  void DeleteAllRows() { rows_.clear(); }
  const std::vector<std::string>& Rows() const { return rows_; }
  void SetName(const std::string& name) { MenuName = name; }
  std::string GetName() const { return MenuName; }
  // Shows the rows at the mouse; Fire gets the chosen one.
  void Open();
  std::function<void(const std::string& text)> Fire;

 private:
  std::string MenuName;
  std::vector<std::string> rows_;
};

// The press-and-hold timer of a button.
class CButtonTimer : public platform::Timer {
 public:
  void init(CButton* button) { myCButton = button; }
  ~CButtonTimer() override { myCButton = nullptr; }

 protected:
  void Event_Action() override;

 private:
  CButton* myCButton = nullptr;
};

class CButton : public platform::Canvas {
 public:
  CButton(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 20, int32_t height = 20);

  bool Value() const { return pValue; }
  void SetValue(bool value);
  void SetHighlight(bool value);
  void SetTopLeft(platform::Color c);
  void SetBotRight(platform::Color c);
  void SetTextColor(platform::Color c, bool redraw);
  platform::Color TextColor() const { return TxtColor; }
  // A nil picture keeps the icon there is.
  void SetIcon(platform::Ref<platform::Picture> picture);
  void SetMenu(CButtonMenu* menu);
  void SetTimer(CButtonTimer* timer, int32_t periodMs);
  void SetButtonType(int32_t type) { ButtonType = type; }
  int32_t GetButtonType() const { return ButtonType; }
  void SetShowBevel(bool show) { ShowBevel = show; }
  void SetBoldCaption(bool bold) { Bold = bold; }
  void LoadMenu();
  void AddRow(const std::string& text);
  void DeleteAllRows();
  void DisplayMenu();
  void SetMenuName(const std::string& name);
  // Raises MouseUp with the mouse's position now.
  void DoMouseUp();

  // The drawing state: 1 on, 2 normal, 3 disabled.
  int32_t DrawingState() const;
  platform::Color FillColor() const;
  void DrawBevel(platform::Graphics& g, int32_t state);
  void DrawCaption(platform::Graphics& g, int32_t state);

  // A press at (x, y) at tick count `ticks` (sixtieths of a second), as the mouse gives
  // it with the tick count now.
  bool PressAt(int32_t x, int32_t y, int64_t ticks);

  std::string Caption;
  int32_t CaptionDelta = 0;
  bool ShowedMenu = false;
  bool Transparent = false;
  bool ScaleToFit = false;

  std::function<void()> CBLoadMenu;
  std::function<void()> DoubleClick;  // (hides the canvas's own, which this button replaces)

 protected:
  void Event_Open() override;
  void Event_Paint(platform::Graphics& g) override;
  bool Event_MouseDown(int32_t x, int32_t y) override;
  void Event_MouseUp(int32_t x, int32_t y) override;
  void Event_DoubleClick(int32_t, int32_t) override {}
  // For subclasses: run after the colours are set when the button opens.
  virtual void OpenButton() {}

  bool pValue = false;
  platform::Color BotRight{};
  platform::Color TopLeft{};
  platform::Color TxtColor = platform::Color::RGB(0, 0, 0);
  platform::Ref<platform::Picture> icon;
  bool Bold = false;
  int32_t ButtonType = 0;
  CButtonMenu* myMenu = nullptr;
  CButtonTimer* menuTimer = nullptr;
  bool ShowBevel = false;
  // The last press that was not part of a double click; none before the first press.
  struct Click {
    int64_t ticks;
    int32_t x, y;
  };
  std::optional<Click> LastClick;
};

// The Find Files window's calendar button: a toggle showing the calendar picture.
class CalendarIcon : public CButton {
 public:
  using CButton::CButton;

 protected:
  void OpenButton() override;
};
