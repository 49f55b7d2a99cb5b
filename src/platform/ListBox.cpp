/*
 * Drives a multi-column list on top of a Qt item view: cell, style, tag, picture and selection
 * calls go to the view's model and selection model, and Qt signals come back as handler calls made
 * through Dispatch. Sorting centres on sortColumn_, with a direction and a compare mode kept per
 * column. Small sorts, and those that ask a handler, reorder the model at once; large sorts by
 * text or number pass from Sort through SortOnWorker and CopySortCells to a worker thread, and
 * return to ApplySort on the GUI thread. sortRun_ names the run still wanted, and CancelSort drops
 * it. changeDepth_ and changePending_ hold back selection changes while a ChangeScope is open.
 */
#include "platform/ListBox.h"

#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "platform/BenchTrace.h"
#include "platform/Dispatch.h"
#include "platform/Exceptions.h"
#include "platform/FunctionThread.h"
#include "platform/ListBoxChangeScope.h"
#include "platform/ListBoxColumnWidths.h"
#include "platform/detail/ListBoxModel.h"
#include "platform/ListBoxSortOrder.h"
#include "platform/detail/ListBoxView.h"
#include "platform/detail/ListDrop.h"
#include "platform/Picture.h"
#include "platform/Text.h"

namespace platform {

namespace {

// CellTag returns a reference, so a cell without a stored tag needs an empty value that outlives
// the call.
const std::any kNoTag;

// Empty parts are kept: "a\t\tb" gives "a", "" and "b". An empty text gives one empty part, so the
// result has at least one entry.
std::vector<std::string> SplitTabs(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t tab = text.find('\t', start);
    parts.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

// Default becomes 0, no alignment flag at all, and ListBox::ColumnAlignment turns a value it does
// not know back into Default.
int QtAlignment(ListBox::Align a) {
  switch (a) {
    case ListBox::Align::Left: return Qt::AlignLeft;
    case ListBox::Align::Center: return Qt::AlignHCenter;
    case ListBox::Align::Right: return Qt::AlignRight;
    default: return 0;
  }
}

// Returns the element at index, growing the vector with default elements first: index 2 on an
// empty vector makes three. The index must not be negative, which callers ensure with CheckCell.
// The reference holds until the vector next grows.
template <class T>
T& Slot(std::vector<T>& v, int32_t index) {
  if (index >= static_cast<int32_t>(v.size())) v.resize(static_cast<size_t>(index) + 1);
  return v[static_cast<size_t>(index)];
}

// Runs a heading's HeaderPressed at most once at a time per column, so that a handler
// that sets its own column again does not recurse without end.
class HeaderEventGuard {
 public:
  HeaderEventGuard(std::vector<int32_t>& running, int32_t column) : running_(running) {
    // A column already in the list belongs to a guard further up the call stack; this one then
    // adds nothing and must remove nothing.
    already_ = std::find(running.begin(), running.end(), column) != running.end();
    if (!already_) running_.push_back(column);
  }
  ~HeaderEventGuard() {
    // Removing the last entry is right because guards are locals: one made later, inside a
    // handler, is destroyed earlier, so this guard's column is at the end again.
    if (!already_) running_.pop_back();
  }
  bool AlreadyRunning() const { return already_; }

 private:
  // Refers to the list's own vector, which is how nested calls see each other; the vector has to
  // outlive the guard.
  std::vector<int32_t>& running_;
  bool already_;
};

}  // namespace

ListBox::ListBox(platform::Window& window) : Control(window, new ListBoxView(this)) {
  ListBoxView* view = View();
  // The view is the context object of both connections, so they end with it. The lambdas capture
  // the view and ask it for its owner at each signal, which lets a view without an owner ignore
  // the signal.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                   [view] {
                     if (view->Owner()) view->Owner()->OnSelectionChanged();
                   });
  QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [view](int section) {
    if (view->Owner()) view->Owner()->OnHeaderClicked(section);
  });
  // Zero asks for the automatic height, which RowHeight works out from the view's font.
  SetDefaultRowHeight(0);
  ApplySelectionMode();
  ApplyColumnWidths();
}

// The sort is cancelled first, while the model can still be reached to stop its tracking and
// before a worker's result could be applied to this list. The view is then detached.
ListBox::~ListBox() {
  CancelSort();
  if (ListBoxView* view = View()) view->Detach();
}

int ListBox::CompareCellTexts(const std::string& a, const std::string& b) { return TextCompare(a, b); }

// Null when the widget is gone or is no ListBoxView, hence the null tests in the methods that do
// not check a row first.
ListBoxView* ListBox::View() const { return qobject_cast<ListBoxView*>(Widget()); }

ListBoxModel* ListBox::Model() const {
  ListBoxView* view = View();
  return view ? view->Model() : nullptr;
}

// Without a model ListCount is 0, so each row number throws here. Code that has passed this check
// may therefore use Model() and View() without testing them for null.
void ListBox::CheckRow(int32_t row) const {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException("list row out of bounds");
}

void ListBox::CheckCell(int32_t row, int32_t column) const {
  CheckRow(row);
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException("list column out of bounds");
}

// --- Columns ------------------------------------------------------------------------

int32_t ListBox::ColumnCount() const {
  ListBoxModel* m = Model();
  return m ? m->Columns() : 0;
}

// The widths are worked out for a given number of columns, so they are computed again after the
// model has its new count.
void ListBox::SetColumnCount(int32_t count) {
  if (ListBoxModel* m = Model()) {
    m->SetColumns(count);
    ApplyColumnWidths();
    UpdateSortIndicator();
  }
}

void ListBox::SetColumnWidths(const std::string& widths) {
  // The text is kept, not just its result, because ApplyColumnWidths reads it again when the
  // column count changes.
  columnWidths_ = widths;
  ApplyColumnWidths();
}

// Turns the stored text into pixel widths for the present column count and viewport width. A width
// of 0 hides its column, and another width shows it again. Columns that already match are left
// alone.
void ListBox::ApplyColumnWidths() {
  ListBoxView* view = View();
  if (!view) return;
  std::vector<int> widths = ListBoxColumnWidths(columnWidths_, ColumnCount(), view->viewport()->width());
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
    bool hide = widths[i] == 0;
    if (view->isColumnHidden(i) != hide) view->setColumnHidden(i, hide);
    if (!hide && view->columnWidth(i) != widths[i]) view->setColumnWidth(i, widths[i]);
  }
}

