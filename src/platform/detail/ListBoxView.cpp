#include "platform/detail/ListBoxView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWindow>

#include "platform/BenchTrace.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/KeyText.h"
#include "platform/ListBox.h"
#include "platform/ListBoxChangeScope.h"
#include "platform/detail/ListBoxModel.h"
#include "platform/detail/MouseDownScope.h"
#include "platform/detail/ListDrop.h"

namespace platform {

namespace {

// The colours a cell is drawn in, as the style picks them: a list without the focus, or
// in a window in the background, draws its selection inactive.
QPalette::ColorGroup CellGroup(const QStyleOptionViewItem& opt) {
  if (!(opt.state & QStyle::State_Enabled)) return QPalette::Disabled;
  return (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

// A selection drawn without the focus is a light grey with the list's own text colour,
// so that of two lists the one the keys act on stands out. Where the desktop's palette
// already tells the two apart, it is left as it is.
void MarkInactiveSelection(QWidget& view) {
  QPalette pal = view.palette();
  if (pal.color(QPalette::Inactive, QPalette::Highlight) != pal.color(QPalette::Active, QPalette::Highlight)) return;
  const QColor base = pal.color(QPalette::Active, QPalette::Base);
  pal.setColor(QPalette::Inactive, QPalette::Highlight, base.lightness() > 128 ? base.darker(122) : base.lighter(170));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::Text));
  view.setPalette(pal);
}

// Draws cells, giving the list's CellTextPaint handler its say on each cell's text: the
// background, selection and picture are drawn first, then the handler runs with a
// graphics on the cell, then the text is drawn in the style the handler left.
class ListBoxDelegate : public QStyledItemDelegate {
 public:
  explicit ListBoxDelegate(ListBoxView* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& cell, const QModelIndex& index) const override {
    // The selection marks the row; a focus frame around one cell of it would only say
    // which column was clicked.
    QStyleOptionViewItem option(cell);
    option.state &= ~QStyle::State_HasFocus;
    ListBox* owner = view_->Owner();
    if (!owner || !owner->CellTextPaint) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    opt.text = text;

    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    const QColor listColor = opt.palette.color(CellGroup(opt), role);
    const Color initial = Color::FromInt(listColor.rgb() & 0xFFFFFF);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QFontMetrics fm(opt.font);
    const int x = textRect.left() - opt.rect.left();
    const int y = textRect.top() - opt.rect.top() + (textRect.height() + fm.ascent() - fm.descent()) / 2;

    bool drawn;
    Font font;
    Color fore;
    painter->save();
    painter->translate(opt.rect.topLeft());
    {
      Graphics g(*painter, opt.rect.width(), opt.rect.height());
      g.SetBold(opt.font.bold());
      g.SetItalic(opt.font.italic());
      g.SetForeColor(initial);
      drawn = owner->Event_CellTextPaint(g, index.row(), index.column(), x, y);
      font = g.CurrentFont();
      fore = g.ForeColor();
    }
    painter->restore();
    if (drawn || text.isEmpty()) return;

    QFont f = opt.font;
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    painter->save();
    painter->setFont(f);
    painter->setPen(fore == initial ? listColor : QColor(fore.Red, fore.Green, fore.Blue));
    const QString shown = QFontMetrics(f).elidedText(text, opt.textElideMode, textRect.width());
    painter->drawText(textRect, static_cast<int>(opt.displayAlignment), shown);
    painter->restore();
  }

 private:
  ListBoxView* view_;
};

int ActionCode(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return 1;
    case Qt::MoveAction: return 2;
    case Qt::LinkAction: return 3;
    default: return 0;
  }
}

}  // namespace

