#include "platform/FileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Window.h"
#include "platform/detail/DialogPlace.h"
#include "platform/detail/PanelKinds.h"

namespace platform {

namespace {

QString ToQt(const std::string& s) { return QString::fromStdString(s); }
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Hands every row of the dialog's file system model to the predicate.
class PathFilterModel : public QSortFilterProxyModel {
 public:
  std::function<bool(const QString& path)> accept;
  // The folder the dialog shows; it and the folders above it always pass.
  QString shownFolder;

  void Refresh() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!fs || !accept) return true;
    const QString path = fs->filePath(fs->index(row, 0, parent));
    if (OnTheWay(path)) return true;
    return accept(path);
  }

 private:
  bool OnTheWay(const QString& path) const {
    if (shownFolder.isEmpty() || path.isEmpty()) return false;
    if (path == shownFolder || path == QLatin1String("/")) return true;
    return shownFolder.startsWith(path + QLatin1Char('/'));
  }
};

// Makes room for a new row in the dialog's grid by moving every item at `row` or below
// one row down. Qt's grid has no insert, and its own rows are fixed by the dialog.
void InsertGridRow(QGridLayout* grid, int row) {
  struct Placed {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan;
  };
  std::vector<Placed> items;
  for (int i = 0; i < grid->count(); ++i) {
    Placed p{grid->itemAt(i), 0, 0, 0, 0};
    grid->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    items.push_back(p);
  }
  while (grid->count() > 0) grid->takeAt(0);
  for (const Placed& p : items)
    grid->addItem(p.item, p.row >= row ? p.row + 1 : p.row, p.column, p.rowSpan, p.columnSpan);
}

}  // namespace

struct FileDialog::Impl {
  QPointer<QFileDialog> dialog;
  // The window that asked, while it exists.
  QPointer<QWidget> asker;
  // The folders the user went through in this dialog, for its Back and Forward arrows:
  // Qt's own list also holds folders it passed through before the dialog was shown (the
  // one it was made in, the one it last showed in an earlier dialog), which the user never
  // saw, and it cannot be cleared.
  std::vector<QString> trail;
  size_t at = 0;
  bool stepping = false;
  // The dialog's, gone with it.
  QPointer<PathFilterModel> proxy;
  QPointer<QLabel> message;
  QPointer<QWidget> accessory;
  QSize accessorySize{460, 40};
  std::vector<QPointer<QCheckBox>> boxes;
  std::vector<QMetaObject::Connection> connections;
  bool multiple = false;
  bool folders = false;
  bool files = true;
  bool begun = false;
  bool open = false;
  std::vector<std::string> chosen;