// A hidden column reports 0, as do a column out of range and a list without a view; nothing is
// thrown.
int32_t ListBox::ColumnWidthActual(int32_t column) const {
  ListBoxView* view = View();
  if (!view || column < 0 || column >= ColumnCount()) return 0;
  return view->isColumnHidden(column) ? 0 : view->columnWidth(column);
}

void ListBox::SetColumnsResizable(bool resizable) {
  columnsResizable_ = resizable;
  if (ListBoxView* view = View())
    view->header()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

ListBox::Align ListBox::ColumnAlignment(int32_t column) const {
  ListBoxModel* m = Model();
  if (!m) return Align::Default;
  switch (m->Alignment(column)) {
    case Qt::AlignLeft: return Align::Left;
    case Qt::AlignHCenter: return Align::Center;
    case Qt::AlignRight: return Align::Right;
    default: return Align::Default;
  }
}

void ListBox::SetColumnAlignment(int32_t column, Align alignment) {
  if (ListBoxModel* m = Model()) m->SetAlignment(column, QtAlignment(alignment));
}

void ListBox::SetHasHeading(bool shown) {
  hasHeading_ = shown;
  if (ListBoxView* view = View()) view->header()->setVisible(shown);
}

std::string ListBox::Heading(int32_t column) const {
  ListBoxModel* m = Model();
  return m ? m->Heading(column) : std::string();
}

// A negative column means the text holds several headings split at tabs: "Name\tSize" sets
// headings 0 and 1 and leaves those from column 2 on as they were.
void ListBox::SetHeading(int32_t column, const std::string& text) {
  ListBoxModel* m = Model();
  if (!m) return;
  if (column >= 0) {
    m->SetHeading(column, text);
    return;
  }
  std::vector<std::string> parts = SplitTabs(text);
  for (size_t i = 0; i < parts.size(); ++i) m->SetHeading(static_cast<int>(i), parts[i]);
}

// --- Rows ---------------------------------------------------------------------------

int32_t ListBox::ListCount() const {
  ListBoxModel* m = Model();
  return m ? m->Rows() : 0;
}

void ListBox::AddRow(const std::vector<std::string>& cells) {
  ListBoxModel* m = Model();
  if (!m) return;
  std::vector<ListBoxModel::Row> rows(1);
  rows[0].cells = ListBoxModel::CellTexts(cells);
  m->Append(std::move(rows));
  // lastIndex_ follows the row added last, here the bottom one.
  lastIndex_ = m->Rows() - 1;
}

void ListBox::AddRows(std::vector<std::vector<std::string>> rows) {
  ListBoxModel* m = Model();
  if (!m || rows.empty()) return;
  std::vector<ListBoxModel::Row> made(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    made[i].cells = ListBoxModel::CellTexts(rows[i]);
    // Swapping with an empty vector gives the strings' memory back at once, where clear() would
    // keep the capacity. A large batch thus does not exist twice in full while it is packed.
    std::vector<std::string>().swap(rows[i]);
  }
  m->Append(std::move(made));
  lastIndex_ = m->Rows() - 1;
}

void ListBox::InsertRow(int32_t row, const std::vector<std::string>& cells) {
  ListBoxModel* m = Model();
  if (!m) return;
  // A row equal to the row count is allowed and appends, unlike in CheckRow, which accepts
  // existing rows only.
  if (row < 0 || row > m->Rows()) throw OutOfBoundsException("list row out of bounds");
  ListBoxModel::Row r;
  r.cells = ListBoxModel::CellTexts(cells);
  m->Insert(row, std::move(r));
  lastIndex_ = row;
}

void ListBox::RemoveRow(int32_t row) {
  CheckRow(row);
  ChangeScope scope(*this);
  // Asked before the removal, since afterwards this number belongs to the next row or to none.
  if (Selected(row)) scope.MarkChanged();
  Model()->Remove(row);
  // Keeps lastIndex_ on its row when one above it goes: with lastIndex_ 5, removing row 2 gives 4.
  // The limit below covers the removal of the last row itself: 5 of six rows becomes 4, and an
  // emptied list gives -1.
  if (lastIndex_ > row) --lastIndex_;
  lastIndex_ = std::min(lastIndex_, ListCount() - 1);
}

void ListBox::DeleteAllRows() {
  ListBoxModel* m = Model();
  if (!m) return;
  CancelSort();  // nothing left for it to order
  ChangeScope scope(*this);
  // The selection has to be read before Clear, which leaves no rows to be selected.
  if (View()->selectionModel()->hasSelection()) scope.MarkChanged();
  m->Clear();
  lastIndex_ = -1;
}

// Column -1 returns the whole row, its cells joined by tabs in column order, including empty ones.
// Other columns go through CheckCell, so -2 throws.
std::string ListBox::Cell(int32_t row, int32_t column) const {
  if (column == -1) {
    CheckRow(row);
    std::string joined;
    for (int32_t c = 0; c < ColumnCount(); ++c) {
      if (c) joined += '\t';
      joined += Model()->CellText(row, c);
    }
    return joined;
  }
  CheckCell(row, column);
  return std::string(Model()->CellText(row, column));
}

// Unlike Cell this makes no copy, so the result should be used before the rows are changed.
std::string_view ListBox::CellView(int32_t row, int32_t column) const {
  CheckCell(row, column);
  return Model()->CellText(row, column);
}

// Returns matching rows from top to bottom, not in the order of the texts, and at most as many
// rows as there are texts; with one text that is its first match. Texts must match exactly. An
// empty list of texts returns before the column is checked.
std::vector<int32_t> ListBox::FindRows(int32_t column, const std::vector<std::string>& texts) const {
  std::vector<int32_t> rows;
  ListBoxModel* m = Model();
  if (!m || texts.empty()) return rows;
  if (column < 0 || column >= m->Columns()) throw OutOfBoundsException("list column out of bounds");
  for (int32_t row = 0; row < m->Rows() && rows.size() < texts.size(); ++row) {
    const std::string_view cell = m->CellText(row, column);
    for (const std::string& t : texts)
      if (cell.size() == t.size() && cell == t) {
        rows.push_back(row);
        // One match is enough: a row is reported once even if the same text was passed twice.
        break;
      }
  }
  return rows;
}

void ListBox::SetCell(int32_t row, int32_t column, const std::string& text) {
  CheckCell(row, column);
  Model()->Edit(row).cells.Set(static_cast<size_t>(column), text);
  // Told after the new text is in place, so that whoever reads the row in answer finds the new
  // text.
  Model()->RowChanged(row);
}

const std::any& ListBox::CellTag(int32_t row, int32_t column) const {
  CheckCell(row, column);
  // The tags reach only as far as the highest column that was given one, so a column beyond the
  // end is a cell without a tag.
  const auto& tags = Model()->At(row).Extras().cellTags;
  return column < static_cast<int32_t>(tags.size()) ? tags[static_cast<size_t>(column)] : kNoTag;
}

void ListBox::SetCellTag(int32_t row, int32_t column, std::any tag) {
  CheckCell(row, column);
  // Grows the row's tags up to this column. No RowChanged follows, as text, style and picture stay
  // the same.
  Slot(Model()->Edit(row).EditExtras().cellTags, column) = std::move(tag);
}

const std::any& ListBox::RowTag(int32_t row) const {
  CheckRow(row);
  return Model()->At(row).Extras().rowTag;
}

void ListBox::SetRowTag(int32_t row, std::any tag) {
  CheckRow(row);
  Model()->Edit(row).EditExtras().rowTag = std::move(tag);
}

Ref<Picture> ListBox::RowPicture(int32_t row) const {
  CheckRow(row);
  return Model()->At(row).pictureRef;
}

// Keeps the picture itself, for RowPicture to return, next to an icon made from its image. A null
// picture clears both.
void ListBox::SetRowPicture(int32_t row, const Ref<Picture>& picture) {
  CheckRow(row);
  ListBoxModel::Row& r = Model()->Edit(row);
  r.pictureRef = picture;
  r.picture = picture ? QIcon(QPixmap::fromImage(picture->Image())) : QIcon();
  Model()->RowChanged(row);
}

namespace {

// Each distinct picture of one batch becomes one icon.
class IconsOfBatch {
 public:
  // Finds an icon already made by comparing picture addresses, so two objects with equal images
  // get an icon each. A null picture gives an empty icon. The search is linear, which suits
  // batches that share few pictures.
  QIcon For(const Ref<Picture>& picture) {
    if (!picture) return {};
    for (const auto& [p, icon] : made_)
      if (p == picture.Get()) return icon;
    made_.emplace_back(picture.Get(), QIcon(QPixmap::fromImage(picture->Image())));
    return made_.back().second;
  }

 private:
  // Plain pointers suffice because the caller's list of pictures holds the references for as long
  // as the batch is being handled.
  std::vector<std::pair<const Picture*, QIcon>> made_;
};

}  // namespace

void ListBox::AddRowsWithPictures(std::vector<std::vector<std::string>> rows,
                                  const std::vector<Ref<Picture>>& pictures) {
  std::vector<RowCells> packed;
  packed.reserve(rows.size());
  for (std::vector<std::string>& r : rows) {
    // Packs each row and frees its strings straight away, so the batch is not held in both forms,
    // then hands the packed rows to the other overload.
    packed.emplace_back(r);
    std::vector<std::string>().swap(r);
  }
  AddRowsWithPictures(std::move(packed), pictures);
}

ListBox::RowCells::RowCells() = default;
// Release hands the packed block over to block_, which owns it from then on. AddRowsWithPictures
// later moves that block into a model row, so the texts are packed once.
ListBox::RowCells::RowCells(const std::vector<std::string>& cells) : block_(ListBoxModel::CellTexts(cells).Release()) {}
ListBox::RowCells::~RowCells() = default;
ListBox::RowCells::RowCells(RowCells&&) noexcept = default;
ListBox::RowCells& ListBox::RowCells::operator=(RowCells&&) noexcept = default;

std::string_view ListBox::RowCells::At(size_t column) const {
  return ListBoxModel::CellTexts::AtIn(block_.get(), column);
}

std::vector<std::string> ListBox::RowCells::Texts() const {
  // The count comes from the block, so a row packed from three cells gives three texts, whatever
  // the list's column count is.
  std::vector<std::string> texts(ListBoxModel::CellTexts::CountIn(block_.get()));
  for (size_t c = 0; c < texts.size(); ++c) texts[c] = At(c);
  return texts;
}

void ListBox::AddRowsWithPictures(std::vector<RowCells> rows, const std::vector<Ref<Picture>>& pictures) {
  ListBoxModel* m = Model();
  if (!m || rows.empty()) return;
  IconsOfBatch icons;
  std::vector<ListBoxModel::Row> made(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    made[i].cells = ListBoxModel::CellTexts(std::move(rows[i].block_));
    // The picture list may be shorter than the rows: with three rows and two pictures the third
    // row gets none. A null entry also leaves its row without a picture.
    if (i < pictures.size() && pictures[i]) {
      made[i].pictureRef = pictures[i];
      made[i].picture = icons.For(pictures[i]);
    }
  }
  m->Append(std::move(made));
  lastIndex_ = m->Rows() - 1;
}

void ListBox::SetRowPictures(const std::vector<std::pair<int32_t, Ref<Picture>>>& rowPictures) {
  ListBoxModel* m = Model();
  if (!m || rowPictures.empty()) return;
  // Every row is checked before any changes, so a bad batch changes nothing.
  for (const auto& entry : rowPictures) CheckRow(entry.first);
  IconsOfBatch icons;
  // Starts as an empty span, with first past the end and last before the start, so the first entry
  // sets both.
  int32_t first = m->Rows(), last = -1;
  for (const auto& [row, picture] : rowPictures) {
    ListBoxModel::Row& r = m->Edit(row);
    r.pictureRef = picture;
    r.picture = icons.For(picture);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  // One notice for the whole batch: pictures for rows 7, 2 and 4 report rows 2 to 7, including
  // those in between that did not change.
  m->RowsChanged(first, last);
}

bool ListBox::CellBold(int32_t row, int32_t column) const {
  CheckCell(row, column);
  const auto& styles = Model()->At(row).Extras().styles;
  // Styles are stored up to the highest column that was given one; a column beyond that is not
  // bold.
  return column < static_cast<int32_t>(styles.size()) && styles[static_cast<size_t>(column)].bold;
}

void ListBox::SetCellBold(int32_t row, int32_t column, bool bold) {
  CheckCell(row, column);
  Slot(Model()->Edit(row).EditExtras().styles, column).bold = bold;
  Model()->RowChanged(row);
}

bool ListBox::CellItalic(int32_t row, int32_t column) const {
  CheckCell(row, column);
  const auto& styles = Model()->At(row).Extras().styles;
  return column < static_cast<int32_t>(styles.size()) && styles[static_cast<size_t>(column)].italic;
}

void ListBox::SetCellItalic(int32_t row, int32_t column, bool italic) {
  CheckCell(row, column);
  Slot(Model()->Edit(row).EditExtras().styles, column).italic = italic;
  Model()->RowChanged(row);
}

// Returns the colour as 0xRRGGBB, or -1 if the cell has none of its own. The mask drops Qt's alpha
// byte: 0xFF112233 comes back as 0x112233. That keeps black, 0, apart from no colour.
int64_t ListBox::CellTextColor(int32_t row, int32_t column) const {
  CheckCell(row, column);
  const auto& styles = Model()->At(row).Extras().styles;
  if (column >= static_cast<int32_t>(styles.size())) return -1;
  const QColor& c = styles[static_cast<size_t>(column)].color;
  return c.isValid() ? static_cast<int64_t>(c.rgb() & 0xFFFFFF) : -1;
}

void ListBox::SetCellTextColor(int32_t row, int32_t column, int64_t rgb) {
  CheckCell(row, column);
  // A negative value stores an invalid QColor, which CellTextColor reads back as -1. Otherwise
  // bits above the lower 24 are dropped.
  Slot(Model()->Edit(row).EditExtras().styles, column).color =
      rgb < 0 ? QColor() : QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF));
  Model()->RowChanged(row);
}

