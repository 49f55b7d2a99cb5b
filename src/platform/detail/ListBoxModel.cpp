/*
 * Keeps a list's rows for Qt's views and tells them of changes, while the rows themselves stay
 * put. A view's row number goes through order_ to a place in store_, and from there to the row's
 * block of cell texts, its extras and its picture. Adding, removing and sorting edit order_
 * between the begin and end signals Qt requires, and places given up go to free_ for reuse. While
 * tracking is on, each insertion and removal must update origins_ before order_ changes. Rows
 * dropped in bulk pass to a releaser that frees them over later turns of the event loop.
 */
#include "platform/detail/ListBoxModel.h"
#include "platform/FunctionThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <cstring>
#include <deque>
#include <numeric>

namespace platform {

namespace {

// The block of a row's cells: a 32-bit count, then for each cell the 32-bit end of its
// text, counted from the start of the texts, then the texts.
uint32_t ReadU32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// For "ab", "" and "c" the block holds the count 3, the ends 2, 2 and 3, and the bytes "abc": 4 +
// 12 + 3 = 19 bytes. No texts at all give a null block, which readers take as zero cells. The
// memory starts uninitialised, so the loop has to fill every end and every text byte.
std::unique_ptr<char[]> MakeBlock(const std::vector<std::string_view>& texts) {
  size_t bytes = 0;
  for (std::string_view t : texts) bytes += t.size();
  if (texts.empty()) return {};
  const uint32_t count = static_cast<uint32_t>(texts.size());
  auto block = std::make_unique_for_overwrite<char[]>(4 + 4 * texts.size() + bytes);
  std::memcpy(block.get(), &count, 4);
  char* ends = block.get() + 4;
  char* data = ends + 4 * texts.size();
  uint32_t end = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!texts[i].empty()) std::memcpy(data + end, texts[i].data(), texts[i].size());
    end += static_cast<uint32_t>(texts[i].size());
    std::memcpy(ends + 4 * i, &end, 4);
  }
  return block;
}

const ListBoxModel::RowExtras kNoExtras;

// The rows let go of and not yet freed, freed from a zero timer a few milliseconds at a
// time. It belongs to the application, and whatever is left when the event loop ends is
// freed then.
class RowReleaser : public QObject {
 public:
  using Rows = std::deque<ListBoxModel::Row>;

  static void Take(Rows&& rows) {
    static QPointer<RowReleaser> instance;
    // A few rows, or an application going away: at once.
    if (rows.size() < 2048 || !QCoreApplication::instance() || QCoreApplication::closingDown()) {
      Rows().swap(rows);
      return;
    }
    // The QPointer turns null when the application deletes its child, so a later application would
    // get a releaser of its own.
    if (!instance) instance = new RowReleaser(QCoreApplication::instance());
    instance->piles_.push_back(std::move(rows));
    if (!instance->timer_.isActive()) instance->timer_.start();
  }