  QGridLayout* Grid() const { return qobject_cast<QGridLayout*>(dialog->layout()); }
  QLineEdit* NameField() const { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
  QFileSystemModel* Files() const { return qobject_cast<QFileSystemModel*>(proxy->sourceModel()); }
  QToolButton* Arrow(const char* name) const { return dialog->findChild<QToolButton*>(QString::fromLatin1(name)); }

  void UpdateArrows() {
    if (QToolButton* back = Arrow("backButton")) back->setEnabled(at > 0);
    if (QToolButton* forward = Arrow("forwardButton")) forward->setEnabled(at + 1 < trail.size());
  }
  void Entered(const QString& path) {
    if (stepping || trail.empty()) return;
    if (trail[at] != path) {
      trail.resize(at + 1);
      trail.push_back(path);
      at = trail.size() - 1;
    }
    UpdateArrows();
  }
  void Step(int by) {
    if ((by < 0 && at == 0) || (by > 0 && at + 1 >= trail.size())) return;
    at = static_cast<size_t>(static_cast<int>(at) + by);
    stepping = true;
    dialog->setDirectory(trail[at]);
    stepping = false;
    UpdateArrows();
  }
  // Takes the arrows over from Qt's history.
  void OwnArrows(std::vector<QMetaObject::Connection>& into) {
    const std::pair<const char*, int> arrows[] = {{"backButton", -1}, {"forwardButton", 1}};
    for (const auto& [name, by] : arrows)
      if (QToolButton* arrow = Arrow(name)) {
        QObject::disconnect(arrow, &QToolButton::clicked, dialog, nullptr);
        into.push_back(QObject::connect(arrow, &QToolButton::clicked, [this, by = by] { Step(by); }));
      }
    // After Qt's own handler, which sets the arrows from its list.
    if (QFileSystemModel* files = Files())
      into.push_back(QObject::connect(files, &QFileSystemModel::rootPathChanged,
                                      [this](const QString& path) { Entered(path); }));
  }

  // The side bar names a place after its folder alone: places of one name (the user's own
  // and the system's "applications") are named by their full path instead, below home
  // from "~". Qt names them again whenever it hears of a change to one of them, and they
  // are named anew after it.
  void NameSidebarPlacesApart() {
    auto* bar = dialog ? dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar")) : nullptr;
    QAbstractItemModel* places = bar ? bar->model() : nullptr;
    if (!places || naming) return;
    naming = true;
    // The place's address, as the side bar's model keeps it beside the name.
    constexpr int kUrlRole = Qt::UserRole + 1;
    QHash<QString, int> seen;
    for (int r = 0; r < places->rowCount(); ++r)
      ++seen[QFileInfo(places->index(r, 0).data(kUrlRole).toUrl().toLocalFile()).fileName()];
    for (int r = 0; r < places->rowCount(); ++r) {
      const QModelIndex place = places->index(r, 0);
      const QString path = place.data(kUrlRole).toUrl().toLocalFile();
      // The home folder as "~", which keeps the side bar narrow.
      const QString home = QDir::homePath() + QLatin1Char('/');
      const QString name = path.startsWith(home) ? QStringLiteral("~/") + path.mid(home.size()) : path;
      if (seen.value(QFileInfo(path).fileName()) > 1 && place.data().toString() != name)
        places->setData(place, name, Qt::DisplayRole);
    }
    if (!sidebarWatched) {
      sidebarWatched = true;
      connections.push_back(QObject::connect(places, &QAbstractItemModel::dataChanged,
                                             [this] { NameSidebarPlacesApart(); }));
    }
    naming = false;
  }
  bool naming = false, sidebarWatched = false;

  void ForgetListSelection() {
    QLineEdit* edit = NameField();
    if (!edit || !edit->hasFocus()) return;
    for (const char* name : {"listView", "treeView"})
      if (auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name)))
        if (view->selectionModel()) view->selectionModel()->clearSelection();
  }

  // The row under the file list, where the check boxes go.
  int RowBelowList() const {
    QGridLayout* grid = Grid();
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    int index = splitter ? grid->indexOf(splitter) : -1;
    if (index < 0) return grid->rowCount();
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return row + rowSpan;
  }

  void SetFileMode() {
    if (!dialog) return;
    if (folders && !files) dialog->setFileMode(QFileDialog::Directory);
    else dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Qt chooses one folder at a time; its views can select several all the same.
    const auto mode = multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    for (const char* name : {"listView", "treeView"})
      if (auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name)))
        view->setSelectionMode(mode);
  }

  void Finish(int result, FileDialog& self) {
    open = false;
    chosen.clear();
    if (result == QDialog::Accepted)
      for (const QString& path : dialog->selectedFiles()) chosen.push_back(PathBytes(path));
    // Answered, the dialog is done with: a dialog is begun once. Its file model watches
    // every folder it went through, on a thread of its own, and would go on reading them
    // again whenever something in them changes, for as long as the dialog exists. It is
    // deleted only once the answer has been taken: the answer may ask something in a loop
    // of its own, which would delete it under the signal that is still running.
    QPointer<QFileDialog> done = Detach();
    // Ended may destroy the FileDialog, and with it this Impl and the function itself.
    auto ended = self.Ended;
    QPointer<QWidget> back = asker;
    const int32_t code = result == QDialog::Accepted ? 1 : 0;
    if (ended) Dispatch([&] { ended(code); });
    if (done) done->deleteLater();
    // The keys go back to the window that asked (shown again by its answer, when it had
    // stepped aside), as they do when any dialog of its own ends.
    QWidget* modal = QApplication::activeModalWidget();
    if (back && back->isVisible() && (!modal || modal == back->window())) back->activateWindow();
  }

  // Hides the dialog and cuts every tie to it, handing it to the caller to delete.
  QPointer<QFileDialog> Detach() {
    for (auto& c : connections) QObject::disconnect(c);
    connections.clear();
    QPointer<QFileDialog> was = dialog;
    if (!was) return was;
    HideCompletions();
    if (proxy) proxy->accept = nullptr;
    was->hide();
    dialog = nullptr;
    return was;
  }

  // Lets the dialog go, now or (from inside one of its own signals) as soon as that returns.
  void Release() {
    if (QPointer<QFileDialog> was = Detach()) was->deleteLater();
  }

  // The name field's completion list is a window of its own, which stays up (and keeps
  // the keys) when the dialog goes without the user having closed it.
  void HideCompletions() {
    QLineEdit* edit = dialog ? NameField() : nullptr;
    QCompleter* completer = edit ? edit->completer() : nullptr;
    if (completer && completer->popup()) completer->popup()->hide();
  }
};

