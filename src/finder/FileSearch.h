#pragma once
// The walk of one search by name and dates, on the calling thread: what counts as a hit,
// which folders are entered, and the order of the hits (depth first, a folder before
// what it holds). SearchTask runs it on a worker for the Find Files window; it needs no
// window and no event loop, so it can be used and tested on its own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "finder/SearchParams.h"
#include "platform/FolderItem.h"
#include "platform/TreeWalk.h"

// One hit: the item (path bytes) and the name to show for it.
struct SearchHit {
  platform::FolderItem Item;
  std::string DisplayName;
};

class FileSearch {
 public:
  // The search keeps its own copy of the criteria.
  explicit FileSearch(SearchParams params);

  enum class Outcome {
    Finished,        // the walk went through (hits or not)
    Stopped,         // ended early by the stop flag
    NoStartFolder,   // the criteria name no start folder
    StartUnreadable, // the start folder cannot be listed
    UnreadableDate,  // a date test is on without a date
  };

  // Walks the start folder's tree and calls `hit` for every hit, in walk order. Ends at
  // the next entry once `stop` is true. `poll`, when given, is called every few hundred
  // entries (to look at the cancel keys, for instance); true from it ends the walk too.
  Outcome Run(const std::atomic<bool>& stop, const std::function<void(SearchHit&&)>& hit,
              const std::function<bool()>& poll = {}) const;

  // The name tests: the entry's name must hold the search text (ignoring case) and then
  // pass the chosen comparison.
  bool NameMatch(std::string_view name) const;
  // Every date test that is on. An entry without the time a test needs (a file system
  // that keeps no birth times) fails that test.
  bool DateMatch(const platform::WalkFacts& facts) const;

  const SearchParams& Params() const { return params_; }

 private:
  bool NamePasses(std::string_view name) const;  // the walk's whole name test
  uint32_t FactsNeeded() const;

  SearchParams params_;
  std::string lowerName_;
  bool asciiName_ = true;
};