 private:
  explicit RowReleaser(QObject* app) : QObject(app) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { Slice(); });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
      timer_.stop();
      piles_.clear();
    });
  }

  // Takes rows from the back of the oldest pile, at most 1024 per step: a pile of 2500 shrinks to
  // 1476, then 452, then 0. The clock is read after a step, so each turn makes progress even if
  // one step overruns the budget. Returning early leaves the timer running, and the next turn goes
  // on from the same pile.
  void Slice() {
    constexpr qint64 kBudgetNs = 3'000'000;
    constexpr size_t kStep = 1024;
    QElapsedTimer clock;
    clock.start();
    while (!piles_.empty()) {
      Rows& pile = piles_.front();
      while (!pile.empty()) {
        const size_t keep = pile.size() > kStep ? pile.size() - kStep : 0;
        // The text blocks are moved out first, so that the resize below destroys only the
        // pictures, tags and styles on this thread.
        for (size_t i = keep; i < pile.size(); ++i) texts_->push_back(pile[i].cells.Release());
        pile.resize(keep);
        if (texts_->size() >= kTextsPerHandOff) HandOffTexts();
        if (clock.nsecsElapsed() > kBudgetNs) return;
      }
      piles_.pop_front();
    }
    HandOffTexts();
    timer_.stop();
  }

  // The rows' texts were mostly made on the listing's workers: freeing them can hand whole
  // heaps of those threads back to the system, which takes tens of milliseconds now and
  // then. That is done on a thread of its own, away from the window.
  void HandOffTexts() {
    if (texts_->empty()) return;
    std::shared_ptr<Texts> texts = std::move(texts_);
    texts_ = std::make_shared<Texts>();
    // clear() does the freeing inside the thread. Whichever side drops the last reference
    // afterwards has only an empty vector left to destroy.
    New<FunctionThread>([texts] { texts->clear(); })->Run();
  }

  using Texts = std::vector<std::unique_ptr<char[]>>;
  // Counted in rows, one block each: releasing a million rows starts about 16 threads rather than
  // one for every step.
  static constexpr size_t kTextsPerHandOff = 65536;
  std::shared_ptr<Texts> texts_ = std::make_shared<Texts>();

  std::deque<Rows> piles_;
  QTimer timer_;
};

}  // namespace

ListBoxModel::CellTexts::CellTexts(const std::vector<std::string>& cells) {
  // Empty cells at the end take no room.
  size_t n = cells.size();
  while (n > 0 && cells[n - 1].empty()) --n;
  // The views borrow from `cells` only until MakeBlock has copied the bytes. If all cells were
  // empty, n is 0 and the block stays null.
  std::vector<std::string_view> texts(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(n));
  block_ = MakeBlock(texts);
}

size_t ListBoxModel::CellTexts::CountIn(const char* block) { return block ? ReadU32(block) : 0; }

// A cell begins where the one before it ends. With three cells and ends 2, 2, 3, the texts start
// at byte 16, and cell 2 runs from 2 to 3. The view points into the block, so it lasts only as
// long as the block does.
std::string_view ListBoxModel::CellTexts::AtIn(const char* block, size_t i) {
  const size_t n = CountIn(block);
  if (i >= n) return {};
  const char* ends = block + 4;
  const char* data = ends + 4 * n;
  const uint32_t begin = i == 0 ? 0 : ReadU32(ends + 4 * (i - 1));
  return {data + begin, ReadU32(ends + 4 * i) - begin};
}

size_t ListBoxModel::CellTexts::Count() const { return CountIn(block_.get()); }

std::string_view ListBoxModel::CellTexts::At(size_t i) const { return AtIn(block_.get(), i); }

// A text of another length shifts all that follow, so the whole block is rebuilt. Every text is
// copied before the old block goes, which lets `text` be a view of this same row. Views taken
// earlier with At become invalid.
void ListBoxModel::CellTexts::Set(size_t i, std::string_view text) {
  std::vector<std::string> texts(std::max(Count(), i + 1));
  for (size_t c = 0; c < texts.size(); ++c) texts[c] = c == i ? std::string(text) : std::string(At(c));
  *this = CellTexts(texts);
}

const ListBoxModel::RowExtras& ListBoxModel::Row::Extras() const { return extras ? *extras : kNoExtras; }

// Use this only to write, since it allocates; reading through Extras() leaves a plain row without
// the extra block.
ListBoxModel::RowExtras& ListBoxModel::Row::EditExtras() {
  if (!extras) extras = std::make_unique<RowExtras>();
  return *extras;
}

ListBoxModel::ListBoxModel(QObject* parent) : QAbstractTableModel(parent) {}

ListBoxModel::~ListBoxModel() { ReleaseLater(std::move(store_)); }

void ListBoxModel::ReleaseLater(std::deque<Row>&& rows) { RowReleaser::Take(std::move(rows)); }

