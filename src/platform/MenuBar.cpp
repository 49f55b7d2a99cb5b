#include "platform/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <vector>

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/detail/MenuShortcut.h"
#include "platform/Window.h"

namespace platform {
namespace {

MenuBar* g_active = nullptr;
const QString kMenuBarName = QStringLiteral("tallowfenMenuBar");

QString MenuText(const std::string& text) {
  QString t = QString::fromStdString(text);
  if (t.isEmpty()) return QStringLiteral(" ");
  return t.replace(u'&', QStringLiteral("&&"));
}

bool IsCommand(const MenuItem& item) { return item.Count() == 0 && !item.IsSeparator(); }

// Actions are shared by name; an item without a name goes by its text.
std::string ActionKey(const MenuItem& item) { return item.Name.empty() ? "@" + item.Text : item.Name; }

// The window the menus act on: the active window of ours, else the frontmost visible one.
Window* FrontWindow() {
  if (QWidget* active = QApplication::activeWindow())
    if (Window* w = Window::FromWidget(active)) return w;
  for (int32_t i = 0; i < Window::WindowCount(); ++i)
    if (Window* w = Window::WindowAt(i); w && w->Visible()) return w;
  return nullptr;
}

// The control with the focus in the front window: it takes part in the menus first.
Control* FocusedControl(Window* front) { return front ? front->Focus() : nullptr; }

template <class F>
void ForEachItem(const MenuItem& menu, const F& f) {
  for (int32_t i = 0; i < menu.Count(); ++i) {
    Ref<MenuItem> item = menu.Item(i);
    f(item);
    ForEachItem(*item, f);
  }
}

bool IsMainWindow(const QWidget* w) {
  if (!w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

}  // namespace

struct MenuBar::Impl : QObject {
  MenuBar& bar;
  std::map<std::string, QPointer<QAction>> actions;
  std::map<QKeySequence, QAction*> keyActions;
  bool refreshing = false;
  bool refreshQueued = false;
  bool quitEnabled = true;
  bool connected = false;

  explicit Impl(MenuBar& b) : bar(b) {}

  // Qt's side is made once an application object exists.
  bool Ready() {
    if (!qApp) return false;
    if (!connected) {
      connected = true;
      qApp->installEventFilter(this);
      connect(qApp, &QApplication::focusChanged, this, [this] { QueueRefresh(); });
      connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { QueueRefresh(); });
    }
    return true;
  }

  // New windows get the shortcuts as they are first shown. Before Qt matches a key
  // against the shortcuts, a key that one of them uses refreshes the enabling, so the
  // key obeys what holds at its press (a selection changed a moment ago), not what held
  // at the last focus change or menu opening.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        CloseMenuOfBar(watched))
      return true;
    if (event->type() == QEvent::Show && g_active == &bar && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (IsMainWindow(w)) Attach(w);
    } else if (event->type() == QEvent::ShortcutOverride && g_active == &bar &&
               IsShortcutKey(*static_cast<QKeyEvent*>(event))) {
      Refresh();
    }
    return QObject::eventFilter(watched, event);
  }

  // Escape in a menu opened from a window's menu bar closes the menu and gives the keys
  // back to the window at once. Qt would leave the bar holding the keyboard, its title
  // marked, until a second Escape; a submenu still closes on its own. Whether `watched`
  // was such a menu.
  static bool CloseMenuOfBar(QObject* watched) {
    auto* menu = qobject_cast<QMenu*>(watched);
    auto* qbar = menu ? qobject_cast<QMenuBar*>(menu->parentWidget()) : nullptr;
    if (!qbar || qbar->objectName() != kMenuBarName || !menu->isVisible()) return false;
    menu->hide();
    if (qbar->hasFocus()) {  // the bar was reached by the keyboard before the menu opened
      QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(qbar, &leave);
    }
    return true;
  }

  // Whether a shortcut could take this key: the same key with the same Ctrl, Alt and Meta
  // (Shift is left out, since a shifted character may stand for its key either way).
  bool IsShortcutKey(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers kMods = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    for (const auto& entry : keyActions) {
      if (entry.first.count() == 0) continue;
      const QKeyCombination combo = entry.first[0];
      if (combo.key() == key.key() && (combo.keyboardModifiers() & kMods) == (key.modifiers() & kMods)) return true;
    }
    return false;
  }

