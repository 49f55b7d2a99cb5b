/*
 * Turns a MenuItem tree into a temporary QMenu, runs it, and maps the chosen QAction back to its
 * item. Build applies the options and has PopupBuilder fill the menu recursively. Showing and
 * measuring share that path, so a measured size includes the same font, hidden items and help
 * entry as the menu shown.
 */
#include "platform/MenuPopup.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPoint>
#include <QString>

#include <map>

#include "platform/detail/MenuShortcut.h"

namespace platform {
namespace {

// Qt reads "&" as a mnemonic marker; menu texts show it as it stands.
QString MenuText(const std::string& text) {
  QString t = QString::fromStdString(text);
  if (t.isEmpty()) return QStringLiteral(" ");
  return t.replace(u'&', QStringLiteral("&&"));
}

// Builds the Qt menu for the children of `menu`; remembers which item each action is.
class PopupBuilder {
 public:
  // Holds only command items; separators, submenu titles and the help action are absent. The
  // references keep the items alive while the menu is open.
  std::map<QAction*, Ref<MenuItem>> items;

  // `placedItem` counts hidden children too: with child 0 hidden, 2 still means the third child. A
  // hidden or out-of-range index gives nullptr, and the menu then opens with its corner at the
  // point.
  QAction* Fill(QMenu& qmenu, const MenuItem& menu, int32_t placedItem) {
    QAction* placed = nullptr;
    for (int32_t i = 0; i < menu.Count(); ++i) {
      Ref<MenuItem> item = menu.Item(i);
      if (!item->Visible) continue;
      QAction* action = Add(qmenu, item);
      if (i == placedItem) placed = action;
    }
    return placed;
  }

 private:
  QAction* Add(QMenu& qmenu, const Ref<MenuItem>& item) {
    if (item->IsSeparator()) return qmenu.addSeparator();
    if (item->Count() > 0) {
      QMenu* sub = qmenu.addMenu(MenuText(item->Text));
      sub->setFont(qmenu.font());
      // The placed index belongs to the top level alone, so submenus get -1.
      Fill(*sub, *item, -1);
      sub->menuAction()->setEnabled(item->Enabled);
      return sub->menuAction();
    }
    QString text = MenuText(item->Text);
    QKeySequence seq = MenuShortcutSequence(item->KeyboardShortcut);
    // Qt shows the text after a tab in the shortcut column, without binding the key.
    if (!seq.isEmpty()) text += u'\t' + seq.toString(QKeySequence::NativeText);
    QAction* action = qmenu.addAction(text);
    action->setEnabled(item->Enabled);
    action->setCheckable(item->Checked);
    action->setChecked(item->Checked);
    items[action] = item;
    return action;
  }
};

// Builds the whole Qt menu for a showing or a measurement; returns the placed action.
QAction* Build(QMenu& qmenu, PopupBuilder& builder, const MenuItem& menu,
               const PopupMenuOptions& options, QAction*& help) {
  // Set before Fill, because submenus copy the font as they are created.
  if (options.FontSize > 0) {
    QFont f = qmenu.font();
    f.setPointSize(options.FontSize);
    qmenu.setFont(f);
  }
  QAction* placed = builder.Fill(qmenu, menu, options.PlacedItem);
  help = nullptr;
  if (!options.HelpText.empty()) {
    qmenu.addSeparator();
    help = qmenu.addAction(MenuText(options.HelpText));
  }
  return placed;
}

}  // namespace

PopupMenuChoice ShowPopupMenu(const MenuItem& menu, int32_t x, int32_t y,
                              const PopupMenuOptions& options) {
  QMenu qmenu;
  QAction* help = nullptr;
  PopupBuilder builder;
  QAction* placed = Build(qmenu, builder, menu, options, help);
  if (qmenu.actions().isEmpty()) return {};
  QAction* chosen = qmenu.exec(QPoint(x, y), placed);
  PopupMenuChoice choice;
  if (!chosen) return choice;
  // `help` is null when there is no help text, but `chosen` is known to be non-null here.
  if (chosen == help) {
    choice.Help = true;
    return choice;
  }
  auto it = builder.items.find(chosen);
  // Enabled is read again because the event loop ran while the menu was open and the item may have
  // changed.
  if (it != builder.items.end() && it->second->Enabled) choice.Item = it->second;
  return choice;
}

// A text of "-" becomes a separator but keeps its place in the count: for "A", "-", "B", choosing
// B returns 2.
int32_t ShowTextPopupMenu(const std::vector<std::string>& texts, int32_t x, int32_t y,
                          int32_t placedItem) {
  MenuItem menu;
  for (const std::string& t : texts) menu.Append(New<MenuItem>(t));
  PopupMenuChoice choice = ShowPopupMenu(menu, x, y, PopupMenuOptions{placedItem, "", 0});
  if (!choice.Item) return -1;
  for (int32_t i = 0; i < menu.Count(); ++i)
    if (menu.Item(i) == choice.Item) return i;
  return -1;
}

// Takes the size hint of a menu that is built but never shown.
PopupMenuSize MeasurePopupMenu(const MenuItem& menu, const PopupMenuOptions& options) {
  QMenu qmenu;
  QAction* help = nullptr;
  PopupBuilder builder;
  Build(qmenu, builder, menu, options, help);
  const QSize size = qmenu.sizeHint();
  return PopupMenuSize{size.width(), size.height()};
}

}  // namespace platform
