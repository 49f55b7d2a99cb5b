#include "finder/ExportThread.h"

#include <chrono>

#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "finder/WorkerErrors.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The browser's view switches, as the browser has them now.
ExportViewSettings BrowserView() {
  ExportViewSettings v;
  if (Prefs::BoolPrefs.Ubound() >= PrefIndex::kShowUnixBool) {
    v.ShowInvisible = Prefs::BoolPrefs(PrefIndex::kShowInvisibleBool);
    v.ShowUnix = Prefs::BoolPrefs(PrefIndex::kShowUnixBool);
  }
  return v;
}

}  // namespace

void ExportThread::init(const platform::FolderItem& src, const platform::FolderItem& target, bool nested,
                        const ExportColumns& columns, ExportOwner* owner) {
  src_ = src;
  target_ = target;
  nested_ = nested;
  columns_ = columns;
  owner_ = owner;
}

void ExportThread::Tell(const std::function<void(ExportOwner&)>& call) {
  platform::Thread::OnMain([&] {
    if (owner_) call(*owner_);
  });
}

bool ExportThread::Cancelled() {
  // The cancel keys pressed since the export began, and the application's request to
  // stop its threads when it quits.
  if (cancel_.UserCancelled()) userCancelled_ = true;
  if (userCancelled_ || ShouldStop()) Kill.store(true);
  return Kill.load();
}

void ExportThread::EndCancelled(ExportOwner::End& how, std::string& message) const {
  how = ExportOwner::End::Cancelled;
  if (userCancelled_) message = kCancelledMessage;
}

void ExportThread::Progress(size_t done, size_t total) {
  Cancelled();
  const int64_t now = NowNs();
  if (now - lastProgressNs_ < 100'000'000) return;  // ten hand-offs a second at most
  lastProgressNs_ = now;
  Tell([&](ExportOwner& o) { o.ExportProgress(done, total); });
}

void ExportThread::Export(ExportOwner::End& how, std::string& message) {
  std::vector<ExportItem> items;
  lastProgressNs_ = NowNs();
  const auto gathered =
      FileListExport::Gather(src_, nested_, columns_, BrowserView, Kill, items, [&](size_t n) { Progress(n, 0); });
  if (gathered == FileListExport::Outcome::Unreadable) {
    message = "The folder " + src_.DisplayPath() + " could not be read.";
    return;
  }
  if (gathered == FileListExport::Outcome::Cancelled || Cancelled()) {
    EndCancelled(how, message);
    return;
  }
  // The hand-over from gathering to writing.
  const size_t total = items.size();
  Tell([&](ExportOwner& o) { o.ExportWriting(total); });
  // The writer looks at Kill only every few hundred items: a short list sees the keys here.
  if (Cancelled()) {
    EndCancelled(how, message);
    return;
  }
  try {
    const auto written =
        FileListExport::Write(src_, items, columns_, target_, Kill, [&](size_t n) { Progress(n, total); });
    if (written == FileListExport::Outcome::Done) how = ExportOwner::End::Done;
    else EndCancelled(how, message);
  } catch (platform::IOException& e) {
    message = "The file list could not be written, and any file that was there is left as it was. " +
              std::string(e.what());
  }
}

void ExportThread::Event_Run() {
  ExportOwner::End how = ExportOwner::End::Failed;
  std::string message;
  try {
    Export(how, message);
  } catch (...) {
    ReportOnMain("ExportThread.Run");
    how = ExportOwner::End::Failed;
    message.clear();
  }
  // The window leaves its exporting state whatever happened above.
  try {
    Tell([&](ExportOwner& o) { o.ExportEnded(how, message); });
  } catch (...) {
  }
}