  void QueueRefresh() {
    if (g_active != &bar || refreshQueued) return;
    refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
      refreshQueued = false;
      Refresh();
    });
  }

  // ---- Refresh ----

  void Refresh() {
    if (refreshing) return;  // an enabling handler asked for enabling
    refreshing = true;
    Window* front = FrontWindow();
    Application* app = Application::Instance();
    // An auto-enabled item is enabled at every refresh; the windows and the
    // application then switch off what does not apply.
    ForEachItem(bar, [&](const Ref<MenuItem>& item) { item->Enabled = item->AutoEnable; });
    if (Control* focused = FocusedControl(front)) Dispatch([focused] { focused->Event_EnableMenuItems(); });
    if (front) Dispatch([front] { front->Event_EnableMenuItems(); });
    if (app) Dispatch([app] { app->Event_EnableMenuItems(); });
    if (!quitEnabled)
      ForEachItem(bar, [](const Ref<MenuItem>& item) {
        if (item->ItemKind == Kind::Quit) item->Enabled = false;
      });
    refreshing = false;
    if (Ready()) Sync();
  }

  // ---- Qt actions ----

  void Sync() {
    std::map<QKeySequence, bool> keys;  // each key, and whether one of its items is enabled
    ForEachItem(bar, [&](const Ref<MenuItem>& item) {
      if (!IsCommand(*item)) return;
      SyncAction(*item);
      QKeySequence seq = MenuShortcutSequence(item->KeyboardShortcut);
      if (!seq.isEmpty() && item->Visible) keys[seq] = keys[seq] || item->Enabled;
    });
    if (g_active != &bar) return;
    bool same = keys.size() == keyActions.size();
    for (auto it = keys.begin(); same && it != keys.end(); ++it) same = keyActions.count(it->first) != 0;
    if (!same) RebuildKeyActions(keys);
    for (auto& [seq, enabled] : keys) keyActions[seq]->setEnabled(enabled);
  }

  QAction* ActionFor(const MenuItem& item) {
    const std::string key = ActionKey(item);
    QPointer<QAction>& action = actions[key];
    if (!action) {
      action = new QAction(this);
      action->setObjectName(QString::fromStdString(item.Name));
      connect(action, &QAction::triggered, this, [this, name = item.Name] { bar.Choose(name); });
    }
    return action;
  }

  void SyncAction(const MenuItem& item) {
    QAction* action = ActionFor(item);
    // The shortcut is shown beside the text; the key itself belongs to the key action.
    QString text = MenuText(item.Text);
    QKeySequence seq = MenuShortcutSequence(item.KeyboardShortcut);
    if (!seq.isEmpty()) text += u'\t' + seq.toString(QKeySequence::NativeText);
    action->setText(text);
    action->setEnabled(item.Enabled);
    action->setVisible(item.Visible);
    action->setCheckable(item.Checked);
    action->setChecked(item.Checked);
  }

  void RebuildKeyActions(const std::map<QKeySequence, bool>& keys) {
    DropKeyActions();
    for (const auto& entry : keys) {
      const QKeySequence seq = entry.first;
      auto* action = new QAction(this);
      action->setShortcut(seq);
      action->setShortcutContext(Qt::WindowShortcut);
      connect(action, &QAction::triggered, this, [this, seq] { OnKey(seq); });
      keyActions[seq] = action;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (IsMainWindow(w)) Attach(w);
  }

  void DropKeyActions() {
    for (auto& entry : keyActions) delete entry.second;
    keyActions.clear();
  }

  void Attach(QWidget* w) {
    for (auto& entry : keyActions) w->addAction(entry.second);
  }

  // ---- Commands ----

  void OnKey(const QKeySequence& seq) {
    Refresh();
    Window* front = FrontWindow();
    Application* app = Application::Instance();
    std::vector<Ref<MenuItem>> candidates;
    ForEachItem(bar, [&](const Ref<MenuItem>& item) {
      if (IsCommand(*item) && item->Visible && item->Enabled &&
          MenuShortcutSequence(item->KeyboardShortcut) == seq)
        candidates.push_back(item);
    });
    if (candidates.empty()) return;
    Ref<MenuItem> chosen;
    Control* focused = FocusedControl(front);
    for (auto& c : candidates)
      if (!chosen && focused && focused->MenuHandler.Has(c->Name)) chosen = c;
    for (auto& c : candidates)
      if (!chosen && front && front->MenuHandler.Has(c->Name)) chosen = c;
    for (auto& c : candidates)
      if (!chosen && app && app->MenuHandler.Has(c->Name)) chosen = c;
    Deliver(chosen ? chosen : candidates.front());
  }

  bool Deliver(const Ref<MenuItem>& item) {
    const std::string name = item->Name;
    Window* front = FrontWindow();
    Application* app = Application::Instance();
    Control* focused = FocusedControl(front);
    bool handled = false;
    Dispatch([&] {
      if (focused && focused->MenuHandler.Invoke(name))
        handled = true;
      else if (front && front->MenuHandler.Invoke(name))
        handled = true;
      else if (app && app->MenuHandler.Invoke(name))
        handled = true;
    });
    if (!handled && item->ItemKind == Kind::Quit && Application::Instance())
      Application::Instance()->Quit();
    return handled;
  }

  // ---- Menus on windows ----

  QMenuBar* MakeQMenuBar() {
    auto* qbar = new QMenuBar;
    qbar->setObjectName(kMenuBarName);
    for (int32_t i = 0; i < bar.Count(); ++i) {
      Ref<MenuItem> menu = bar.Item(i);
      if (!menu->Visible) continue;
      QMenu* qmenu = qbar->addMenu(MenuText(menu->Text));
      std::weak_ptr<MenuItem> weak = menu.Shared();
      connect(qmenu, &QMenu::aboutToShow, this, [this, qmenu, weak] {
        Refresh();
        if (auto m = weak.lock()) Populate(qmenu, *m);
      });
      Populate(qmenu, *menu);
    }
    return qbar;
  }

  // Fills a Qt menu from the model as it is now, submenus included.
  void Populate(QMenu* qmenu, const MenuItem& menu) {
    for (QMenu* old : qmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
    qmenu->clear();
    for (int32_t i = 0; i < menu.Count(); ++i) {
      Ref<MenuItem> item = menu.Item(i);
      if (!item->Visible) continue;
      if (item->IsSeparator()) {
        qmenu->addSeparator();
      } else if (item->Count() > 0) {
        auto* sub = new QMenu(MenuText(item->Text), qmenu);
        qmenu->addMenu(sub);
        sub->menuAction()->setEnabled(item->Enabled);
        Populate(sub, *item);
      } else {
        SyncAction(*item);
        qmenu->addAction(ActionFor(*item));
      }
    }
  }
};

MenuBar::MenuBar() : d_(std::make_unique<Impl>(*this)) {}

MenuBar::~MenuBar() {
  if (g_active == this) g_active = nullptr;
}

MenuBar* MenuBar::Current() {
  if (g_active) return g_active;
  Application* app = Application::Instance();
  return app ? app->MenuBar.Get() : nullptr;
}

void MenuBar::Activate() {
  if (g_active && g_active != this) g_active->d_->DropKeyActions();
  g_active = this;
  if (!d_->Ready()) return;
  // The shortcuts exist from now on; the enabling handlers run from the event loop, since
  // a window installing the bar may still be making its controls.
  d_->Sync();
  d_->QueueRefresh();
}

void MenuBar::InstallOn(Window& window) {
  if (!d_->Ready()) return;
  if (g_active != this) Activate();
  // Installing again replaces the bar made before, which the window still holds.
  if (QWidget* w = window.Widget())
    for (QMenuBar* old : w->findChildren<QMenuBar*>(kMenuBarName, Qt::FindDirectChildrenOnly))
      delete old;
  window.SetMenuBar(d_->MakeQMenuBar());
  if (QWidget* w = window.Widget()) d_->Attach(w);
}

void MenuBar::UpdateEnabling() { d_->Refresh(); }

bool MenuBar::Choose(const std::string& name) {
  d_->Refresh();
  Ref<MenuItem> item = Child(name);
  if (!item || !item->Enabled || !IsCommand(*item)) return false;
  return d_->Deliver(item);
}

void MenuBar::SetQuitEnabled(bool enabled) {
  d_->quitEnabled = enabled;
  d_->Refresh();
}

bool MenuBar::QuitEnabled() const { return d_->quitEnabled; }

}  // namespace platform
