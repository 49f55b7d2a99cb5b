#include "finder/SearchTask.h"

#include <chrono>
#include <utility>

#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "finder/WorkerErrors.h"

namespace {

std::atomic<uint64_t> gGenerations{0};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr size_t kBatchHits = 500;
constexpr int64_t kBatchAgeNs = 40'000'000;  // 40 ms

}  // namespace

void SearchOwner::ShowMessage(const std::string& text) { TLFAlertAskConfirmMethods::myAlert(text, true); }

SearchTask::SearchTask(SearchOwner* owner, SearchParams params)
    : owner_(owner), generation_(++gGenerations), search_(std::move(params)) {}

void SearchTask::Stop() {
  stopAsked_.store(true);
  stopped_.store(true);
}

void SearchTask::Disown() { owner_ = nullptr; }

template <class F>
void SearchTask::ToOwner(F&& call) {
  platform::Thread::OnMain([&] {
    if (owner_ && owner_->ActiveSearch() == generation_) call(*owner_);
  });
}

void SearchTask::Flush() {
  if (batch_.empty()) return;
  std::vector<SearchHit> hits = std::move(batch_);
  batch_.clear();
  lastFlushNs_ = NowNs();
  ToOwner([&](SearchOwner& o) { o.AddItems(hits); });
}

void SearchTask::Message(const std::string& text) {
  ToOwner([&](SearchOwner& o) { o.ShowMessage(text); });
}

void SearchTask::Final() {
  if (finalMade_) return;
  finalMade_ = true;
  // Whether the user's Stop came first is read on the GUI thread as the owner takes the
  // end, which stops the search again itself.
  ToOwner([this, found = fileFound_](SearchOwner& o) {
    stoppedBeforeEnd_ = stopAsked_.load();
    if (found) o.ShowResults();
    else o.SearchFinished();
  });
}

void SearchTask::Event_Run() {
  try {
    DoSearch();
  } catch (...) {
    ReportOnMain("SearchTask:Run");
  }
  // The window leaves its searching state whatever happened above.
  try {
    Final();
  } catch (...) {
  }
}

void SearchTask::DoSearch() {
  Guarded("SearchTask:DoSearch", [&] {
    fileFound_ = false;
    lastFlushNs_ = NowNs();
    const FileSearch::Outcome outcome = search_.Run(stopped_, [&](SearchHit&& hit) {
      fileFound_ = true;
      batch_.push_back(std::move(hit));
      if (batch_.size() >= kBatchHits || NowNs() - lastFlushNs_ >= kBatchAgeNs) Flush();
    }, [&] {
      // The cancel keys pressed since the search began, and the application's request to
      // stop its threads when it quits.
      if (cancel_.UserCancelled()) userCancelled_ = true;
      if (userCancelled_ || ShouldStop()) stopped_.store(true);
      return stopped_.load();
    });
    Flush();
    switch (outcome) {
      case FileSearch::Outcome::NoStartFolder:
        Message(kNoFolderMessage);
        Final();
        return;
      case FileSearch::Outcome::StartUnreadable:
        Message(kCannotStartMessage);
        Final();
        return;
      case FileSearch::Outcome::UnreadableDate:
        Message(kUnreadableDateMessage);
        Final();
        return;
      case FileSearch::Outcome::Finished:
      case FileSearch::Outcome::Stopped:
        break;
    }
    const bool found = fileFound_;
    Final();
    // A search the user cancelled says so, also when it had found some files: they are
    // not all there are. One stopped before it found anything has not looked everywhere.
    if (userCancelled_ || (!found && stoppedBeforeEnd_)) Message(kCancelledMessage);
    else if (!found) Message(kNoFilesMessage);
  });
}
