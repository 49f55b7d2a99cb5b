#pragma once
// The splash window: the first window after launch. It shows the splash picture with the
// version, a notice and the launcher reader's progress, and starts that reader. After two
// seconds, a click, or a key other than Return and Enter, it goes and the application
// hides; while the reader still runs it only hides, and a 200 ms poll closes it once the
// reader is done.
#include <string>

#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "widgets/WinCheckWin.h"

class Splash : public WinCheckWin {
 public:
  Splash();
  ~Splash() override;

  // Starts the reader, lays the window out and shows it.
  void Init();
  // Puts `text` into the status line and redraws it at once.
  void Status(const std::string& text);
  // Closes the window when the reader is done, else hides it and polls; hides the
  // application either way, but for a window called up meanwhile (App::HideAfterSplash).
  // Once the window has closed, the application shows what its start asked for
  // (App::SplashClosed).
  void CloseMe();

  // Set by the reader when it has finished, however it finished.
  bool Closable = false;

  std::string StatusLine() const { return StatusText->Text(); }
  bool Polling() const { return closeTimer.Mode == platform::Timer::ModeMultiple; }

 protected:
  // Starts the launcher-file reader for this window.
  virtual void StartReader();

  void Open() override;
  bool Event_Close() override;
  void Event_Paint(platform::Graphics& g) override;
  bool Event_MouseDown(int32_t x, int32_t y) override;
  bool Event_KeyDown(const std::string& key) override;

 private:
  void splashtime_Action();
  void closeTimer_Action();

  platform::Ref<platform::Thread> lpr;
  platform::StaticText* vst = nullptr;
  platform::StaticText* st = nullptr;
  platform::StaticText* StatusText = nullptr;
  platform::Timer splashtime;
  platform::Timer closeTimer;
};

// The open splash window, or a new one.
class Splash* Splash();

namespace Globals {
// Whether such a window is open and visible. It looks in the window list only, so it is safe
// where no window may be made.
bool HasSplashWin();
}  // namespace Globals
