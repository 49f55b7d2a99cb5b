#pragma once
// What a search reports to: the Find Files window implements it. Every call arrives on
// the GUI thread, in the order the search makes them: AddItems (hits, in batches, in walk
// order) any number of times, then exactly one final call, ShowResults after a walk with
// hits or SearchFinished otherwise (also after a refusal, a failure or a stop).
//
// Generations: each SearchTask has a number of its own (Generation()). The owner names
// the one it waits for in ActiveSearch(); calls of any other search are dropped, so a
// newer search disowns an older one simply by being started. An owner that goes away
// first calls Disown on its running task.
#include <cstdint>
#include <string>
#include <vector>

struct SearchHit;

class SearchOwner {
 public:
  virtual ~SearchOwner() = default;
  virtual uint64_t ActiveSearch() const = 0;
  virtual void AddItems(const std::vector<SearchHit>& hits) = 0;
  virtual void ShowResults() = 0;
  virtual void SearchFinished() = 0;
  // The search's messages ("No files found", refusals); by default a message box with a
  // beep.
  virtual void ShowMessage(const std::string& text);
};
