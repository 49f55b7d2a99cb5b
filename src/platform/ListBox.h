#pragma once
// The framework's list box: rows of text cells in one or more columns, with an optional
// heading row, hidden columns (width 0) that still hold data, a tag of any kind on every
// cell and row, a picture per row, single or multiple selection, sorting by a column with
// a direction per column, drags of rows out as files and drops of files, text and private
// data. Built on a QTableView over a model of our own, so that lists of a hundred thousand
// rows fill in batches and sort well below a second.
//
// As in the framework, Change runs whenever the set of selected rows changes, also when
// code changes it (ListIndex, Selected, removing a selected row, DeleteAllRows); each call
// of the list's operations raises it at most once. Changing the sort column from code
// (SetHeadingIndex) runs HeaderPressed exactly as a press on that heading does, and the
// list then sorts unless the handler answered true.
//
// Row and column indices are 0-based; an index outside the rows or columns raises
// OutOfBoundsException. Tags are std::any: an empty std::any is "no tag".
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Control.h"
#include "platform/FileType.h"
#include "platform/ListBoxDrop.h"
#include "platform/Ref.h"

namespace platform {

class Graphics;
class Picture;
class ListBoxModel;
class ListBoxView;

class ListBox : public Control {
 public:
  enum class Selection { Single = 0, Multiple = 1 };
  enum class Align { Default = 0, Left = 1, Center = 2, Right = 3 };

  explicit ListBox(platform::Window& window);
  ~ListBox() override;

  // The comparison of cell texts: the program's TextCompare, by characters and ignoring
  // case. Sorting uses it for every pair that CompareRows leaves alone, so type-ahead,
  // which relies on that order, compares the same way.
  static int CompareCellTexts(const std::string& a, const std::string& b);

  // --- Columns ----------------------------------------------------------------------
  int32_t ColumnCount() const;
  void SetColumnCount(int32_t count);
  // Widths as text: "25,*,20,90", "30%,*", "2*,*"; 0 hides a column. Applied again
  // whenever the list changes size.
  std::string ColumnWidths() const { return columnWidths_; }
  void SetColumnWidths(const std::string& widths);
  // The width in pixels a column has now.
  int32_t ColumnWidthActual(int32_t column) const;
  bool ColumnsResizable() const { return columnsResizable_; }
  void SetColumnsResizable(bool resizable);
  Align ColumnAlignment(int32_t column) const;
  void SetColumnAlignment(int32_t column, Align alignment);

  bool HasHeading() const { return hasHeading_; }
  void SetHasHeading(bool shown);
  std::string Heading(int32_t column) const;
  // Column -1 takes a tab-separated text and gives each column its part, in order.
  void SetHeading(int32_t column, const std::string& text);

  // --- Rows -------------------------------------------------------------------------
  int32_t ListCount() const;
  // The row most recently added or inserted; -1 when there is none.
  int32_t LastIndex() const { return lastIndex_; }
  void AddRow(const std::vector<std::string>& cells);
  void AddRow(std::initializer_list<std::string> cells) { AddRow(std::vector<std::string>(cells)); }
  void AddRow(const std::string& firstCell) { AddRow(std::vector<std::string>{firstCell}); }
  // Appends many rows with a single insert notification: the way to fill long lists.
  void AddRows(std::vector<std::vector<std::string>> rows);
  void InsertRow(int32_t row, const std::vector<std::string>& cells);
  void RemoveRow(int32_t row);
  void DeleteAllRows();

  // Column -1 reads the whole row as a tab-separated text.
  std::string Cell(int32_t row, int32_t column) const;
  void SetCell(int32_t row, int32_t column, const std::string& text);
  // The same text as Cell, without a copy: for loops over long lists. Valid until the row
  // changes.
  std::string_view CellView(int32_t row, int32_t column) const;
  // The rows, top to bottom, whose cell in `column` is one of `texts` (compared byte for
  // byte); the search ends once each text has been found.
  std::vector<int32_t> FindRows(int32_t column, const std::vector<std::string>& texts) const;
  const std::any& CellTag(int32_t row, int32_t column) const;
  void SetCellTag(int32_t row, int32_t column, std::any tag);
  const std::any& RowTag(int32_t row) const;
  void SetRowTag(int32_t row, std::any tag);
  // The tag as T, or `fallback` when the cell has no tag of that type.
  template <class T>
  T CellTagAs(int32_t row, int32_t column, T fallback = T()) const {
    const T* v = std::any_cast<T>(&CellTag(row, column));
    return v ? *v : fallback;
  }

