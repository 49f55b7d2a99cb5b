#include "widgets/KeyList.h"

#include "core/Guard.h"
#include "platform/System.h"

namespace {
// A pause longer than this starts a new word.
constexpr int64_t kBurstGapMs = 500;
}  // namespace

KeyList::KeyList(platform::Window& window) : platform::ListBox(window) {
  Clock = [] { return platform::System::Microseconds() / 1000; };
  MenuHandler.Add("EditCopy", [this] { return _EditCopy_Action(); });
}

bool KeyList::Event_KeyDown(const std::string& key) {
  return Guarded("KeyList:KeyDown", [&] {
    // The instance sees the key first, inside this guard.
    if (KeyDown && KeyDown(key)) return true;
    if (key.empty() || static_cast<unsigned char>(key[0]) < 32) return false;
    TypeAhead(key);
    return true;
  });
}

void KeyList::TypeAhead(const std::string& key) {
  const int64_t now = Clock();
  if (gLastTypeTicks + kBurstGapMs < now) gLastTypedEntry.clear();
  gLastTypeTicks = now;
  gLastTypedEntry += key;
  const int32_t row = RowFor(gLastTypedEntry);
  if (row >= 0) {
    SetListIndex(row);
    ScrollRowIntoView(row);
  }
}

bool KeyList::KeyColumnDescending() const {
  return SortedColumn() == KeyColumn && KeyColumn >= 0 && KeyColumn < ColumnCount() &&
         ColumnSortDirection(KeyColumn) < 0;
}

// The first row, in the list's order, whose key is not less than `typed`, or the last
// row when all are less. A list sorted descending by its key is searched from the bottom
// up, so that the same row is found as in the ascending order.
int32_t KeyList::RowFor(const std::string& typed) const {
  const int32_t count = ListCount();
  if (count == 0) return -1;
  const bool up = KeyColumnDescending();
  const int32_t step = up ? -1 : 1;
  int32_t row = up ? count - 1 : 0;
  const int32_t last = up ? 0 : count - 1;
  while (row != last && CompareCellTexts(Cell(row, KeyColumn), typed) < 0) row += step;
  return row;
}

bool KeyList::_EditCopy_Action() {
  if (HandleCopy) HandleCopy();
  return true;
}
