/*
 * Wraps a QTabWidget whose pages hold nothing, and turns its change of page into an update of the
 * placed controls followed by the Change event.
 */
#include "platform/TabPanel.h"

#include <QTabWidget>

#include "platform/Dispatch.h"
#include "platform/Exceptions.h"

namespace platform {

TabPanel::TabPanel(platform::Window& window, const std::vector<std::string>& tabs, int32_t left, int32_t top,
                   int32_t width, int32_t height)
    : Control(window, new QTabWidget) {
  // The pages stay empty: the controls of a page are the window's, shown and hidden with it.
  for (const auto& t : tabs) Append(t);
  // Connected after the first tabs are added: Qt makes the first one current and signals it, which
  // would otherwise raise Change while the panel is being built. The placed controls are updated
  // before the event is dispatched.
  QObject::connect(Tabs(), &QTabWidget::currentChanged, Tabs(), [this] {
    UpdatePlacedControls();
    Dispatch([this] { Event_Change(); });
  });
  SetBounds(left, top, width, height);
}

QTabWidget* TabPanel::Tabs() const { return static_cast<QTabWidget*>(Widget()); }

// TabCount is 0 without a widget, so each index raises then, and callers can use Tabs() after this
// check without a null test.
void TabPanel::CheckTab(int32_t tab) const {
  if (tab < 0 || tab >= TabCount()) throw OutOfBoundsException("tab " + std::to_string(tab));
}

void TabPanel::Append(const std::string& caption) {
  if (!Tabs()) return;
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_TransparentForMouseEvents);
  Tabs()->addTab(page, QString::fromStdString(caption));
}

int32_t TabPanel::TabCount() const { return Tabs() ? Tabs()->count() : 0; }

std::string TabPanel::Caption(int32_t tab) const {
  CheckTab(tab);
  return Tabs()->tabText(tab).toStdString();
}

void TabPanel::SetCaption(int32_t tab, const std::string& caption) {
  CheckTab(tab);
  Tabs()->setTabText(tab, QString::fromStdString(caption));
}

// Also -1 when the panel has no tabs.
int32_t TabPanel::Value() const { return Tabs() ? Tabs()->currentIndex() : -1; }

void TabPanel::SetValue(int32_t tab) {
  CheckTab(tab);
  Tabs()->setCurrentIndex(tab);
}

bool TabPanel::PageShown(int32_t page) const { return page == Value(); }

void TabPanel::Event_Change() { Raise(Change); }

}  // namespace platform