// --- Selection ----------------------------------------------------------------------

void ListBox::SetSelectionType(Selection type) {
  selectionType_ = type;
  ApplySelectionMode();
}

void ListBox::ApplySelectionMode() {
  ListBoxView* view = View();
  if (!view) return;
  // Narrowing the selection and switching the mode can both signal a change; the scope holds these
  // back until the end.
  ChangeScope scope(*this);
  bool multiple = selectionType_ == Selection::Multiple;
  // Going to single selection keeps the topmost selected row. This is done before the view's mode
  // is switched, so the choice of row is made here.
  if (!multiple && SelCount() > 1) SetListIndex(ListIndex());
  view->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
}

// The topmost selected row, or -1 for none; this is not Qt's current index. The ranges come in no
// promised order, so the tops of all of them are compared.
int32_t ListBox::ListIndex() const {
  ListBoxView* view = View();
  if (!view) return -1;
  int32_t first = -1;
  for (const QItemSelectionRange& r : view->selectionModel()->selection()) {
    if (first < 0 || r.top() < first) first = r.top();
  }
  return first;
}

void ListBox::SetListIndex(int32_t row) {
  ListBoxView* view = View();
  if (!view) return;
  if (row != -1) CheckRow(row);
  ChangeScope scope(*this);
  QItemSelectionModel* sel = view->selectionModel();
  if (row == -1) {
    // Clears the selection but leaves Qt's current index where it was.
    sel->clearSelection();
    return;
  }
  // Moves the current index along with the selection, so keyboard movement goes on from this row.
  sel->setCurrentIndex(Model()->index(row, 0),
                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::Selected(int32_t row) const {
  CheckRow(row);
  return View()->selectionModel()->isRowSelected(row, {});
}

void ListBox::SetSelected(int32_t row, bool selected) {
  CheckRow(row);
  ChangeScope scope(*this);
  QItemSelectionModel* sel = View()->selectionModel();
  QModelIndex index = Model()->index(row, 0);
  if (!selected) {
    sel->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  } else if (selectionType_ == Selection::Single) {
    // The selection model does not know the view's single mode, so the other rows have to be
    // cleared here; a plain Select would add a second row.
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    // Adds the row to those selected and leaves the current index alone.
    sel->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

namespace {

// The rows a selection covers as spans that do not overlap, top to bottom: Qt may keep
// overlapping ranges (one per column span).
std::vector<std::pair<int, int>> SelectedSpans(QItemSelectionModel& selection) {
  std::vector<std::pair<int, int>> spans;
  for (const QItemSelectionRange& r : selection.selection()) spans.emplace_back(r.top(), r.bottom());
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& [top, bottom] : spans) {
    // Works because the spans are sorted by top. The + 1 also joins spans that merely touch:
    // (0,2), (3,5) and (4,8) become (0,8). The maximum matters for a span lying inside the one
    // before it, which must not shorten it.
    if (!merged.empty() && top <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, bottom);
    else merged.emplace_back(top, bottom);
  }
  return merged;
}

}  // namespace

// Row numbers in ascending order, each once, since the merged spans do not overlap.
std::vector<int32_t> ListBox::SelectedRows() const {
  std::vector<int32_t> rows;
  ListBoxView* view = View();
  if (!view) return rows;
  for (const auto& [top, bottom] : SelectedSpans(*view->selectionModel()))
    for (int row = top; row <= bottom; ++row) rows.push_back(row);
  return rows;
}

int32_t ListBox::SelCount() const {
  ListBoxView* view = View();
  if (!view) return 0;
  int32_t count = 0;
  // Both ends of a span count: (2,4) and (7,7) give 3 + 1 = 4.
  for (const auto& [top, bottom] : SelectedSpans(*view->selectionModel())) count += bottom - top + 1;
  return count;
}

// While a ChangeScope is open the change is only noted, so several steps of one operation do not
// each reach the handler. Sort and ApplySort rely on this flag to discard the signals their own
// reordering causes.
void ListBox::OnSelectionChanged() {
  if (changeDepth_ > 0) {
    changePending_ = true;
    return;
  }
  Event_Change();
}

// --- Sorting ------------------------------------------------------------------------

int32_t ListBox::ColumnSortDirection(int32_t column) const {
  // A column without a stored direction sorts ascending, and asking for one out of range is no
  // error.
  if (column < 0 || column >= static_cast<int32_t>(sortDirections_.size())) return 1;
  return sortDirections_[static_cast<size_t>(column)];
}

// Stores the direction without sorting; a caller wanting the new order calls Sort. The column may
// lie beyond the present column count, and skipped columns are filled with 1. Readers look at the
// sign alone, with negative meaning descending.
void ListBox::SetColumnSortDirection(int32_t column, int32_t direction) {
  if (column < 0) throw OutOfBoundsException("list column out of bounds");
  if (column >= static_cast<int32_t>(sortDirections_.size())) sortDirections_.resize(static_cast<size_t>(column) + 1, 1);
  sortDirections_[static_cast<size_t>(column)] = direction;
  if (column == sortColumn_) UpdateSortIndicator();
}

// A negative column ends sorting by column but leaves the rows as they stand. Otherwise
// sortColumn_ is set before HeaderPressed runs, so the handler finds the new column in place, and
// a handler returning true prevents the Sort.
void ListBox::SetHeadingIndex(int32_t column) {
  if (column < 0) {
    sortColumn_ = -1;
    UpdateSortIndicator();
    return;
  }
  if (column >= ColumnCount()) throw OutOfBoundsException("list column out of bounds");
  sortColumn_ = column;
  UpdateSortIndicator();
  // If the handler sets the same column again, the inner call stops here, after updating the
  // arrow; the outer call then decides about sorting.
  HeaderEventGuard guard(headerEventsRunning_, column);
  if (guard.AlreadyRunning()) return;
  if (!Event_HeaderPressed(column)) Sort();
}

void ListBox::OnHeaderClicked(int32_t column) {
  // Read before the handler runs, because the handler may itself change sortColumn_ and the test
  // for a second press must use the old value.
  const int32_t before = sortColumn_;
  bool vetoed;
  {
    // The guard lasts for the handler call only, so the sorting further down runs with this column
    // free again.
    HeaderEventGuard guard(headerEventsRunning_, column);
    vetoed = guard.AlreadyRunning() || Event_HeaderPressed(column);
  }
  if (vetoed) {
    UpdateSortIndicator();  // the heading may have flipped its arrow on its own
    return;
  }
  // Pressing the heading of the sort column again reverses its order.
  if (column == before) SetColumnSortDirection(column, ColumnSortDirection(column) < 0 ? 1 : -1);
  // Unlike in SetHeadingIndex the column is set after the handler, so a press it handles itself
  // keeps the former sort column. Example: with column 2 sorted ascending, pressing 2 sorts it
  // descending, while pressing 3 sorts by 3 in that column's own stored direction.
  sortColumn_ = column;
  UpdateSortIndicator();
  Sort();
}

// Makes a sort by `column` show its arrow over another heading. An earlier entry for the column is
// removed first, so there is at most one per column.
void ListBox::SetSortHeading(int32_t column, int32_t heading) {
  if (column < 0 || heading < 0) throw OutOfBoundsException("list column out of bounds");
  std::erase_if(sortHeadings_, [column](const auto& h) { return h.first == column; });
  sortHeadings_.emplace_back(column, heading);
  UpdateSortIndicator();
}

void ListBox::UpdateSortIndicator() {
  ListBoxView* view = View();
  if (!view) return;
  QHeaderView* header = view->header();
  header->setSortIndicatorShown(sortColumn_ >= 0);
  if (sortColumn_ < 0) return;
  // The arrow stands over the sort column itself unless SetSortHeading gave it another place: with
  // the pair (4, 1), sorting by column 4 marks heading 1.
  int32_t heading = sortColumn_;
  for (const auto& [column, shownAt] : sortHeadings_)
    if (column == sortColumn_) heading = shownAt;
  header->setSortIndicator(heading, ColumnSortDirection(sortColumn_) < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

ListBox::ColumnCompare ListBox::ColumnCompareMode(int32_t column) const {
  // A column without a stored mode asks the CompareRows handler.
  if (column < 0 || column >= static_cast<int32_t>(compareModes_.size())) return ColumnCompare::Event;
  return compareModes_[static_cast<size_t>(column)];
}

void ListBox::SetColumnCompareMode(int32_t column, ColumnCompare how) {
  if (column < 0) throw OutOfBoundsException("list column out of bounds");
  if (column >= static_cast<int32_t>(compareModes_.size()))
    compareModes_.resize(static_cast<size_t>(column) + 1, ColumnCompare::Event);
  compareModes_[static_cast<size_t>(column)] = how;
}

// The mode that sorting really uses. A result other than Event means that the cell texts alone
// decide the order, which is what permits a sort on a worker and the binary search in
// SortedPosition.
ListBox::ColumnCompare ListBox::EffectiveCompareMode(int32_t column) const {
  const ColumnCompare how = ColumnCompareMode(column);
  // With no handler every pair is left to the text comparison: keys give the same order.
  return how == ColumnCompare::Event && !CompareRows && !HasOwnCompareRows() ? ColumnCompare::Text : how;
}

namespace {

// Whether text `a` sorts after text `b` in a column compared as `how` (Text or Number).
bool SortsAfter(std::string_view a, std::string_view b, ListBox::ColumnCompare how, int direction) {
  // The direction must be 1 or -1, as it flips the sign of the comparison. Ascending, "b" sorts
  // after "a"; descending, "a" sorts after "b". Equal texts give false both ways, which keeps
  // equal rows in their order.
  const int c = how == ListBox::ColumnCompare::Number ? CompareCellNumbers(ReadCellNumber(a), ReadCellNumber(b))
                                                      : TextCompare(a, b);
  return c * direction > 0;
}

// Among `n` texts in sorted order (textAt(i)), the first one that sorts after `text`:
// where a row of that text goes, after the rows equal to it.
template <class TextAt>
int32_t FirstAfter(int32_t n, const TextAt& textAt, std::string_view text, ListBox::ColumnCompare how,
                   int direction) {
  // The answer stays within lo..hi. For "b" in a, b, b, d ascending: mid 2 is not after, so lo is
  // 3; mid 3 is "d", so hi is 3, and 3 is returned. With no texts the result is 0.
  int32_t lo = 0, hi = n;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (SortsAfter(textAt(mid), text, how, direction)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Below this many rows a sort takes a few milliseconds (under 10 at the slowest column): it
// runs at once, which spares the hand-over to a worker and back.
constexpr int kSortOnWorkerRows = 20000;

}  // namespace

// A sort on a worker: what it sorts by, and a copy of that column's cells as they were.
struct ListBox::SortRun {
  int32_t column = 0;
  int direction = 1;
  ColumnCompare how = ColumnCompare::Text;
  // The row count when the run began; another count later shows that rows came or went.
  int32_t rows = 0;
  std::string bytes;         // the cells' texts one after the other
  // A cell's text begins where the one before it ends: "ab", "" and "c" give bytes "abc" and ends
  // 2, 2, 3.
  std::vector<size_t> ends;  // where each place's cell text ends in `bytes`
  // Indexed by row: places[row] tells which entry of `ends` belongs to that row.
  std::vector<int32_t> places;  // the model's places of the rows as they were
  // Made by the worker: the rows' places in the sorted order, and each row's new row.
  std::vector<int32_t> sortedPlaces;
  std::vector<int> newRowOf;
  // Set on the GUI thread and read by the worker, hence atomic.
  std::atomic<bool> cancelled{false};
};

// Returns the present row numbers in their new order: entry 0 is the row that goes to the top.
// Nothing moves yet, so a CompareRows handler can look up the rows it is given by number. The
// caller must have made sure of a model and a valid column.
std::vector<int> ListBox::SortOrder(int32_t column) {
  ListBoxModel* m = Model();
  const int n = m->Rows();
  const int direction = ColumnSortDirection(column) < 0 ? -1 : 1;
  const ColumnCompare how = EffectiveCompareMode(column);
  if (how != ColumnCompare::Event) {
    // Views of the model's own texts, not copies. That works here because no handler runs and no
    // row moves until the order is done.
    std::vector<std::string_view> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) cells[static_cast<size_t>(i)] = m->CellText(i, column);
    return how == ColumnCompare::Number ? ListBoxSortOrderByNumber(cells, direction)
                                        : ListBoxSortOrderByText(cells, direction);
  }
  auto compare = [&](int a, int b) {
    int32_t result = 0;
    // The handler is asked first; a pair it leaves undecided is compared by text.
    if (!Event_CompareRows(a, b, column, result)) result = TextCompare(m->CellText(a, column), m->CellText(b, column));
    // Reduces the handler's result to its sign before applying the direction: 5 becomes -1 in a
    // descending sort.
    return result < 0 ? -direction : (result > 0 ? direction : 0);
  };
  return ListBoxSortOrder(n, compare);
}

// Tells where a new row with these cells belongs, after the rows equal to it, provided the list is
// already in sort order. The answer is the end of the list if there is no sort column, or if a
// handler decides, since a handler compares rows by number and these cells have none yet.
int32_t ListBox::SortedPosition(const std::vector<std::string>& cells) const {
  ListBoxModel* m = Model();
  if (!m) return 0;
  const int32_t n = m->Rows();
  const int32_t column = sortColumn_;
  if (column < 0 || column >= m->Columns()) return n;
  const ColumnCompare how = EffectiveCompareMode(column);
  if (how == ColumnCompare::Event) return n;
  // A row too short to reach the sort column counts as having an empty text there.
  const std::string_view text =
      column < static_cast<int32_t>(cells.size()) ? std::string_view(cells[static_cast<size_t>(column)]) : std::string_view();
  const int direction = ColumnSortDirection(column) < 0 ? -1 : 1;
  return FirstAfter(n, [&](int32_t row) { return m->CellText(row, column); }, text, how, direction);
}

// A short list, or one compared by a handler, is in order when this returns. A long one sorted by
// text or number is not: its rows move later, in ApplySort, which also raises Sorted. Fewer than
// two rows need no sorting.
void ListBox::Sort() {
  ListBoxModel* m = Model();
  if (!m || sortColumn_ < 0 || sortColumn_ >= m->Columns() || m->Rows() < 2) return;
  // A newer sort replaces the one under way.
  CancelSort();
  const ColumnCompare how = EffectiveCompareMode(sortColumn_);
  if (how != ColumnCompare::Event && m->Rows() >= kSortOnWorkerRows) {
    SortOnWorker(sortColumn_, ColumnSortDirection(sortColumn_) < 0 ? -1 : 1, how);
    return;
  }
  // The selection moves with its rows, so sorting itself is no selection change.
  ChangeScope scope(*this);
  // Remembered so that signals caused by the reordering are dropped, while a change noted earlier
  // by an enclosing scope survives.
  const bool pending = changePending_;
  std::vector<int> order = SortOrder(sortColumn_);
  m->Reorder(order);
  changePending_ = pending;
}

void ListBox::SortOnWorker(int32_t column, int direction, ColumnCompare how) {
  ListBoxModel* m = Model();
  auto run = std::make_shared<SortRun>();
  run->column = column;
  run->direction = direction;
  run->how = how;
  run->rows = m->Rows();
  run->ends.reserve(static_cast<size_t>(m->PlaceCount()));
  // Copied along with the texts, because the model's order of rows may change while the worker
  // still needs the one the run began with.
  run->places = m->Places();
  // Room for all the texts at once, as the first rows' lengths tell: growing a buffer of
  // many megabytes on the way would copy it within one of the copy's slices.
  size_t sampled = 0;
  const int32_t places = m->PlaceCount();
  const int32_t sample = std::min<int32_t>(places, 1024);
  for (int32_t i = 0; i < sample; ++i) sampled += m->CellTextAt(i, column).size();
  // Multiplies before dividing so as not to lose the fraction, then adds a quarter and a little
  // more. With 100000 places and 10240 bytes in the 1024 sampled: 1000000, then 1250000, then
  // 1250064.
  if (sample > 0) run->bytes.reserve(sampled * static_cast<size_t>(places) / static_cast<size_t>(sample) * 5 / 4 + 64);
  // Tracking has to start before the first cell is copied, since CopySortCells and ApplySort learn
  // from it which rows came or went. sortRun_ must also be set by then, as CopySortCells gives up
  // on a run that is not the current one.
  m->StartTracking();
  sortRun_ = run;
  CopySortCells(run);
}

// Copies one slice of the cells and queues itself for the next, or starts the worker after the
// last. How far it got is held in the run itself, as the length of `ends`.
void ListBox::CopySortCells(const std::shared_ptr<SortRun>& run) {
  // A run that was cancelled or replaced between two slices ends here.
  if (sortRun_ != run) return;
  ListBoxModel* m = Model();
  // The cells are copied, since the rows may change while the worker sorts; a few
  // milliseconds at a time, as a million rows take longer than a frame. Rows that came
  // or went meanwhile make the copy start again.
  if (!m->Origins().empty() || m->Rows() != run->rows) {
    CancelSort();
    Sort();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  // In the order the rows are kept, not shown: after a sort the rows shown one after the
  // other lie all over memory, and reading them in that order costs a cache miss each.
  const int32_t n = m->PlaceCount();
  for (int32_t i = static_cast<int32_t>(run->ends.size()); i < n; ++i) {
    run->bytes += m->CellTextAt(i, run->column);
    run->ends.push_back(run->bytes.size());
    // The clock is read once per 1024 cells, at i = 1023, 2047 and so on, and a slice ends after 5
    // milliseconds. The last test avoids queueing a slice with nothing left to copy.
    if ((i & 1023) == 1023 && clock.nsecsElapsed() > 5'000'000 && i + 1 < n) {
      // A weak pointer, so that a waiting timer does not keep the copy of a cancelled run in
      // memory. Once CancelSort has dropped the run, lock() fails and the list is not touched.
      std::weak_ptr<SortRun> later = run;
      QTimer::singleShot(0, View(), [this, later] {
        if (auto r = later.lock()) CopySortCells(r);
      });
      return;
    }
  }
  // The worker only reads its copy; the order comes back in one hand-off, and is put in
  // place only while this run is still the list's sort (the list cancels it otherwise,
  // on the GUI thread, before it goes away).
  New<FunctionThread>([this, run] {
    // Puts the texts, stored by place, into row order. With "ab", "" and "c" stored and places[0]
    // = 2, row 0 starts at ends[1] = 2 and is "c". The views point into run->bytes, which the
    // captured shared pointer keeps alive even after a cancel.
    std::vector<std::string_view> cells(run->places.size());
    for (size_t row = 0; row < cells.size(); ++row) {
      const size_t place = static_cast<size_t>(run->places[row]);
      const size_t begin = place == 0 ? 0 : run->ends[place - 1];
      cells[row] = std::string_view(run->bytes).substr(begin, run->ends[place] - begin);
    }
    // The flag is looked at between the long steps; a step already begun runs to its end, and its
    // result is then dropped.
    if (run->cancelled) return;
    const std::vector<int> order = run->how == ColumnCompare::Number ? ListBoxSortOrderByNumber(cells, run->direction)
                                                                     : ListBoxSortOrderByText(cells, run->direction);
    if (run->cancelled) return;
    // What putting the order in place takes is done here too, so that the GUI thread
    // only swaps it in.
    ListBoxModel::PlacesInOrder(order, run->places, run->sortedPlaces, run->newRowOf);
    if (run->cancelled) return;
    // `order` is a local of the worker and is captured by reference, so this relies on OnMain
    // returning after the call has finished.
    Thread::OnMain([&] {
      if (!run->cancelled) ApplySort(*run, order);
    });
  })->Run();
}

// Does nothing without a run, so callers need not ask first. The list gives up its reference at
// once and does not wait for the worker, which holds its own and stops at its next look at the
// flag.
void ListBox::CancelSort() {
  if (!sortRun_) return;
  sortRun_->cancelled = true;
  sortRun_ = nullptr;
  if (ListBoxModel* m = Model()) m->StopTracking();
}

void ListBox::ApplySort(SortRun& run, const std::vector<int>& order) {
  ListBoxModel* m = Model();
  if (!m) return;
  std::vector<int> final;
  // For each present row, origins holds its number when the run began, or a negative value if it
  // was added since. It is empty when nothing came or went.
  const std::vector<int>& origins = m->Origins();
  const bool unchanged = origins.empty() && m->Rows() == run.rows;
  if (!unchanged) {
    // Rows came or went while the worker sorted: the ones still here in the order it
    // found, and each one added since where a sort would put it.
    std::vector<int> now(static_cast<size_t>(run.rows), -1);
    std::vector<int> added;
    // Turns origins around, from old row to present row. With three rows at the start and origins
    // 0, 2, -1, `now` becomes 0, -1, 1: old row 1 is gone, and present row 2 is new.
    for (size_t row = 0; row < origins.size(); ++row) {
      if (origins[row] >= 0) now[static_cast<size_t>(origins[row])] = static_cast<int>(row);
      else added.push_back(static_cast<int>(row));
    }
    // The worker's order in present row numbers, without the removed rows. Continuing the example,
    // order 2, 1, 0 gives kept 1, 0.
    std::vector<int> kept;
    kept.reserve(static_cast<size_t>(m->Rows()));
    for (int from : order)
      if (now[static_cast<size_t>(from)] >= 0) kept.push_back(now[static_cast<size_t>(from)]);
    auto text = [&](int row) { return m->CellText(row, run.column); };
    // The arguments are swapped because a goes before b exactly when b sorts after a. Being
    // stable, the sort leaves new rows with equal texts in their present order.
    std::stable_sort(added.begin(), added.end(),
                     [&](int a, int b) { return SortsAfter(text(b), text(a), run.how, run.direction); });
    final.clear();
    size_t k = 0;
    for (int row : added) {
      // Since the new rows are sorted too, their positions in `kept` do not go backwards and one
      // pass merges both lists. If kept 1, 0 have the texts a, c and new row 2 has b, `at` is 1
      // and final becomes 1, 2, 0.
      const int32_t at = FirstAfter(
          static_cast<int32_t>(kept.size()), [&](int32_t i) { return text(kept[static_cast<size_t>(i)]); }, text(row),
          run.how, run.direction);
      while (k < static_cast<size_t>(at)) final.push_back(kept[k++]);
      final.push_back(row);
    }
    while (k < kept.size()) final.push_back(kept[k++]);
  }
  // Cleared before the rows move and handlers run, so that a sort begun by a handler does not take
  // this finished run for one under way. `run` stays valid, as the worker still holds it.
  sortRun_ = nullptr;
  // The selection moves with its rows, so sorting itself is no selection change; the
  // row at the top stays where it was.
  const int32_t top = ScrollPosition();
  {
    ChangeScope scope(*this);
    const bool pending = changePending_;
    // The worker's places describe the rows as they were at the start, so they fit only if no row
    // came or went. Otherwise the merged order is applied in the ordinary way.
    if (unchanged) m->ReorderToPlaces(std::move(run.sortedPlaces), run.newRowOf);
    else m->Reorder(final);
    changePending_ = pending;
  }
  SetScrollPosition(top);
  // Raised last, when order, selection and scroll position are settled and the scope is closed, so
  // the handler may change the list again.
  Event_Sorted();
}

void ListBox::TraceWhenPainted(const std::string& what) {
  if (!TraceOn()) return;
  if (ListBoxView* view = View()) view->TraceAfterPaint(what);
}

// --- Scrolling and geometry ---------------------------------------------------------

int32_t ListBox::ScrollPosition() const {
  ListBoxView* view = View();
  return view ? view->verticalScrollBar()->value() : 0;
}

void ListBox::SetScrollPosition(int32_t row) {
  if (ListBoxView* view = View()) view->ScrollToTop(row);
}

void ListBox::ScrollRowIntoView(int32_t row) {
  CheckRow(row);
  View()->scrollTo(Model()->index(row, 0), QAbstractItemView::EnsureVisible);
}

// Counts whole rows: a viewport 105 pixels high with rows of 20 gives 5. The test for a positive
// height also guards the division.
int32_t ListBox::VisibleRowCount() const {
  ListBoxView* view = View();
  int32_t h = RowHeight();
  return view && h > 0 ? view->viewport()->height() / h : 0;
}

// A height that was set wins. Otherwise it is the font's height, but at least 16, plus 4: a font
// 13 high gives 20, one 22 high gives 26.
int32_t ListBox::RowHeight() const {
  if (rowHeight_ > 0) return rowHeight_;
  ListBoxView* view = View();
  if (!view) return 0;
  return std::max(view->fontMetrics().height(), 16) + 4;
}

// Zero or less returns to the automatic height. The view is given the result of RowHeight, not the
// raw value, so it gets a usable height either way.
void ListBox::SetDefaultRowHeight(int32_t height) {
  rowHeight_ = std::max(height, 0);
  if (ListBoxView* view = View()) view->SetRowHeight(RowHeight());
}

void ListBox::SetScrollBarVertical(bool shown) {
  scrollBarVertical_ = shown;
  if (ListBoxView* view = View())
    view->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Takes a point in the control's coordinates and gives -1 if it lies outside the viewport or on no
// row, such as the blank area below the last one.
int32_t ListBox::RowFromXY(int32_t x, int32_t y) const {
  ListBoxView* view = View();
  if (!view) return -1;
  QPoint p = view->ToViewport(QPoint(x, y));
  if (!view->viewport()->rect().contains(p)) return -1;
  QModelIndex index = view->indexAt(p);
  return index.isValid() ? index.row() : -1;
}

int32_t ListBox::ColumnFromXY(int32_t x, int32_t y) const {
  ListBoxView* view = View();
  if (!view) return -1;
  QPoint p = view->ToViewport(QPoint(x, y));
  // Only x is tested, so a point above or below the rows still finds its column. RowFromXY, in
  // contrast, wants the whole point inside.
  if (p.x() < 0 || p.x() >= view->viewport()->width()) return -1;
  return view->header()->logicalIndexAt(p.x());
}

// --- Drag and drop ------------------------------------------------------------------

void ListBox::SetEnableDrag(bool enable) {
  enableDrag_ = enable;
  UpdateDragDropMode();
}

void ListBox::AcceptFileDrop(const FileType& type) {
  acceptedFileTypes_.push_back(type);
  UpdateDragDropMode();
}

void ListBox::AcceptTextDrop() {
  acceptText_ = true;
  UpdateDragDropMode();
}

void ListBox::AcceptRawDataDrop(const std::string& type) {
  acceptedRawTypes_.push_back(type);
  UpdateDragDropMode();
}

// Works the mode out afresh from all the settings, so it does not matter in which order dragging
// and the kinds of drop are enabled.
void ListBox::UpdateDragDropMode() {
  ListBoxView* view = View();
  if (!view) return;
  bool drops = !acceptedFileTypes_.empty() || acceptText_ || !acceptedRawTypes_.empty();
  if (enableDrag_ && drops) view->setDragDropMode(QAbstractItemView::DragDrop);
  else if (enableDrag_) view->setDragDropMode(QAbstractItemView::DragOnly);
  else if (drops) view->setDragDropMode(QAbstractItemView::DropOnly);
  else view->setDragDropMode(QAbstractItemView::NoDragDrop);
  view->setAcceptDrops(drops);
  // The viewport covers the rows and is the widget under the pointer during a drop there, so it
  // needs the setting too.
  view->viewport()->setAcceptDrops(drops);
}

bool ListBox::FileAccepted(const std::string& path) const { return detail::FileTypesAccept(acceptedFileTypes_, path); }

bool ListBox::AcceptsDrop(const ListBoxDrop& drop) const {
  return !drop.Files.empty() || drop.TextAvailable || !drop.RawData.empty();
}

void ListBox::StartFileDrag(const std::vector<std::string>& paths) {
  ListBoxView* view = View();
  if (!view || paths.empty()) return;
  auto* mime = new QMimeData;
  detail::SetFileDragData(*mime, paths);
  auto* drag = new QDrag(view);
  // The drag takes ownership of the data here, so nothing has to delete it afterwards.
  drag->setMimeData(mime);
  // Does not return until the drag has ended. Copy is the action proposed unless the user or the
  // target picks link or move.
  drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction);
}

// --- Events -------------------------------------------------------------------------

void ListBox::Event_Change() {
  if (Change) Dispatch([this] { Change(); });
}

void ListBox::Event_DoubleClick() {
  if (DoubleClick) Dispatch([this] { DoubleClick(); });
}

bool ListBox::Event_KeyDown(const std::string& key) {
  bool handled = false;
  // The result is captured by reference and read right after, so this and the similar events below
  // rely on Dispatch having run the handler by the time it returns. Without a handler the answer
  // is false.
  if (KeyDown) Dispatch([&] { handled = KeyDown(key); });
  return handled;
}

bool ListBox::Event_MouseDown(int32_t x, int32_t y) {
  bool taken = false;
  if (MouseDown) Dispatch([&] { taken = MouseDown(x, y); });
  return taken;
}

void ListBox::Event_MouseDrag(int32_t x, int32_t y) {
  if (MouseDrag) Dispatch([&] { MouseDrag(x, y); });
}

void ListBox::Event_MouseUp(int32_t x, int32_t y) {
  if (MouseUp) Dispatch([&] { MouseUp(x, y); });
}

// True means the handler dealt with the press itself; SetHeadingIndex and OnHeaderClicked then
// leave out their sort.
bool ListBox::Event_HeaderPressed(int32_t column) {
  bool handled = false;
  if (HeaderPressed) Dispatch([&] { handled = HeaderPressed(column); });
  return handled;
}

void ListBox::Event_Sorted() {
  if (Sorted) Dispatch([this] { Sorted(); });
}

// Writes `result` only if the handler compared the pair. On false the caller's value is untouched,
// and SortOrder compares the texts instead.
bool ListBox::Event_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t& result) {
  if (!CompareRows) return false;
  bool compared = false;
  int32_t r = 0;
  Dispatch([&] { compared = CompareRows(row1, row2, column, r); });
  if (compared) result = r;
  return compared;
}

bool ListBox::Event_CellTextPaint(Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y) {
  bool drawn = false;
  if (CellTextPaint) Dispatch([&] { drawn = CellTextPaint(g, row, column, x, y); });
  return drawn;
}

// The handler fills `files` in place; its return value tells whether a drag is to start.
bool ListBox::Event_DragRow(std::vector<std::string>& files) {
  bool start = false;
  if (DragRow) Dispatch([&] { start = DragRow(files); });
  return start;
}

void ListBox::Event_DropObject(const ListBoxDrop& drop, int32_t action) {
  if (DropObject) Dispatch([&] { DropObject(drop, action); });
}

}  // namespace platform
