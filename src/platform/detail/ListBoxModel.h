#pragma once
// The rows of a ListBox as a Qt item model: one flat table whose cells are UTF-8 texts
// with optional tags and styles, one picture and tag per row. Rows are appended in
// batches (one insert notification per batch) and reordered by a permutation, so that
// lists of a hundred thousand rows fill and sort without per-row work in the views.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Picture.h"
#include "platform/Ref.h"

namespace platform {

class ListBoxModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct CellStyle {
    bool bold = false;
    bool italic = false;
    QColor color;  // invalid: the list's text colour
  };

  // The texts of a row's cells in one block of memory, since a list may hold a million
  // rows: the number of cells, the end of each text, then the texts' bytes. Fewer cells
  // than the list has columns: the rest are "".
  class CellTexts {
   public:
    CellTexts() = default;
    explicit CellTexts(const std::vector<std::string>& cells);
    // The block as made by another CellTexts (Release), taken over as it is.
    explicit CellTexts(std::unique_ptr<char[]> block) : block_(std::move(block)) {}
    std::unique_ptr<char[]> Release() { return std::move(block_); }
    // Count and At of such a block (nullptr: no cells).
    static size_t CountIn(const char* block);
    static std::string_view AtIn(const char* block, size_t i);
    size_t Count() const;
    std::string_view At(size_t i) const;
    void Set(size_t i, std::string_view text);

   private:
    std::unique_ptr<char[]> block_;
  };

  // What few rows have: tags and styles of cells, a tag of the row.
  struct RowExtras {
    std::vector<std::any> cellTags;  // shorter than the column count: missing tags are empty
    std::vector<CellStyle> styles;   // likewise: missing styles are plain
    std::any rowTag;
  };

  struct Row {
    CellTexts cells;
    std::unique_ptr<RowExtras> extras;  // nil: none
    Ref<Picture> pictureRef;
    QIcon picture;  // pictureRef as drawn
    const RowExtras& Extras() const;
    RowExtras& EditExtras();
  };

  explicit ListBoxModel(QObject* parent = nullptr);
  // The rows are let go of as Clear lets go of them.
  ~ListBoxModel() override;

  // Columns: their number, headings and alignments (Qt::Alignment values).
  int Columns() const { return columns_; }
  void SetColumns(int count);
  std::string Heading(int column) const;
  void SetHeading(int column, const std::string& text);
  int Alignment(int column) const;
  void SetAlignment(int column, int alignment);

  // Rows. Indices are checked by the ListBox before they reach here.
  int Rows() const { return static_cast<int>(order_.size()); }
  const Row& At(int row) const { return store_[static_cast<size_t>(order_[static_cast<size_t>(row)])]; }
  Row& Edit(int row) { return store_[static_cast<size_t>(order_[static_cast<size_t>(row)])]; }
  void Append(std::vector<Row> rows);
  void Insert(int at, Row row);
  void Remove(int row);
  void Clear();
  // Reports that a row's cells, tags, styles or picture changed, for repainting.
  void RowChanged(int row);
  // The same for the rows from `first` to `last`, in one report.
  void RowsChanged(int first, int last);
  // Puts the rows in a new order: order[i] is the old index of the row that goes to i.
  // Puts row order[i] at row i.
  void Reorder(const std::vector<int>& order);
  // The same with the work done already (on a sort's worker, from a copy of Places()):
  // `places[i]` is the place of the row that goes to row i, `newRowOf[r]` where row r goes.
  void ReorderToPlaces(std::vector<int32_t> places, const std::vector<int>& newRowOf);
  const std::vector<int32_t>& Places() const { return order_; }
  static void PlacesInOrder(const std::vector<int>& order, const std::vector<int32_t>& places,
                            std::vector<int32_t>& sortedPlaces, std::vector<int>& newRowOf);

  // While a sort works on a copy of the rows elsewhere: from StartTracking on, which row
  // of that copy each row is, so that the sort's order can be put onto rows added and
  // removed meanwhile. Origins() is empty while no row has come or gone (row i is still
  // the copy's row i); otherwise Origins()[row] is the copy's index, -1 for a row added
  // since. Clear and Reorder end the tracking.
  void StartTracking();
  void StopTracking();
  bool Tracking() const { return tracking_; }
  const std::vector<int>& Origins() const { return origins_; }

  // The text of a cell, "" for a cell never written; valid until the row changes.
  std::string_view CellText(int row, int column) const;
  // The rows by the place they are kept in (Places() tells which row is where); a place
  // of a row removed holds empty cells.
  int PlaceCount() const { return static_cast<int>(store_.size()); }
  std::string_view CellTextAt(int place, int column) const;

  // QAbstractItemModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QVariant FontFor(const Row& row, int column) const;
  // Frees rows a little at a time on the GUI thread's later turns, so that letting go of
  // a list of a million rows (clearing it, closing its window) is no long pause; their
  // pictures and tags are freed on the GUI thread, where they were made.
  static void ReleaseLater(std::deque<Row>&& rows);
  int32_t NewSlot(Row&& row);
  void TrackInsert(int at, int count);
  void TrackRemove(int at);

  // The rows stay where they were stored; the list's order is a list of their places.
  // Growing the list or sorting it moves small numbers, not rows: at a million rows,
  // moving the rows themselves held the window for tens of milliseconds each time.
  std::deque<Row> store_;
  std::vector<int32_t> order_;  // row -> place in store_
  std::vector<int32_t> free_;   // places of removed rows, taken again first
  bool tracking_ = false;
  std::vector<int> origins_;
  int columns_ = 1;
  std::vector<std::string> headings_;
  std::vector<int> alignments_;
};

}  // namespace platform
