#pragma once
// A check box in the open panel's area under the file list. Every click is told to its
// receivers (the panel) as a SingleStringNotification carrying the box's command key.
#include <any>
#include <cstdint>
#include <string>

#include "core/Notifier.h"
#include "core/Receiver.h"

namespace platform {
class FileDialog;
}

class OpenFileButton : public Notifier {
 public:
  // `receiver` is told about clicks; it is not kept alive by the box.
  OpenFileButton(double left, double top, double width, double height, const std::string& command,
                 const std::string& title, Receiver& receiver);

  // Places the box in the panel's check-box area; until then it shows nowhere.
  void AddTo(platform::FileDialog& panel);
  // 1 when ticked, 0 when not (or not placed).
  int32_t state() const;

  void Event_Action();
  // The command key.
  std::any Data() const;

 private:
  std::string Command;
  double left_, top_, width_, height_;
  std::string title_;
  platform::FileDialog* panel_ = nullptr;
  int32_t box_ = -1;
};
