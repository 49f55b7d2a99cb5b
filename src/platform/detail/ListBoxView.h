#pragma once
// The Qt side of a ListBox: a flat QTreeView with uniform row heights over the list's
// model. It turns Qt's keys, clicks, heading presses, drags and drops into the list's
// events and keeps Qt's own conveniences (its type-ahead, its Tab handling, the Left and
// Right keys moving between cells) out of the way of the framework's behaviour.
#include <QPointer>
#include <QTreeView>
#include <string>

namespace platform {

class ListBox;
class ListBoxModel;
struct ListBoxDrop;

class ListBoxView : public QTreeView {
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

 private:
  bool OfferMouseDown(QMouseEvent* e);
  bool ReadDrop(const QMimeData* mime, ListBoxDrop& drop) const;
  // A disabled list still takes the drops it accepts (below).
  void WatchWindowForDrops();

  ListBox* owner_;
  ListBoxModel* model_;
  bool mouseTaken_ = false;
  std::string trace_;
};

}  // namespace platform
