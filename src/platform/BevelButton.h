#pragma once
// A bevel button: a caption and an icon, optionally a menu of rows attached to it. With a
// menu, pressing the button shows the menu; choosing a row sets MenuValue to that row and
// runs Action. Without one, a click runs Action. As a push button, a click does not take
// the keyboard focus; Tab reaches the button.
#include <functional>
#include <string>
#include <vector>

#include "platform/Control.h"
#include "platform/Ref.h"

class QToolButton;

namespace platform {

class Picture;

class BevelButton : public Control {
 public:
  // Where the caption goes relative to the icon.
  enum CaptionPlacement : int32_t { PlaceDefault = 0, PlaceRight = 1, PlaceLeft = 2, PlaceBelow = 3, PlaceAbove = 4 };
  // How the menu is attached: none, the whole button opens it, or an arrow at its side does.
  enum MenuKind : int32_t { NoMenu = 0, MenuOnPress = 1, MenuOnArrow = 2 };

  BevelButton(platform::Window& window, const std::string& caption = {}, int32_t left = 0, int32_t top = 0,
              int32_t width = 80, int32_t height = 24);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  Ref<Picture> Icon() const { return icon_; }
  void SetIcon(Ref<Picture> icon);
  int32_t Placement() const { return placement_; }
  void SetPlacement(int32_t placement);

  int32_t HasMenu() const { return menuKind_; }
  void SetHasMenu(int32_t kind);
  void AddRow(const std::string& text);
  void DeleteAllRows();
  int32_t ListCount() const { return static_cast<int32_t>(rows_.size()); }
  // The row chosen last from the menu, -1 before any.
  int32_t MenuValue() const { return menuValue_; }

  // A sticky bevel button keeps its pressed state; Value is that state.
  bool Sticky() const;
  void SetSticky(bool sticky);
  bool Value() const;
  void SetValue(bool pressed);

  void Push();

  std::function<void()> Action;
  virtual void Event_Action();

  // Chooses a row as the menu would, for keyboard handling and tests.
  void ChooseRow(int32_t row);

 private:
  QToolButton* Button() const;
  void RebuildMenu();
  Ref<Picture> icon_;
  int32_t placement_ = PlaceDefault;
  int32_t menuKind_ = NoMenu;
  int32_t menuValue_ = -1;
  std::vector<std::string> rows_;
};

}  // namespace platform