namespace {

// Qt's panel opens small, with its detail columns squeezed behind the name: it opens at
// a size where every column is readable, each column as wide as its heading and a
// typical value.
void FitColumns(QFileDialog& dialog) {
  const QFontMetrics fm(dialog.font());
  const QSize wanted(fm.averageCharWidth() * 110, fm.lineSpacing() * 30);
  dialog.resize(dialog.size().expandedTo(wanted));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  const char* const samples[] = {"", "1,023.9 KiB", "Folder", "12/31/2026 12:59 PM"};
  for (int column = 1; column < header->count() && column < 4; ++column) {
    const QString title = header->model() ? header->model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int heading = fm.horizontalAdvance(title) + 4 * fm.averageCharWidth();
    const int value = fm.horizontalAdvance(QString::fromLatin1(samples[column])) + 2 * fm.averageCharWidth();
    header->resizeSection(column, std::max(heading, value));
  }
  // The name takes what is left.
  int others = 0;
  for (int column = 1; column < header->count(); ++column) others += header->sectionSize(column);
  header->resizeSection(0, std::max(header->sectionSize(0), fm.averageCharWidth() * 110 * 2 / 3 - others));
}

}  // namespace

FileDialog::FileDialog() : d_(std::make_unique<Impl>()) {
  auto* dlg = new QFileDialog;
  d_->dialog = dlg;
  detail::GiveEveryFileAKind(*dlg);
  dlg->setOption(QFileDialog::DontUseNativeDialog, true);
  dlg->setOption(QFileDialog::ReadOnly, true);
  dlg->setAcceptMode(QFileDialog::AcceptOpen);
  dlg->setWindowModality(Qt::NonModal);
  dlg->setAttribute(Qt::WA_DeleteOnClose, false);
  detail::GiveDialogFrame(*dlg, true);  // its close button is Cancel
  // No "Files of type" row: the filter alone decides what is offered.
  for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
    if (auto* w = dlg->findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
  d_->proxy = new PathFilterModel;
  d_->proxy->accept = [this](const QString& path) {
    if (!Filter) return true;
    bool offered = false;
    const FolderItem item(PathBytes(path));
    Dispatch([&] { offered = Filter(item); });
    return offered;
  };
  dlg->setProxyModel(d_->proxy);  // the dialog takes it
  d_->connections.push_back(QObject::connect(dlg, &QFileDialog::directoryEntered, [this](const QString& dir) {
    d_->proxy->shownFolder = QDir(dir).absolutePath();
  }));
  d_->connections.push_back(
      QObject::connect(dlg, &QDialog::finished, [this](int result) { d_->Finish(result, *this); }));
  d_->OwnArrows(d_->connections);
  // While the user types names, they are the answer. Qt marks typed names in the file
  // list as they are completed, but through the filter model it matches the marks it
  // made before against the wrong rows and unmarks them again, so the answer would be
  // whichever rows the last key left marked: one name of several, or another one.
  if (QLineEdit* edit = d_->NameField()) {
    d_->connections.push_back(QObject::connect(edit, &QLineEdit::textChanged, [this] { d_->ForgetListSelection(); }));
  }
  d_->SetFileMode();
}

// Deleted later: this may run inside one of the dialog's own signals.
FileDialog::~FileDialog() { d_->Release(); }

void FileDialog::SetAllowsMultipleSelection(bool multiple) {
  d_->multiple = multiple;
  d_->SetFileMode();
}

void FileDialog::SetCanChooseDirectories(bool folders) {
  d_->folders = folders;
  d_->SetFileMode();
}

void FileDialog::SetCanChooseFiles(bool files) {
  d_->files = files;
  d_->SetFileMode();
}

// Once the dialog has been answered and let go, there is nothing left to set.
void FileDialog::SetMessage(const std::string& message) {
  if (!d_->dialog) return;
  if (!d_->message) {
    d_->message = new QLabel(d_->dialog);
    d_->message->setObjectName(QStringLiteral("message"));
    d_->message->setWordWrap(true);
    InsertGridRow(d_->Grid(), 0);
    d_->Grid()->addWidget(d_->message, 0, 0, 1, d_->Grid()->columnCount());
  }
  d_->message->setText(ToQt(message));
  d_->message->setVisible(!message.empty());
}

void FileDialog::SetPrompt(const std::string& prompt) {
  if (!d_->dialog) return;
  d_->dialog->setLabelText(QFileDialog::Accept, ToQt(prompt));
}

void FileDialog::SetCanCreateDirectories(bool create) {
  if (d_->dialog) d_->dialog->setOption(QFileDialog::ReadOnly, !create);
}

void FileDialog::SetPlaces(const std::vector<FolderItem>& folders) {
  if (!d_->dialog) return;
  QList<QUrl> places;
  for (const FolderItem& f : folders)
    if (!f.IsNil()) places.append(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(f.Path()))));
  for (const QUrl& url : d_->dialog->sidebarUrls())
    if (!places.contains(url)) places.append(url);
  d_->dialog->setSidebarUrls(places);
  d_->NameSidebarPlacesApart();
}

