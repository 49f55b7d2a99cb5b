#pragma once
// The launcher's web-link opener: a timer that hands one link to the application entry it
// belongs to (normally a browser) a moment after the launch command, so the launcher's
// own click has finished first. The link is passed to that application once, as one
// argument; when the application cannot be started, the desktop's handler of the link's
// scheme opens it instead. Only http, https and mailto links are ever handed on. Nothing
// waits on the browser: a link that cannot be opened at all is reported.
//
// A second link started before the first has gone out replaces it.
#include <string>

#include "platform/FolderItem.h"
#include "platform/Timer.h"

class URLLauncher : public platform::Timer {
 public:
  URLLauncher();
  // Starts the opener for `url` with the browser `browser` (nil: the desktop's handler).
  // `creator` is kept for the record; the link goes to the file, not to a code.
  virtual void init(const platform::FolderItem& browser, const std::string& creator, const std::string& url);

  // What the last hand-off did, for the window's tests: 0 none yet, 1 the browser took it,
  // 2 the desktop's handler took it, -1 it could not be opened.
  int32_t LastOutcome() const { return lastOutcome_; }
  const std::string& PendingURL() const { return URL; }

 protected:
  void Event_Action() override;

  std::string URL;
  std::string Sig;
  platform::FolderItem browserApp;
  int32_t StartTicks = 0;

 private:
  int32_t lastOutcome_ = 0;
};
