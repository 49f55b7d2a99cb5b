#pragma once
// A list box with type-ahead: typing the first characters of a row's key (the text in
// KeyColumn) selects that row. Keys less than half a second apart make one word. The
// list answers the Edit menu's Copy while it has the focus by raising HandleCopy.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ListBox.h"

class KeyList : public platform::ListBox {
 public:
  explicit KeyList(platform::Window& window);

  // Milliseconds of a monotonic clock at the last key taken for type-ahead.
  int64_t gLastTypeTicks = 0;
  // The characters typed so far in the current burst.
  std::string gLastTypedEntry;
  // The column whose texts type-ahead compares with.
  int32_t KeyColumn = 0;

  // Raised by the Copy command.
  std::function<void()> HandleCopy;
  // Milliseconds from a monotonic clock; type-ahead is timed by it.
  std::function<int64_t()> Clock;

  bool Event_KeyDown(const std::string& key) override;
  bool _EditCopy_Action();

 private:
  void TypeAhead(const std::string& key);
  int32_t RowFor(const std::string& typed) const;
  bool KeyColumnDescending() const;
};