ListBoxView::ListBoxView(ListBox* owner) : owner_(owner), model_(new ListBoxModel(this)) {
  setModel(model_);
  setItemDelegate(new ListBoxDelegate(this));
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideRight);
  setIconSize(QSize(16, 16));
  setDragDropMode(QAbstractItemView::NoDragDrop);
  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(0);
  header()->setHighlightSections(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);
  header()->setSectionResizeMode(QHeaderView::Fixed);
  header()->setMinimumSectionSize(0);
  header()->hide();
  MarkInactiveSelection(*this);
}

void ListBoxView::SetRowHeight(int height) {
  if (height > 0 && verticalHeader()->defaultSectionSize() != height) verticalHeader()->setDefaultSectionSize(height);
}

void ListBoxView::ScrollToTop(int row) {
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(row);
}

void ListBoxView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  executeDelayedItemsLayout();
  QTableView::scrollTo(index, hint);
}

// Home and End go to the first and last row, as in a list; a table would go to the
// first and last cell of the row (and with Ctrl to the corner cell).
QModelIndex ListBoxView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveHome && action != MoveEnd) return QTableView::moveCursor(action, modifiers);
  const QModelIndex current = currentIndex();
  const QModelIndex to = QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
  return to.isValid() && current.isValid() ? to.siblingAtColumn(current.column()) : to;
}

// Rows scroll by whole rows. At the end of the list the table would line the last row up
// with the bottom edge and cut the top one in half; the top row stays whole instead, and
// the space left under the last row stays empty.
void ListBoxView::KeepTopRowWhole() {
  QHeaderView* rows = verticalHeader();
  const int top = verticalScrollBar()->value();
  if (top < 0 || top >= rows->count()) return;
  const int offset = rows->sectionPosition(rows->logicalIndex(top));
  if (rows->offset() == offset) return;
  rows->setOffset(offset);
  viewport()->update();
}

void ListBoxView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  if (dy) KeepTopRowWhole();
}

void ListBoxView::updateGeometries() {
  QTableView::updateGeometries();
  KeepTopRowWhole();
}

QPoint ListBoxView::ToViewport(QPoint listPoint) const { return viewport()->mapFrom(this, listPoint); }

QPoint ListBoxView::FromViewport(QPoint viewportPoint) const { return viewport()->mapTo(this, viewportPoint); }

bool ListBoxView::event(QEvent* e) {
  // Tab and Shift-Tab would move the focus before the list saw them; the list's KeyDown
  // gets them first.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QTableView::event(e);
}

bool ListBoxView::viewportEvent(QEvent* e) {
  bool result = QTableView::viewportEvent(e);
  if (e->type() == QEvent::Resize && owner_) owner_->ApplyColumnWidths();
  if (e->type() == QEvent::Paint && !trace_.empty()) {
    Trace(trace_);
    trace_.clear();
  }
  return result;
}

// A list disabled while it is empty (the launcher's documents) still takes the drops it
// accepts, as the framework's lists did: a drop is how its first row may come. Qt passes
// no drag to a disabled widget, so the drags over it are taken at its window first.
void ListBoxView::WatchWindowForDrops() {
  if (QWindow* handle = window()->windowHandle()) handle->installEventFilter(this);
}

void ListBoxView::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange && !isEnabled()) WatchWindowForDrops();
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) MarkInactiveSelection(*this);
  QTableView::changeEvent(e);
}

void ListBoxView::showEvent(QShowEvent* e) {
  WatchWindowForDrops();
  QTableView::showEvent(e);
}

bool ListBoxView::eventFilter(QObject* watched, QEvent* e) {
  const bool drag = e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop;
  if (!drag || !watched->isWindowType() || isEnabled() || !isVisible() || !viewport()->acceptDrops())
    return QTableView::eventFilter(watched, e);
  auto* d = static_cast<QDropEvent*>(e);
  const QPoint at = viewport()->mapFrom(window(), d->position().toPoint());
  if (!viewport()->rect().contains(at)) return QTableView::eventFilter(watched, e);
  if (e->type() == QEvent::Drop) dropEvent(d);
  else dragMoveEvent(static_cast<QDragMoveEvent*>(d));
  return true;
}

