#pragma once
// The small floating window that shows how far a batch copy or move has got, with a Stop
// button. There is at most one, kept in Globals::waitWin from its opening to its closing;
// the file operation code makes it, feeds it every status and closes it when the batch
// ends.
#include <string>

#include "platform/FileOperationStatus.h"
#include "platform/ProgressBar.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/WindowWeakRef.h"
#include "widgets/ModalTypeWindow.h"

class wait : public ModalTypeWindow {
 public:
  wait();

  // Shows `message` and sets the title; the Stop button, height and bar stay as they are.
  void init(const std::string& message, const std::string& title);
  // Shows `message` with the bar at `fraction` x 100 of its maximum.
  void init(const std::string& message, double fraction);
  // The file operation form: "Copying "name" (3 MB of 10 MB)" with the bar at the bytes
  // done of the total; the status may be null, and the name empty. Shows Stop.
  void init(const std::string& name, const std::string& operation, const platform::FileOperationStatus* status);

  platform::ProgressBar* pb;
  platform::StaticText* st;
  platform::PushButton* StopBtn;

 protected:
  void Open() override;
  bool Event_Close() override;
  void StopBtn_Action();

 private:
  void Forget();
  std::string StatusLine(const std::string& name, const std::string& operation, const std::string& counts) const;
  void ShowNow();
};

namespace Globals {
// The progress window while it is open; a closed one reads as none.
extern platform::WindowWeakRef<class wait> waitWin;
}  // namespace Globals