void FileDialog::SetShowsHiddenFiles(bool show) {
  if (!d_->dialog) return;
  QDir::Filters f = d_->dialog->filter();
  d_->dialog->setFilter(show ? (f | QDir::Hidden) : (f & ~QDir::Hidden));
}

bool FileDialog::ShowsHiddenFiles() const { return d_->dialog && d_->dialog->filter().testFlag(QDir::Hidden); }

void FileDialog::ValidateVisibleColumns() {
  if (d_->proxy) d_->proxy->Refresh();
}

void FileDialog::SetAccessorySize(int32_t width, int32_t height) {
  d_->accessorySize = QSize(width, height);
  if (d_->accessory) d_->accessory->setFixedSize(d_->accessorySize);
}

int32_t FileDialog::AddCheckBox(int32_t left, int32_t top, int32_t width, int32_t height,
                                const std::string& title, std::function<void()> clicked) {
  if (!d_->dialog) return -1;
  if (!d_->accessory) {
    d_->accessory = new QWidget(d_->dialog);
    d_->accessory->setObjectName(QStringLiteral("accessory"));
    d_->accessory->setFixedSize(d_->accessorySize);
    const int row = d_->RowBelowList();
    InsertGridRow(d_->Grid(), row);
    d_->Grid()->addWidget(d_->accessory, row, 0, 1, d_->Grid()->columnCount(), Qt::AlignLeft);
  }
  auto* box = new QCheckBox(ToQt(title), d_->accessory);
  // The size asked for was reckoned for another system's font; the box is never smaller
  // than its own text, and the row grows to hold it.
  const QSize fit = box->sizeHint();
  box->setGeometry(left, top, std::max(width, fit.width()), std::max(height, fit.height()));
  const QSize room(std::max(d_->accessorySize.width(), box->geometry().right() + 1),
                   std::max(d_->accessorySize.height(), box->geometry().bottom() + 1));
  if (room != d_->accessorySize) {
    d_->accessorySize = room;
    d_->accessory->setFixedSize(room);
  }
  QObject::connect(box, &QCheckBox::clicked, box, [clicked = std::move(clicked)] {
    if (clicked) Dispatch(clicked);
  });
  d_->boxes.emplace_back(box);
  return static_cast<int32_t>(d_->boxes.size()) - 1;
}

bool FileDialog::CheckBoxValue(int32_t box) const {
  if (box < 0 || box >= static_cast<int32_t>(d_->boxes.size()) || !d_->boxes[box]) return false;
  return d_->boxes[box]->isChecked();
}

void FileDialog::SetCheckBoxValue(int32_t box, bool ticked) {
  if (box < 0 || box >= static_cast<int32_t>(d_->boxes.size()) || !d_->boxes[box]) return;
  d_->boxes[box]->setChecked(ticked);
}

void FileDialog::Begin(const FolderItem& folder, const std::string& name, const Window* over) {
  if (d_->begun || !d_->dialog) return;
  d_->begun = true;
  QFileDialog* dlg = d_->dialog;
  QString dir = folder.IsNil() ? QDir::homePath() : QFile::decodeName(QByteArray::fromStdString(folder.Path()));
  // A folder that is not there (a Documents folder never made) would leave the dialog in
  // the folder the last one showed: it opens in the nearest folder above it instead.
  while (!QFileInfo(dir).isDir() && !QDir(dir).isRoot()) dir = QFileInfo(dir).absolutePath();
  d_->proxy->shownFolder = QDir(dir).absolutePath();
  dlg->setDirectory(dir);
  d_->trail = {QDir(dir).absolutePath()};
  d_->at = 0;
  d_->UpdateArrows();
  if (!name.empty()) dlg->selectFile(ToQt(name));
  FitColumns(*dlg);
  QWidget* asker = over ? over->Widget() : nullptr;
  d_->asker = asker;
  if (over && over->InModalRun()) {
    // Tied to a visible asker, so that the window manager keeps it in front of it.
    if (asker && asker->isVisible()) dlg->setParent(asker, dlg->windowFlags());
    dlg->setWindowModality(Qt::ApplicationModal);
  }
  detail::CentreOver(*dlg, asker);
  d_->open = true;
  dlg->show();
  dlg->raise();
  dlg->activateWindow();
}

bool FileDialog::IsOpen() const { return d_->open; }

int32_t FileDialog::FilesCount() const { return static_cast<int32_t>(d_->chosen.size()); }

FolderItem FileDialog::Files(int32_t index) const {
  if (index < 0 || index >= FilesCount()) return FolderItem();
  return FolderItem(d_->chosen[static_cast<size_t>(index)]);
}

QWidget* FileDialog::Widget() const { return d_->dialog; }

}  // namespace platform