  // The picture drawn at the left of column 0, as it is when set; nil removes it.
  Ref<Picture> RowPicture(int32_t row) const;
  void SetRowPicture(int32_t row, const Ref<Picture>& picture);
  // Batch forms for long lists, each drawing a picture shared by many rows once: rows
  // appended with their pictures (pictures[i] for rows[i]; nil or missing for none), and
  // pictures put into many rows with one repaint notice (every row is checked before any
  // changes). A worker hands a whole batch of rows over in one OnMain this way.
  void AddRowsWithPictures(std::vector<std::vector<std::string>> rows, const std::vector<Ref<Picture>>& pictures);
  // A row's cells packed as the list keeps them, one block of memory. Any thread may make
  // them, so that a worker packs its rows and the GUI thread only moves them in.
  class RowCells {
   public:
    RowCells();
    explicit RowCells(const std::vector<std::string>& cells);
    ~RowCells();
    RowCells(RowCells&&) noexcept;
    RowCells& operator=(RowCells&&) noexcept;
    // The cell's text; "" past the last cell.
    std::string_view At(size_t column) const;
    std::vector<std::string> Texts() const;

   private:
    friend class ListBox;
    std::unique_ptr<char[]> block_;
  };
  void AddRowsWithPictures(std::vector<RowCells> rows, const std::vector<Ref<Picture>>& pictures);
  void SetRowPictures(const std::vector<std::pair<int32_t, Ref<Picture>>>& rowPictures);

  bool CellBold(int32_t row, int32_t column) const;
  void SetCellBold(int32_t row, int32_t column, bool bold);
  bool CellItalic(int32_t row, int32_t column) const;
  void SetCellItalic(int32_t row, int32_t column, bool italic);
  // 0xRRGGBB; -1 for the list's own colour.
  int64_t CellTextColor(int32_t row, int32_t column) const;
  void SetCellTextColor(int32_t row, int32_t column, int64_t rgb);

  // --- Selection --------------------------------------------------------------------
  Selection SelectionType() const { return selectionType_; }
  void SetSelectionType(Selection type);
  // The first selected row from the top, -1 when none. Setting -1 deselects all rows;
  // setting a row selects it alone.
  int32_t ListIndex() const;
  void SetListIndex(int32_t row);
  bool Selected(int32_t row) const;
  void SetSelected(int32_t row, bool selected);
  int32_t SelCount() const;
  // The selected rows, top to bottom.
  std::vector<int32_t> SelectedRows() const;

  // --- Sorting ----------------------------------------------------------------------
  // The sort column, -1 for none. Setting it runs HeaderPressed for that column and
  // sorts unless the handler answers true.
  int32_t HeadingIndex() const { return sortColumn_; }
  void SetHeadingIndex(int32_t column);
  int32_t SortedColumn() const { return sortColumn_; }
  void SetSortedColumn(int32_t column) { SetHeadingIndex(column); }
  // 1 ascending, -1 descending, 0 none (sorts ascending). Every column starts at 1.
  int32_t ColumnSortDirection(int32_t column) const;
  void SetColumnSortDirection(int32_t column, int32_t direction);
  // While the list is sorted by `column` (a hidden column holding what a shown one stands
  // for, say exact sizes behind their texts), the sort arrow is drawn on the heading of
  // `heading`.
  void SetSortHeading(int32_t column, int32_t heading);
  // Sorts all rows by the sort column in its direction. Rows keep their tags, pictures
  // and selection; rows that compare equal keep their order.
  void Sort();
  // True while a sort runs on a worker: the rows are still in their old order.
  bool Sorting() const { return sortRun_ != nullptr; }
  // Where a row of these cells goes among rows sorted by the sort column: after the rows
  // that compare equal to it, where the sort would put it had it been the last row. The
  // end when there is no sort column or its column asks CompareRows, which can only
  // compare rows already in the list.
  int32_t SortedPosition(const std::vector<std::string>& cells) const;
  // How a column's rows compare when sorting. Event (every column at first): CompareRows
  // is asked about each pair, and the pair it leaves alone compares as text. Text: as
  // text, without asking CompareRows. Number: the cells read as numbers (a text holding
  // no number reads as 0), whole numbers exactly, without asking CompareRows. A list
  // whose handler would only ever leave a column to the text comparison or compare its
  // numbers says so here, and the sort then makes one key per row instead of one event
  // per pair.
  enum class ColumnCompare { Event = 0, Text = 1, Number = 2 };
  ColumnCompare ColumnCompareMode(int32_t column) const;
  void SetColumnCompareMode(int32_t column, ColumnCompare how);

  // Writes `what` to the benchmark trace (BenchTrace) once the list has next been
  // painted on the screen; nothing without the trace.
  void TraceWhenPainted(const std::string& what);

  // --- Scrolling and geometry -------------------------------------------------------
  // The row shown at the top.
  int32_t ScrollPosition() const;
  void SetScrollPosition(int32_t row);
  int32_t TopRow() const { return ScrollPosition(); }
  void ScrollRowIntoView(int32_t row);
  // How many rows fit in the list's height.
  int32_t VisibleRowCount() const;
  int32_t RowHeight() const;
  int32_t DefaultRowHeight() const { return rowHeight_; }
  // 0 for a height from the list's font.
  void SetDefaultRowHeight(int32_t height);
  bool ScrollBarVertical() const { return scrollBarVertical_; }
  void SetScrollBarVertical(bool shown);
  // The row and column at a point in list coordinates (as MouseDown gets them), -1 for
  // none (the heading, the empty space below the rows).
  int32_t RowFromXY(int32_t x, int32_t y) const;
  int32_t ColumnFromXY(int32_t x, int32_t y) const;

