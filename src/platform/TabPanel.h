#pragma once
// A tab panel. Controls are put on its pages with Control::PlaceIn(panel, page) and show
// only while their page is in front. Value is the page in front, from 0; Change runs
// whenever it changes, by a click or by the program.
#include <functional>
#include <string>
#include <vector>

#include "platform/Control.h"

class QTabWidget;

namespace platform {

class TabPanel : public Control {
 public:
  TabPanel(platform::Window& window, const std::vector<std::string>& tabs = {}, int32_t left = 0, int32_t top = 0,
           int32_t width = 300, int32_t height = 200);

  void Append(const std::string& caption);
  int32_t TabCount() const;
  // Raises OutOfBoundsException for a tab that does not exist.
  std::string Caption(int32_t tab) const;
  void SetCaption(int32_t tab, const std::string& caption);

  int32_t Value() const;
  // Raises OutOfBoundsException for a tab that does not exist.
  void SetValue(int32_t tab);

  bool PageShown(int32_t page) const override;

  std::function<void()> Change;
  virtual void Event_Change();

 private:
  QTabWidget* Tabs() const;
  void CheckTab(int32_t tab) const;
};

}  // namespace platform
