#pragma once
// The search thread of the Find Files window: walks the tree of one SearchParams record
// on a worker and hands the hits to its owner on the GUI thread in batches (a batch goes
// when it is large or a few hundredths of a second old, so hits show up as they are found
// without one hand-off per hit). Stop may be called from any thread; the walk ends at its
// next entry at every level, and the run still ends with its final call. Ctrl+. and
// Escape pressed after the task was made stop it too, and the run then says so; so does
// a Stop that came while the owner still waited for the search, when nothing was found.
//
//   auto task = platform::New<SearchTask>(owner, params);  // params copied
//   owner.active = task->Generation();
//   task->Run();
//
// A failure inside the run is handed to Globals::HandleError on the GUI thread, and the
// final call is made all the same, so the window never stays "searching".
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "finder/FileSearch.h"
#include "finder/SearchOwner.h"
#include "finder/SearchParams.h"
#include "platform/Thread.h"

class SearchTask : public platform::Thread {
 public:
  SearchTask(SearchOwner* owner, SearchParams params);

  void Stop();
  // GUI thread only: no call reaches the owner from now on.
  void Disown();
  uint64_t Generation() const { return generation_; }
  bool Stopped() const { return stopped_.load(); }

  static inline constexpr const char* kNoFolderMessage =
      "Please try again and re-check the folder you have selected for your search.";
  static inline constexpr const char* kCannotStartMessage = "There was a problem initiating the search.";
  static inline constexpr const char* kNoFilesMessage = "No files found";
  static inline constexpr const char* kCancelledMessage = "The search was cancelled.";

 protected:
  void Event_Run() override;
  void DoSearch();

 private:
  // Runs `call` on the GUI thread when the owner still waits for this search.
  template <class F>
  void ToOwner(F&& call);
  void Flush();
  void Final();
  void Message(const std::string& text);

  SearchOwner* owner_;  // read and cleared on the GUI thread only
  const uint64_t generation_;
  FileSearch search_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> stopAsked_{false};  // Stop was called
  bool stoppedBeforeEnd_ = false;       // Stop came before the owner took the end (GUI thread)
  const platform::CancelScope cancel_;  // made with the task, as the search starts
  bool userCancelled_ = false;          // worker only
  bool fileFound_ = false;
  bool finalMade_ = false;
  std::vector<SearchHit> batch_;
  int64_t lastFlushNs_ = 0;
};