  // --- Drag and drop ----------------------------------------------------------------
  // Lets the user drag rows out; DragRow supplies the files the drag carries.
  bool EnableDrag() const { return enableDrag_; }
  void SetEnableDrag(bool enable);
  void AcceptFileDrop(const FileType& type);
  void AcceptTextDrop();
  // Private data of a four-character type, carried as application/x-tallowfen-<type>.
  void AcceptRawDataDrop(const std::string& type);
  // Starts a drag of local files (paths as bytes) as a text/uri-list; returns when the
  // drag has ended.
  void StartFileDrag(const std::vector<std::string>& paths);

  // --- Events: instance handlers, each run through Dispatch -------------------------
  std::function<void()> Change;
  std::function<void()> DoubleClick;
  // The key text (KeyText); true when handled. Unhandled keys get the list's own
  // handling: arrows move the selection; Tab moves the focus; Return, Enter and Left and
  // Right go on to the window.
  std::function<bool(const std::string& key)> KeyDown;
  // True takes the click away from the list; MouseDrag and MouseUp then follow it.
  std::function<bool(int32_t x, int32_t y)> MouseDown;
  std::function<void(int32_t x, int32_t y)> MouseDrag;
  std::function<void(int32_t x, int32_t y)> MouseUp;
  // A press on a column heading; true vetoes the sort.
  std::function<bool(int32_t column)> HeaderPressed;
  // A sort that ran on a worker has put the rows in their new order.
  std::function<void()> Sorted;
  // True when the handler compared the rows; result then is <0, 0 or >0 (ascending).
  std::function<bool(int32_t row1, int32_t row2, int32_t column, int32_t& result)> CompareRows;
  // Before a cell's text is drawn, with a graphics whose origin is the cell's top left
  // and (x, y) where the text would start on its baseline. The handler may change the
  // graphics' Bold, Italic and ForeColor for the list's drawing of the text, or draw
  // the text itself and answer true, so that the list draws none.
  std::function<bool(Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y)> CellTextPaint;
  // The user drags selected rows: fill `files` and answer true to start the drag.
  std::function<bool(std::vector<std::string>& files)> DragRow;
  // action: 1 copy, 2 move, 3 link, 0 other.
  std::function<void(const ListBoxDrop& drop, int32_t action)> DropObject;

  // The events, for subclasses; each default raises the instance handler.
  virtual void Event_Change();
  virtual void Event_DoubleClick();
  virtual bool Event_KeyDown(const std::string& key);
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseDrag(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  virtual bool Event_HeaderPressed(int32_t column);
  virtual void Event_Sorted();
  virtual bool Event_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t& result);
  virtual bool Event_CellTextPaint(Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y);
  virtual bool Event_DragRow(std::vector<std::string>& files);
  virtual void Event_DropObject(const ListBoxDrop& drop, int32_t action);
  // A subclass that overrides Event_CompareRows answers true here, so that sorting asks
  // it about every pair of a column left in Event mode.
  virtual bool HasOwnCompareRows() const { return false; }

 private:
  friend class ListBoxView;
  class ChangeScope;

  ListBoxView* View() const;
  ListBoxModel* Model() const;
  void CheckRow(int32_t row) const;
  void CheckCell(int32_t row, int32_t column) const;
  void ApplyColumnWidths();
  void ApplySelectionMode();
  void UpdateSortIndicator();
  struct SortRun;
  ColumnCompare EffectiveCompareMode(int32_t column) const;
  std::vector<int> SortOrder(int32_t column);
  void SortOnWorker(int32_t column, int direction, ColumnCompare how);
  void CopySortCells(const std::shared_ptr<SortRun>& run);
  void ApplySort(SortRun& run, const std::vector<int>& order);
  void CancelSort();

  // Called by the view.
  void OnSelectionChanged();
  void OnHeaderClicked(int32_t column);
  bool AcceptsDrop(const ListBoxDrop& drop) const;
  bool FileAccepted(const std::string& path) const;
  void UpdateDragDropMode();

  std::string columnWidths_;
  bool columnsResizable_ = false;
  bool hasHeading_ = false;
  bool enableDrag_ = false;
  bool scrollBarVertical_ = true;
  Selection selectionType_ = Selection::Single;
  int32_t lastIndex_ = -1;
  int32_t rowHeight_ = 0;
  int32_t sortColumn_ = -1;
  std::vector<int32_t> sortDirections_;
  std::vector<std::pair<int32_t, int32_t>> sortHeadings_;  // sort column, heading with its arrow
  std::vector<ColumnCompare> compareModes_;
  std::vector<int32_t> headerEventsRunning_;
  std::vector<FileType> acceptedFileTypes_;
  bool acceptText_ = false;
  std::vector<std::string> acceptedRawTypes_;
  int changeDepth_ = 0;
  bool changePending_ = false;
  std::shared_ptr<SortRun> sortRun_;  // the sort under way on a worker, nil when none
};

}  // namespace platform