void ListBoxView::TraceAfterPaint(const std::string& what) {
  trace_ = what;
  viewport()->update();
}

void ListBoxView::keyPressEvent(QKeyEvent* e) {
  if (TraceOn()) Trace("key");
  QPointer<ListBoxView> self(this);
  KeyText key = KeyText::FromEvent(*e);
  if (!key.Empty() && owner_ && owner_->Event_KeyDown(key.Text())) {
    if (self) e->accept();
    return;
  }
  if (!self || !owner_) return;
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      QWidget::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      e->ignore();  // the window moves the focus between lists with these
      return;
    default:
      break;
  }
  ListBox::ChangeScope scope(*owner_);
  QTableView::keyPressEvent(e);
}

bool ListBoxView::OfferMouseDown(QMouseEvent* e) {
  QPoint p = FromViewport(e->position().toPoint());
  detail::MouseDownScope press(*e);
  return owner_ && owner_->Event_MouseDown(p.x(), p.y());
}

void ListBoxView::mousePressEvent(QMouseEvent* e) {
  QPointer<ListBoxView> self(this);
  bool taken = OfferMouseDown(e);
  if (!self || !owner_) return;
  mouseTaken_ = taken;
  if (taken) {
    e->accept();
    return;
  }
  ListBox::ChangeScope scope(*owner_);
  QTableView::mousePressEvent(e);
}

void ListBoxView::mouseMoveEvent(QMouseEvent* e) {
  if (!mouseTaken_) {
    QTableView::mouseMoveEvent(e);
    return;
  }
  QPoint p = FromViewport(e->position().toPoint());
  if (owner_) owner_->Event_MouseDrag(p.x(), p.y());
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* e) {
  if (!mouseTaken_) {
    if (owner_) {
      ListBox::ChangeScope scope(*owner_);
      QTableView::mouseReleaseEvent(e);
    }
    return;
  }
  mouseTaken_ = false;
  QPoint p = FromViewport(e->position().toPoint());
  if (owner_) owner_->Event_MouseUp(p.x(), p.y());
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click is a press like the first for MouseDown.
  QPointer<ListBoxView> self(this);
  bool taken = OfferMouseDown(e);
  if (!self || !owner_) return;
  mouseTaken_ = taken;
  if (taken) return;
  {
    ListBox::ChangeScope scope(*owner_);
    QTableView::mousePressEvent(e);
  }
  if (self && owner_) owner_->Event_DoubleClick();
}

void ListBoxView::startDrag(Qt::DropActions) {
  if (!owner_ || !owner_->EnableDrag()) return;
  std::vector<std::string> files;
  if (owner_->Event_DragRow(files) && !files.empty() && owner_) owner_->StartFileDrag(files);
}

bool ListBoxView::ReadDrop(const QMimeData* mime, ListBoxDrop& drop) const {
  if (!mime || !owner_) return false;
  const detail::ListDropWants wants{owner_->acceptedFileTypes_, owner_->acceptText_, owner_->acceptedRawTypes_};
  return detail::ReadListDrop(*mime, wants, drop) && owner_->AcceptsDrop(drop);
}

void ListBoxView::dragEnterEvent(QDragEnterEvent* e) {
  ListBoxDrop drop;
  if (ReadDrop(e->mimeData(), drop)) e->acceptProposedAction();
  else e->ignore();
}

void ListBoxView::dragMoveEvent(QDragMoveEvent* e) {
  ListBoxDrop drop;
  if (ReadDrop(e->mimeData(), drop)) e->acceptProposedAction();
  else e->ignore();
}

void ListBoxView::dropEvent(QDropEvent* e) {
  ListBoxDrop drop;
  if (!ReadDrop(e->mimeData(), drop)) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  owner_->Event_DropObject(drop, ActionCode(e->dropAction()));
}

}  // namespace platform