// Stores the row and returns its place; the caller must enter that place in order_, or the row
// stays unreachable by row number.
int32_t ListBoxModel::NewSlot(Row&& row) {
  if (!free_.empty()) {
    const int32_t slot = free_.back();
    free_.pop_back();
    store_[static_cast<size_t>(slot)] = std::move(row);
    return slot;
  }
  store_.push_back(std::move(row));
  return static_cast<int32_t>(store_.size() - 1);
}

void ListBoxModel::SetColumns(int count) {
  count = std::max(count, 1);
  if (count == columns_) return;
  // Cells beyond the new count are kept: a column that comes back finds its texts.
  if (count > columns_) {
    // Qt takes an inclusive range: going from 2 columns to 5 announces 2 to 4. The count itself
    // must change between the begin and end calls.
    beginInsertColumns({}, columns_, count - 1);
    columns_ = count;
    endInsertColumns();
  } else {
    beginRemoveColumns({}, count, columns_ - 1);
    columns_ = count;
    endRemoveColumns();
  }
}

std::string ListBoxModel::Heading(int column) const {
  return column >= 0 && column < static_cast<int>(headings_.size()) ? headings_[column] : std::string();
}

void ListBoxModel::SetHeading(int column, const std::string& text) {
  if (column < 0) return;
  if (column >= static_cast<int>(headings_.size())) headings_.resize(column + 1);
  headings_[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListBoxModel::Alignment(int column) const {
  return column >= 0 && column < static_cast<int>(alignments_.size()) ? alignments_[column] : 0;
}

void ListBoxModel::SetAlignment(int column, int alignment) {
  if (column < 0) return;
  if (column >= static_cast<int>(alignments_.size())) alignments_.resize(column + 1, 0);
  alignments_[column] = alignment;
  // With no rows there is no valid last index to report.
  if (!order_.empty()) emit dataChanged(index(0, column), index(Rows() - 1, column));
}

void ListBoxModel::Append(std::vector<Row> rows) {
  if (rows.empty()) return;
  int first = Rows();
  // Must come before order_ grows, because the first tracked change numbers the origins from the
  // present size of order_.
  TrackInsert(first, static_cast<int>(rows.size()));
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  // No exact reserve here: it would defeat the vector's doubling and copy the order on
  // each batch.
  for (Row& row : rows) order_.push_back(NewSlot(std::move(row)));
  endInsertRows();
}

void ListBoxModel::Insert(int at, Row row) {
  TrackInsert(at, 1);
  beginInsertRows({}, at, at);
  order_.insert(order_.begin() + at, NewSlot(std::move(row)));
  endInsertRows();
}

void ListBoxModel::Remove(int row) {
  TrackRemove(row);
  beginRemoveRows({}, row, row);
  const int32_t slot = order_[static_cast<size_t>(row)];
  // Frees the row's contents now but keeps its place, so the places of the other rows stay valid.
  store_[static_cast<size_t>(slot)] = Row();
  free_.push_back(slot);
  order_.erase(order_.begin() + row);
  endRemoveRows();
}

void ListBoxModel::Clear() {
  StopTracking();
  std::deque<Row> old;
  beginResetModel();
  old.swap(store_);
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<int32_t>().swap(order_);
  std::vector<int32_t>().swap(free_);
  endResetModel();
  ReleaseLater(std::move(old));
}

void ListBoxModel::StartTracking() {
  tracking_ = true;
  origins_.clear();
}

void ListBoxModel::StopTracking() {
  tracking_ = false;
  std::vector<int>().swap(origins_);
}

void ListBoxModel::TrackInsert(int at, int count) {
  if (!tracking_) return;
  if (origins_.empty()) {
    origins_.resize(order_.size());
    std::iota(origins_.begin(), origins_.end(), 0);
  }
  // With three rows, inserting one at 1 turns 0, 1, 2 into 0, -1, 1, 2; removing row 0 then leaves
  // -1, 1, 2.
  origins_.insert(origins_.begin() + at, static_cast<size_t>(count), -1);
}

void ListBoxModel::TrackRemove(int at) {
  if (!tracking_) return;
  if (origins_.empty()) {
    origins_.resize(order_.size());
    std::iota(origins_.begin(), origins_.end(), 0);
  }
  origins_.erase(origins_.begin() + at);
}

void ListBoxModel::RowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void ListBoxModel::RowsChanged(int first, int last) {
  emit dataChanged(index(first, 0), index(last, columns_ - 1));
}

// `order` must be a permutation of the rows in `places`. With order 2, 0, 1 and places 7, 4, 9,
// sortedPlaces becomes 9, 7, 4 and newRowOf becomes 1, 2, 0. It touches no member, so it can run
// away from the GUI thread.
void ListBoxModel::PlacesInOrder(const std::vector<int>& order, const std::vector<int32_t>& places,
                                 std::vector<int32_t>& sortedPlaces, std::vector<int>& newRowOf) {
  sortedPlaces.resize(order.size());
  newRowOf.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sortedPlaces[i] = places[static_cast<size_t>(order[i])];
    newRowOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
  }
}

void ListBoxModel::Reorder(const std::vector<int>& order) {
  std::vector<int32_t> places;
  std::vector<int> newRowOf;
  PlacesInOrder(order, order_, places, newRowOf);
  ReorderToPlaces(std::move(places), newRowOf);
}

void ListBoxModel::ReorderToPlaces(std::vector<int32_t> places, const std::vector<int>& newRowOf) {
  // The origins describe the order about to be replaced, so they end here. `places` and `newRowOf`
  // must match the rows as they are now: an older copy would lose or revive rows.
  StopTracking();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal, since views may create persistent indexes in answer to it. Selections
  // rely on these, and remapping them keeps them on the same rows.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& idx : before) {
    after.append(idx.isValid() ? index(newRowOf[static_cast<size_t>(idx.row())], idx.column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  order_.swap(places);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::string_view ListBoxModel::CellText(int row, int column) const {
  return column < 0 ? std::string_view() : At(row).cells.At(static_cast<size_t>(column));
}

std::string_view ListBoxModel::CellTextAt(int place, int column) const {
  return column < 0 ? std::string_view() : store_[static_cast<size_t>(place)].cells.At(static_cast<size_t>(column));
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Rows();
}

int ListBoxModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant ListBoxModel::FontFor(const Row& row, int column) const {
  const std::vector<CellStyle>& styles = row.Extras().styles;
  if (column >= static_cast<int>(styles.size())) return {};
  const CellStyle& s = styles[column];
  // A null value leaves the view its own font.
  if (!s.bold && !s.italic) return {};
  QFont f;
  f.setBold(s.bold);
  f.setItalic(s.italic);
  return f;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Rows()) return {};
  const Row& row = At(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      const std::string_view text = CellText(index.row(), column);
      return text.empty() ? QVariant() : QVariant(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    case Qt::DecorationRole:
      return column == 0 && !row.picture.isNull() ? QVariant(row.picture) : QVariant();
    case Qt::FontRole:
      return FontFor(row, column);
    case Qt::ForegroundRole: {
      const std::vector<CellStyle>& styles = row.Extras().styles;
      if (column < static_cast<int>(styles.size()) && styles[column].color.isValid()) return styles[column].color;
      return {};
    }
    case Qt::TextAlignmentRole: {
      int a = Alignment(column);
      // This value replaces the view's whole alignment, so vertical centring is added: AlignRight
      // (2) gives 130. Zero means unset and leaves the default.
      return a ? QVariant(a | Qt::AlignVCenter) : QVariant();
    }
    default:
      return {};
  }
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(Heading(section));
  if (role == Qt::TextAlignmentRole) {
    int a = Alignment(section);
    return a ? QVariant(a | Qt::AlignVCenter) : QVariant();
  }
  return {};
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace platform
