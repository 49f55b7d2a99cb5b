#pragma once
// The Qt side of a ListBox: a QTableView with rows of one height over the list's model.
// A table view keeps no state per row (a tree view keeps and re-lays out one item per row
// on every insertion and sort, which at a million rows stalls the window for tens of
// milliseconds each time). It turns Qt's keys, clicks, heading presses, drags and drops into the list's
// events and keeps Qt's own conveniences (its type-ahead, its Tab handling, the Left and
// Right keys moving between cells) out of the way of the framework's behaviour.
#include <QPointer>
#include <QTableView>
#include <string>

namespace platform {

class ListBox;
class ListBoxModel;
struct ListBoxDrop;

class ListBoxView : public QTableView {
  Q_OBJECT

 public:
  explicit ListBoxView(ListBox* owner);

  ListBoxModel* Model() const { return model_; }
  // The list is going away before its widget: no more events reach it.
  void Detach() { owner_ = nullptr; }
  ListBox* Owner() const { return owner_; }

  // A point in the list's own coordinates (the widget's, heading included) to the
  // viewport's, and back.
  QPoint ToViewport(QPoint listPoint) const;
  QPoint FromViewport(QPoint viewportPoint) const;

  void keyboardSearch(const QString&) override {}
  // The heading: its sections are the columns.
  QHeaderView* header() const { return horizontalHeader(); }
  // Puts `row` at the top, with the rows added or moved just now counted: the table's
  // geometry follows them only on its next layout, which this brings forward.
  void ScrollToTop(int row);
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // Every row is this many pixels high.
  void SetRowHeight(int height);
  // The line the benchmark trace gets after the next paint of the rows.
  void TraceAfterPaint(const std::string& what);

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;

 private:
  bool OfferMouseDown(QMouseEvent* e);
  bool ReadDrop(const QMimeData* mime, ListBoxDrop& drop) const;
  // A disabled list still takes the drops it accepts (below).
  void WatchWindowForDrops();
  // The row at the scroll position stands whole at the top, also at the end of the list.
  void KeepTopRowWhole();

  ListBox* owner_;
  ListBoxModel* model_;
  bool mouseTaken_ = false;
  std::string trace_;
};

}  // namespace platform
