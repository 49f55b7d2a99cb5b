/*
 * Holds one link in a timer and sends it out when the timer fires. init stores the link and the
 * browser and arms a single shot; Event_Action then takes the link, tests it, and tries the
 * browser before the desktop's handler. The two methods share URL, so a second init before the
 * timer fires simply overwrites the link that was waiting.
 */
#include "launcher/actions/URLLauncher.h"

#include "core/AppServices.h"
#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "platform/LaunchServices.h"
#include "platform/System.h"

URLLauncher::URLLauncher() {
  Mode = ModeOff;
  Period = 100;
}

void URLLauncher::init(const platform::FolderItem& browser, const std::string& creator, const std::string& url) {
  Guarded("URLLauncher.init", [&] {
    URL = url;
    Sig = creator;
    browserApp = browser;
    StartTicks = static_cast<int32_t>(platform::System::Ticks());
    Period = 100;
    Mode = ModeSingle;
  });
}

void URLLauncher::Event_Action() {
  Reported("URLLauncher.Action", [&] {
    if (App()->AppClosing) return;
    // The link leaves URL before it is tested or launched, so if the timer fires again it finds
    // nothing and returns, whatever the outcome below.
    Mode = ModeOff;
    const std::string url = URL;
    URL.clear();
    if (url.empty()) return;
    // A stored link may come from an old or edited file: only web and mail links go out.
    if (!Globals::IsValidURL(url) || !platform::LaunchServices::IsOpenableURL(url)) {
      lastOutcome_ = -1;
      TLFAlertAskConfirmMethods::myAlert("This link cannot be opened: only web and mail links are.", true);
      return;
    }
    std::string error;
    if (browserApp && browserApp.Exists() &&
        platform::LaunchServices::LaunchApplication(browserApp.Path(), {url}, &error)) {
      lastOutcome_ = 1;
      return;
    }
    if (platform::LaunchServices::OpenURL(url, {}, &error)) {
      lastOutcome_ = 2;
      return;
    }
    lastOutcome_ = -1;
    TLFAlertAskConfirmMethods::myAlert("Couldn't open the link: " + error, true);
  });
}
