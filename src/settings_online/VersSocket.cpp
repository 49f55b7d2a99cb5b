/*
 * Asks the server for the latest version and carries the answer through to the user. CheckVersion
 * posts the form, OnReply handles timeouts and failures and passes other replies to
 * CompareVersion, which informs the owner window or makes an offer. An accepted offer goes on to
 * DownloadUpdate. The owner is a weak reference looked up at each use, so a background check runs
 * the same path and shows nothing unless there is a newer version.
 */
#include "settings_online/VersSocket.h"

#include "TallowfenVersion.h"
#include "core/AppServices.h"
#include "core/Globals_Errors.h"
#include "core/Globals_Version.h"
#include "core/Guard.h"
#include "core/Utilities_SysVers.h"
#include "platform/Date.h"
#include "platform/MouseCursor.h"
#include "platform/Text.h"
#include "settings_online/DownloadVersWin.h"
#include "settings_online/MakerServer.h"
#include "settings_online/PostSocket.h"
#include "settings_online/UpdatePostDictionary.h"
#include "settings_online/VersionCheck.h"
#include "settings_online/verswin.h"

VersSocket::VersSocket(platform::WindowWeakRef<class verswin> ownerWindow) : owner(ownerWindow) {}

VersionReply::Version VersSocket::OwnVersion() {
  return {tallowfen_version::kMajor, tallowfen_version::kMinor, tallowfen_version::kBug};
}

platform::HTTPSocket::Form VersSocket::VersionForm() const {
  const platform::Date now;
  const std::string tab = "\t";
  // One string of five fields parted by tabs: the check version, the local time with its GMT
  // offset directly behind it, the system, the program's version text and the network address.
  const std::string info = VersionCheck()->GetVersionCheckVersion() + tab + now.SQLDateTime() +
                           Utilities::GMTOffsetWithFormat(&now) + tab + VersionCheck()->GetSystemVersionString() + tab +
                           Globals::VersionString() + tab + platform::HTTPSocket::LocalAddress();
  return {{"info", info}, {"appName", Globals::IsBeta() ? "Tallowfen Beta" : "Tallowfen"}};
}

void VersSocket::CheckVersion() {
  Guarded("VersSocket.CheckVersion", [this] {
    // Built at the moment of sending, so that the time in it is that of the request.
    socket_.SetFormData(VersionForm());
    socket_.Post(MakerServer::Url("/cgi-bin/versioncheck.php"), MakerServer::Times().versionRequest,
                 [this](const platform::HTTPSocket::Reply& reply) { OnReply(reply); });
  });
}

void VersSocket::Cancel() { socket_.Cancel(); }

void VersSocket::OnReply(const platform::HTTPSocket::Reply& reply) {
  // The outcome may close the window that holds this request (an offer does); the
  // request stays until its outcome is done.
  auto self = shared_from_this();
  Reported("VersSocket.Reply", [&] {
    using Kind = platform::HTTPSocket::Reply::Kind;
    // A timeout or failure returns before UpdateLastVersionCheck, so it does not count as a check
    // made. Each of these paths tells the window first and closes it afterwards, since a closed
    // window can no longer be told.
    if (reply.kind == Kind::TimedOut) {
      if (auto* w = owner.Get()) w->Timeout();
      platform::SetMouseCursor(platform::MouseCursor::Arrow);
      CloseMe();
      return;
    }
    if (reply.kind == Kind::Failed) {
      Event_Error(reply.errorCode);
      platform::SetMouseCursor(platform::MouseCursor::Arrow);
      CloseMe();
      return;
    }
    // The reply is compared with this program's own version, and the outcome says which of the
    // four cases in CompareVersion applies.
    const auto outcome = VersionReply::Read(reply.status, reply.body, OwnVersion(), std::string(platform::EndOfLine));
    // Only an answer that names a version counts as a check made: a failed one is tried
    // again at the schedule's next tick instead of a day or a week later.
    if (outcome.kind == VersionReply::Outcome::Newer || outcome.kind == VersionReply::Outcome::Current)
      VersionCheck()->UpdateLastVersionCheck();
    CompareVersion(outcome);
  });
}

void VersSocket::Event_Error(int32_t code) {
  if (auto* w = owner.Get()) w->Error(std::to_string(code));
  Cancel();
}

void VersSocket::CompareVersion(const VersionReply::Outcome& outcome) {
  Reported("VersSocket.CompareVersion", [&] {
    switch (outcome.kind) {
      case VersionReply::Outcome::NotFound:
        Four04Error();
        platform::SetMouseCursor(platform::MouseCursor::Arrow);
        break;
      case VersionReply::Outcome::Error:
        if (auto* w = owner.Get()) w->Error(outcome.error);
        platform::SetMouseCursor(platform::MouseCursor::Arrow);
        break;
      case VersionReply::Outcome::Current:
        IsCurrent();
        break;
      case VersionReply::Outcome::Newer:
        Offer("There is a newer version of Tallowfen available (version " + outcome.versionLine + ").",
              outcome.notes);
        break;
    }
  });
  // Runs after every outcome. For a newer version Offer has already closed the window, and this
  // second call then finds no owner and does nothing.
  CloseMe();
}

void VersSocket::Offer(const std::string& text, const std::string& notes) {
  // The Version Check window goes first, so that it does not stay open behind the modal offer.
  CloseMe();
  platform::SetMouseCursor(platform::MouseCursor::Arrow);
  auto* offer = platform::Window::Launch<DownloadVersWin>();
  // Blocks until the user has answered. The reference that OnReply holds to this object keeps it
  // alive meanwhile, even if closing the window dropped the last other one.
  platform::Ref<PostSocket> request = offer->init(text, notes);
  // After "No" the request is nil and the offer has closed itself. After "Yes" the offer is only
  // hidden, so it is closed here once the download has been started.
  if (request) {
    DownloadUpdate(request);
    offer->Close();
  }
}

void VersSocket::DownloadUpdate(const platform::Ref<PostSocket>& request) {
  Guarded("VersSocket.DownloadUpdate", [&] {
    UpdatePostDictionary form(Globals::GetUpdateAppName(), VersionCheck()->GetVersionCheckVersion());
    request->SetFormData(form.Fields());
    // Stored before Post, which returns at once: the request must outlive this method and the
    // offer window for its answer to be handled. A later download takes its place here.
    VersionCheck()->UpdateDownload = request;
    request->Post(MakerServer::Url("/cgi-bin/download.php"));
  });
}

// Does nothing when the check has no window or the window has gone, so callers need not test for
// it.
void VersSocket::CloseMe() {
  Guarded("VersSocket.CloseMe", [this] {
    if (auto* w = owner.Get()) w->CloseMe();
  });
}

void VersSocket::Four04Error() {
  Guarded("VersSocket.Four04Error", [this] {
    if (auto* w = owner.Get()) w->Four04Error();
  });
}

// With no owner window, being up to date passes in silence, so background checks do not disturb
// the user.
void VersSocket::IsCurrent() {
  Guarded("VersSocket.IsCurrent", [this] {
    if (auto* w = owner.Get()) w->IsCurrent();
  });
}
