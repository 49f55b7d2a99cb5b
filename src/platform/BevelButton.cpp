/*
 * Wraps a QToolButton that can carry a caption, an icon and a menu of text rows. Icon, placement,
 * menu kind and rows are kept in members, and the Qt button is brought into line from them
 * whenever one changes. A click and a chosen row both end in Event_Action, run through Dispatch,
 * which raises Action. The setters test for a missing widget, so the kept state can change without
 * one.
 */
#include "platform/BevelButton.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include "platform/Dispatch.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"

namespace platform {

BevelButton::BevelButton(platform::Window& window, const std::string& caption, int32_t left, int32_t top,
                         int32_t width, int32_t height)
    : Control(window, new QToolButton) {
  QToolButton* b = Button();
  b->setText(QString::fromStdString(caption));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setFocusPolicy(Qt::TabFocus);  // the focus stays on what the button acts on
  QObject::connect(b, &QToolButton::clicked, b, [this] {
    if (menuKind_ == MenuOnPress) return;  // the menu's row is the action
    Dispatch([this] { Event_Action(); });
  });
  SetBounds(left, top, width, height);
}

QToolButton* BevelButton::Button() const { return static_cast<QToolButton*>(Widget()); }

std::string BevelButton::Caption() const { return Button() ? Button()->text().toStdString() : std::string(); }
void BevelButton::SetCaption(const std::string& caption) {
  if (Button()) Button()->setText(QString::fromStdString(caption));
}

void BevelButton::SetIcon(Ref<Picture> icon) {
  icon_ = std::move(icon);
  if (!Button()) return;
  if (icon_) {
    Button()->setIcon(QIcon(QPixmap::fromImage(icon_->Image())));
    Button()->setIconSize(QSize(icon_->Width(), icon_->Height()));
  } else {
    Button()->setIcon(QIcon());
  }
  // The button style depends on whether there is an icon, so it has to be worked out again after
  // each change.
  SetPlacement(placement_);
}

void BevelButton::SetPlacement(int32_t placement) {
  placement_ = placement;
  if (!Button()) return;
  if (!icon_) {
    Button()->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return;
  }
  if (Caption().empty()) {
    Button()->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return;
  }
  const bool under = placement == PlaceBelow || placement == PlaceAbove;
  Button()->setToolButtonStyle(under ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  // Qt's beside style puts the text after the icon in reading direction, so a right-to-left layout
  // is what moves the text to the icon's left.
  Button()->setLayoutDirection(placement == PlaceLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// Rows stay in rows_ under NoMenu and appear again when a kind with a menu is set.
void BevelButton::SetHasMenu(int32_t kind) {
  menuKind_ = kind;
  RebuildMenu();
}

void BevelButton::AddRow(const std::string& text) {
  rows_.push_back(text);
  RebuildMenu();
}

void BevelButton::DeleteAllRows() {
  rows_.clear();
  RebuildMenu();
}

void BevelButton::RebuildMenu() {
  QToolButton* b = Button();
  if (!b) return;
  // setMenu neither owns the menu nor deletes the previous one, so the old menu is remembered and
  // deleted here; otherwise each rebuild would leave one more child on the button.
  QMenu* old = b->menu();
  if (menuKind_ == NoMenu) {
    b->setMenu(nullptr);
    delete old;
    return;
  }
  auto* menu = new QMenu(b);
  for (size_t i = 0; i < rows_.size(); ++i) {
    QAction* a = menu->addAction(QString::fromStdString(rows_[i]));
    // The captured index matches rows_ because every change to the rows builds the whole menu
    // anew.
    QObject::connect(a, &QAction::triggered, b, [this, i] { ChooseRow(static_cast<int32_t>(i)); });
  }
  b->setMenu(menu);
  // MenuOnPress opens the menu from the whole button. Other kinds get a separate arrow, so a click
  // on the main part raises Action and leaves menuValue_ as it was.
  b->setPopupMode(menuKind_ == MenuOnPress ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
  delete old;
}

void BevelButton::ChooseRow(int32_t row) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException("bevel button row " + std::to_string(row));
  // Set before the event runs, so that its handler can already see which row was chosen; a row out
  // of range throws before anything changes.
  menuValue_ = row;
  Dispatch([this] { Event_Action(); });
}

bool BevelButton::Sticky() const { return Button() && Button()->isCheckable(); }
void BevelButton::SetSticky(bool sticky) {
  if (Button()) Button()->setCheckable(sticky);
}

bool BevelButton::Value() const { return Button() && Button()->isChecked(); }
// Qt ignores setChecked on a button that is not checkable, so SetSticky(true) has to come first.
// No click is emitted, hence no Action.
void BevelButton::SetValue(bool pressed) {
  if (Button()) Button()->setChecked(pressed);
}

// Takes the same path as a user's click: a sticky button toggles, and under MenuOnPress no Action
// follows.
void BevelButton::Push() {
  if (Button() && Button()->isEnabled()) Button()->click();
}

void BevelButton::Event_Action() { Raise(Action); }

}  // namespace platform
