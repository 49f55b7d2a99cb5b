// Filling and sorting a list of 100,000 rows of 4 columns: the ListBox against a bare
// item model on the same kind of view, which is the least any list on Qt can cost.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ListBox.h"
#include "platform/Window.h"

namespace {

// A multiple of both batch sizes, 1 and 1000, because the fill loops do not shorten a last batch.
constexpr int kRows = 100000;

// 7919 shares no factor with 100,000, so each name number occurs once, in scattered order: row 1
// gets 7919 and row 13 gets 2947. The largest product, about 792 million, still fits an int. The
// last text rises with the row, from 1000.
std::vector<std::string> RowTexts(int i) {
  return {"", "File name " + std::to_string((i * 7919) % kRows), std::to_string(i % 977) + " KB",
          std::to_string(1000 + i)};
}

// The baseline: rows of four texts, appended with one insert notification per batch.
class BareModel : public QAbstractTableModel {
 public:
  // A table has no child rows, so a valid parent gets 0.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
  // Converts the text afresh on each request; roles other than the displayed text get an empty
  // QVariant.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const std::string& s = rows_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  }
  // Moves the texts out, leaving the caller's batch with hollow rows. Each row needs four texts
  // and the batch at least one row, as the last index given to Qt is inclusive: 1000 rows added to
  // 2000 are announced as 2000 to 2999.
  void Append(std::vector<std::vector<std::string>>& batch) {
    int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    for (auto& r : batch) rows_.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
    endInsertRows();
  }
  void Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
  }

 private:
  std::vector<std::array<std::string, 4>> rows_;
};

std::vector<std::vector<std::string>> Batch(int from, int count) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = from; i < from + count; ++i) rows.push_back(RowTexts(i));
  return rows;
}

// The window is already shown and laid out when a benchmark starts, so its creation is not timed
// and filling happens on a visible list.
struct ListWindow {
  ListWindow() {
    window.SetBounds(50, 50, 600, 500);
    list = window.Add<platform::ListBox>();
    list->SetBounds(10, 10, 580, 480);
    list->SetColumnCount(4);
    // Width 0 hides the fourth column, which still holds the number the numeric sort reads.
    list->SetColumnWidths("25,*,90,0");
    list->SetHasHeading(true);
    window.Show();
    QApplication::processEvents();
  }
  platform::Window window;
  platform::ListBox* list;
};

void BM_ListBoxFill(benchmark::State& state) {
  const int batchSize = static_cast<int>(state.range(0));
  ListWindow w;
  for (auto _ : state) {
    // Emptying the list and handling the events it causes stay outside the timer.
    state.PauseTiming();
    w.list->DeleteAllRows();
    QApplication::processEvents();
    state.ResumeTiming();
    // Building the texts is timed here and in BM_BareModelFill alike, so the difference between
    // the two comes from the lists. A size of 1 makes 100,000 AddRow calls, a size of 1000 makes
    // 100 AddRows calls.
    for (int from = 0; from < kRows; from += batchSize) {
      if (batchSize == 1) w.list->AddRow(RowTexts(from));
      else w.list->AddRows(Batch(from, batchSize));
    }
    QApplication::processEvents();  // let the view lay out and paint once
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListBoxFill)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BareModelFill(benchmark::State& state) {
  const int batchSize = static_cast<int>(state.range(0));
  QTableView view;
  view.verticalHeader()->hide();
  // Fixed sections spare the bare view from measuring row contents, which would raise the
  // baseline.
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.setShowGrid(false);
  BareModel model;
  view.setModel(&model);
  view.resize(580, 480);
  view.show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    model.Clear();
    QApplication::processEvents();
    state.ResumeTiming();
    for (int from = 0; from < kRows; from += batchSize) {
      // Needs a name because Append takes a non-const reference and empties the rows.
      auto rows = Batch(from, batchSize);
      model.Append(rows);
    }
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareModelFill)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// Sorting by the name column as text, and by the hidden numeric column through
// CompareRows, the way the file list sorts by size.
void BM_ListBoxSort(benchmark::State& state) {
  const bool numeric = state.range(0) != 0;
  ListWindow w;
  w.list->AddRows(Batch(0, kRows));
  if (numeric) {
    // Parses both cells again at every comparison, and that cost is part of the result. Capturing
    // w by reference works because w owns the window and outlives the sorting.
    w.list->CompareRows = [&w](int r1, int r2, int column, int& result) {
      long a = std::atol(w.list->Cell(r1, column).c_str());
      long b = std::atol(w.list->Cell(r2, column).c_str());
      result = a > b ? 1 : (a < b ? -1 : 0);
      return true;
    };
  }
  const int column = numeric ? 3 : 1;
  w.list->SetHeadingIndex(column);
  for (auto _ : state) {
    // Turns the direction round before each pass, so a sort does not just meet the order the
    // previous one left.
    w.list->SetColumnSortDirection(column, -w.list->ColumnSortDirection(column));
    w.list->Sort();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListBoxSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Has to exist before RunSpecifiedBenchmarks, whose benchmarks create widgets, and after the
  // platform is set.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
