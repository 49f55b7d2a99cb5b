// The list box: column widths, sorting by heading presses and from code, the Change
// event, tags travelling with their rows, keys, clicks and drops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTableView>
#include <QUrl>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/KeyText.h"
#include "platform/ListBox.h"
#include "platform/ListBoxColumnWidths.h"
#include "platform/ListBoxSortOrder.h"
#include "platform/Picture.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/RealInput.h"
#include "support/Timing.h"

using namespace platform;

namespace {

// A shown window with one list of 400 by 300 pixels.
class ListBoxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window.SetBounds(100, 100, 500, 400);
    list = window.Add<ListBox>();
    list->SetBounds(10, 10, 400, 300);
    window.Show();
    QApplication::processEvents();
  }

  QTableView* View() const { return static_cast<QTableView*>(list->Widget()); }

  // Column `column` of every row, top to bottom.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int r = 0; r < list->ListCount(); ++r) texts.push_back(list->Cell(r, column));
    return texts;
  }

  void PressHeading(int column) {
    QHeaderView* header = View()->horizontalHeader();
    QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  QPoint RowCentre(int row) const {
    return View()->visualRect(View()->model()->index(row, 0)).center();
  }

  Window window;
  ListBox* list = nullptr;
};

// Long columns sort the same whether their texts are all different (keys compared) or
// few and repeated (counted into their ranks): as a stable sort by TextCompare, equal
// texts (case aside) keeping their rows' order in both directions.
TEST(ListBoxSortOrderTest, ManyAndFewTextsSortAsTheTextComparisonDoes) {
  const std::vector<std::string> few = {"Folder", "folder", "", "PDF document", "Plain text", "plain TEXT", "Ä", "a"};
  std::vector<std::string> repeated, distinct;
  for (int i = 0; i < 20000; ++i) {
    repeated.push_back(few[static_cast<size_t>((i * 7919) % static_cast<int>(few.size()))]);
    distinct.push_back("n" + std::to_string((i * 7919) % 20000) + few[static_cast<size_t>(i % 3)]);
  }
  for (const std::vector<std::string>* column : {&repeated, &distinct}) {
    const std::vector<std::string_view> cells(column->begin(), column->end());
    for (int direction : {1, -1}) {
      std::vector<int> expected(cells.size());
      for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
      std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return TextCompare(cells[static_cast<size_t>(a)], cells[static_cast<size_t>(b)]) * direction < 0;
      });
      EXPECT_EQ(ListBoxSortOrderByText(cells, direction), expected)
          << (column == &repeated ? "few texts" : "distinct texts") << ", direction " << direction;
    }
  }
}

TEST(ListBoxColumnWidthsTest, TextsGiveWidthsThatFillTheList) {
  struct Case {
    const char* text;
    int columns;
    int width;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"25,*,20,90,75,80,0,0,0,0", 10, 475, {25, 185, 20, 90, 75, 80, 0, 0, 0, 0}},
      {"25,*,20,90,75,80,0,0,0,0", 10, 600, {25, 310, 20, 90, 75, 80, 0, 0, 0, 0}},
      {"25,*,0,0,0,0,0,0,0,0", 10, 475, {25, 450, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"30,*,0", 3, 170, {30, 140, 0}},
      {"*,0,0,0", 4, 291, {291, 0, 0, 0}},
      {"25,*", 2, 10, {25, 0}},        // too narrow: the star column gets nothing, not less
      {"30%,*", 2, 200, {60, 140}},
      {"2*,*", 2, 100, {67, 33}},      // leftover pixels go to the star columns from the left
      {"*,*,*", 3, 100, {34, 33, 33}},
      {"50", 3, 200, {50, 75, 75}},    // columns the text leaves out share the rest
      {"", 2, 101, {51, 50}},
      {" 40 , * ", 2, 100, {40, 60}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListBoxColumnWidths(c.text, c.columns, c.width), c.expected)
        << "\"" << c.text << "\" at " << c.width;
  }
}

TEST_F(ListBoxFixture, ColumnWidthsFollowTheListAndHiddenColumnsKeepTheirData) {
  list->SetColumnCount(3);
  list->SetColumnWidths("30,*,0");
  list->AddRow({"", "Name", "42"});
  const int inner = View()->viewport()->width();
  EXPECT_EQ(list->ColumnWidthActual(0), 30);
  EXPECT_EQ(list->ColumnWidthActual(1), inner - 30);
  EXPECT_EQ(list->ColumnWidthActual(2), 0);
  EXPECT_TRUE(View()->isColumnHidden(2));
  EXPECT_EQ(list->Cell(0, 2), "42");

  list->SetWidth(250);
  QApplication::processEvents();
  EXPECT_EQ(list->ColumnWidthActual(1), View()->viewport()->width() - 30);
  EXPECT_LT(View()->viewport()->width(), inner);
}

TEST_F(ListBoxFixture, HeadingPressesSortToggleAndCanBeVetoed) {
  list->SetColumnCount(2);
  list->SetHasHeading(true);
  list->SetHeading(-1, "Name\tKind");
  list->AddRows({{"b", "x"}, {"A", "y"}, {"c", "z"}});
  std::vector<int> pressed;
  list->HeaderPressed = [&](int column) {
    pressed.push_back(column);
    return column == 1;  // the Kind heading does not sort
  };
  ASSERT_EQ(list->Heading(1), "Kind");

  struct Step {
    int column;
    std::vector<std::string> names;
    int headingIndex;
  };
  const Step steps[] = {
      {0, {"A", "b", "c"}, 0},  // first press: the column's own direction, ascending, no case
      {0, {"c", "b", "A"}, 0},  // again: reversed
      {1, {"c", "b", "A"}, 0},  // vetoed: nothing moves, the sort column stays
      {0, {"A", "b", "c"}, 0},
  };
  for (const Step& s : steps) {
    PressHeading(s.column);
    EXPECT_EQ(Column(0), s.names) << "after pressing " << s.column;
    EXPECT_EQ(list->HeadingIndex(), s.headingIndex);
  }
  EXPECT_EQ(pressed, (std::vector<int>{0, 0, 1, 0}));
}

// The way the file list sorts its Size column: a press on the visible text column is
// turned into a sort by a hidden numeric column, whose direction the handler reverses;
// the change of sort column from code runs the heading event as a press would.
TEST_F(ListBoxFixture, CompareRowsOrdersByAHiddenNumericColumn) {
  list->SetColumnCount(3);
  list->SetColumnWidths("*,60,0");
  list->SetHasHeading(true);
  list->AddRows({{"two", "2 KB", "2048"}, {"big", "1 MB", "1048576"}, {"small", "900 bytes", "900"},
                 {"folder", "3 items", ""}});
  list->CompareRows = [&](int r1, int r2, int column, int& result) {
    if (column < 2) return false;
    long a = std::atol(list->Cell(r1, column).c_str());
    long b = std::atol(list->Cell(r2, column).c_str());
    result = a > b ? 1 : (a < b ? -1 : 0);
    return true;
  };
  std::vector<int> events;
  list->HeaderPressed = [&](int column) {
    events.push_back(column);
    if (column == 2) {
      list->SetColumnSortDirection(2, -list->ColumnSortDirection(2));
      return false;
    }
    if (column == 1) {
      list->SetHeadingIndex(2);
      return true;
    }
    return false;
  };

  PressHeading(1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"big", "two", "small", "folder"}));
  EXPECT_EQ(list->HeadingIndex(), 2);
  PressHeading(1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"folder", "small", "two", "big"}));
  EXPECT_EQ(events, (std::vector<int>{1, 2, 1, 2}));

  // By text, "2 KB" would come before "900 bytes"; the numbers put 900 first.
  list->SetColumnSortDirection(2, 1);
  list->Sort();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"3 items", "900 bytes", "2 KB", "1 MB"}));
}

TEST_F(ListBoxFixture, ChangeRunsOnceForEachSelectionChangeMadeByCode) {
  list->SetSelectionType(ListBox::Selection::Multiple);
  list->AddRows({{"e"}, {"d"}, {"c"}, {"b"}, {"a"}});
  int changes = 0;
  list->Change = [&] { ++changes; };

  struct Step {
    const char* what;
    std::function<void()> run;
    int expectedChanges;
  };
  const std::vector<Step> steps = {
      {"select a row", [&] { list->SetListIndex(2); }, 1},
      {"select the same row again", [&] { list->SetListIndex(2); }, 0},
      {"select another alone", [&] { list->SetListIndex(4); }, 1},
      {"add a second row", [&] { list->SetSelected(1, true); }, 1},
      {"sort: the selection moves with its rows", [&] { list->SetHeadingIndex(0); }, 0},
      {"remove an unselected row", [&] { list->RemoveRow(list->ListIndex() == 0 ? 4 : 0); }, 0},
      {"remove a selected row", [&] { list->RemoveRow(list->ListIndex()); }, 1},
      {"deselect all", [&] { list->SetListIndex(-1); }, 1},
      {"deselect all again", [&] { list->SetListIndex(-1); }, 0},
      {"delete all rows with one selected", [&] {
         list->SetListIndex(0);
         changes = 0;
         list->DeleteAllRows();
       }, 1},
  };
  for (const Step& s : steps) {
    changes = 0;
    s.run();
    EXPECT_EQ(changes, s.expectedChanges) << s.what;
  }
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListBoxFixture, TagsPicturesAndSelectionTravelWithTheirRowsWhenSorting) {
  list->SetColumnCount(2);
  list->SetSelectionType(ListBox::Selection::Multiple);
  const std::vector<std::string> names = {"delta", "alpha", "charlie", "bravo"};
  for (size_t i = 0; i < names.size(); ++i) {
    list->AddRow({names[i], std::to_string(i)});
    list->SetRowTag(list->LastIndex(), names[i] + "-row");
    list->SetCellTag(list->LastIndex(), 1, static_cast<int>(i));
  }
  auto picture = New<Picture>(16, 16);
  list->SetRowPicture(2, picture);  // charlie
  list->SetSelected(0, true);       // delta
  list->SetSelected(2, true);       // charlie

  list->SetHeadingIndex(0);
  ASSERT_EQ(Column(0), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
  for (int r = 0; r < list->ListCount(); ++r) {
    const std::string name = list->Cell(r, 0);
    EXPECT_EQ(std::any_cast<std::string>(list->RowTag(r)), name + "-row");
    EXPECT_EQ(list->CellTagAs<int>(r, 1, -1), std::atoi(list->Cell(r, 1).c_str()));
    EXPECT_EQ(list->Selected(r), name == "delta" || name == "charlie") << name;
    EXPECT_EQ(list->RowPicture(r) == picture, name == "charlie") << name;
  }
  EXPECT_EQ(list->CellTagAs<int>(0, 0, -1), -1);  // a cell without a tag
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_EQ(list->ListIndex(), 2);
}

// A comparison that contradicts itself must not break the list: the rows come out as a
// permutation of what went in.
TEST_F(ListBoxFixture, SortingWithAnInconsistentComparisonKeepsEveryRow) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back({std::to_string(i)});
  list->AddRows(rows);
  unsigned seed = 7;
  list->CompareRows = [&](int, int, int, int& result) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 3 == 0) return false;
    result = static_cast<int>((seed >> 8) % 3) - 1;
    return true;
  };
  list->SetHeadingIndex(0);
  std::vector<bool> seen(2000, false);
  for (const std::string& text : Column(0)) seen[static_cast<size_t>(std::stoi(text))] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 2000);
}

TEST_F(ListBoxFixture, RowsAndCellsOutsideTheListRaiseOutOfBounds) {
  list->SetColumnCount(2);
  list->AddRow({"one", "1"});
  EXPECT_THROW(list->Cell(1, 0), OutOfBoundsException);
  EXPECT_THROW(list->Cell(0, 2), OutOfBoundsException);
  EXPECT_THROW(list->SetCellTag(-1, 0, 1), OutOfBoundsException);
  EXPECT_THROW(list->SetListIndex(5), OutOfBoundsException);
  EXPECT_THROW(list->RemoveRow(1), OutOfBoundsException);
  EXPECT_EQ(list->Cell(0, -1), "one\t1");
  list->InsertRow(0, {"zero"});
  EXPECT_EQ(list->LastIndex(), 0);
  EXPECT_EQ(list->Cell(0, 1), "");
}

// Many row pictures in one call; a row outside the list raises before anything changes.
TEST_F(ListBoxFixture, RowPicturesSetInOneCallAllOrNothing) {
  for (int i = 0; i < 5; ++i) list->AddRow(std::to_string(i));
  auto a = New<Picture>(16, 16), b = New<Picture>(16, 16);
  list->SetRowPictures({{4, a}, {1, b}, {2, a}});
  EXPECT_EQ(list->RowPicture(4), a);
  EXPECT_EQ(list->RowPicture(1), b);
  EXPECT_EQ(list->RowPicture(2), a);
  EXPECT_TRUE(list->RowPicture(0).IsNil());
  EXPECT_THROW(list->SetRowPictures({{0, a}, {5, b}}), OutOfBoundsException);
  EXPECT_TRUE(list->RowPicture(0).IsNil()) << "nothing changes when one row is outside";
  list->SetRowPictures({{2, nullptr}});
  EXPECT_TRUE(list->RowPicture(2).IsNil());
  list->SetRowPictures({});
}

TEST_F(ListBoxFixture, KeysReachKeyDownFirstAndUnhandledOnesMoveTheSelection) {
  list->AddRows({{"a"}, {"b"}, {"c"}});
  list->SetListIndex(0);
  std::vector<std::string> keys;
  list->KeyDown = [&](const std::string& key) {
    keys.push_back(key);
    return key == KeyText::Code(KeyText::Tab) || key == "x";
  };
  int changes = 0;
  list->Change = [&] { ++changes; };
  auto* other = new QLineEdit(window.Content());  // somewhere Tab could take the focus
  other->setGeometry(10, 320, 100, 20);
  other->show();
  list->SetFocus();
  QApplication::processEvents();

  QTest::keyClick(View(), Qt::Key_Tab);
  EXPECT_TRUE(list->HasFocus()) << "a handled Tab must not move the focus";
  QTest::keyClick(View(), Qt::Key_X);
  EXPECT_EQ(list->ListIndex(), 0);
  EXPECT_EQ(changes, 0);
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(changes, 1);
  QTest::keyClick(View(), Qt::Key_C);  // Qt's own type-ahead stays out of the way
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(keys, (std::vector<std::string>{"\t", "x", KeyText::Code(KeyText::Down), "c"}));
}

// The list is a list of rows, not a grid of cells: a click on any cell selects its row,
// and Home and End go to the first and last row whatever column was clicked.
TEST_F(ListBoxFixture, HomeAndEndGoToTheFirstAndLastRowFromAnyColumn) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.Content()->window()));
  list->SetColumnCount(3);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 40; ++i) rows.push_back({"n" + std::to_string(i), "t", std::to_string(i)});
  list->AddRows(rows);
  const QModelIndex third = View()->model()->index(2, 2);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(third).center());
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(list->SelCount(), 1);
  struct Step {
    Qt::Key key;
    int row;
  };
  for (const Step& step : {Step{Qt::Key_End, 39}, Step{Qt::Key_Home, 0}, Step{Qt::Key_Down, 1}, Step{Qt::Key_End, 39}}) {
    QTest::keyClick(View(), step.key);
    EXPECT_EQ(list->ListIndex(), step.row) << QKeySequence(step.key).toString().toStdString();
    EXPECT_EQ(list->SelCount(), 1);
  }
  EXPECT_TRUE(View()->viewport()->rect().contains(View()->visualRect(View()->model()->index(39, 0))))
      << "the last row is scrolled into view";
}

TEST_F(ListBoxFixture, ATakenMouseDownLeavesTheSelectionAndGetsItsMouseUp) {
  list->AddRows({{"a"}, {"b"}, {"c"}});
  bool take = true;
  std::vector<int> downRows, upRows;
  list->MouseDown = [&](int x, int y) {
    downRows.push_back(list->RowFromXY(x, y));
    return take;
  };
  list->MouseUp = [&](int x, int y) { upRows.push_back(list->RowFromXY(x, y)); };
  int doubleClicks = 0, changes = 0;
  list->DoubleClick = [&] { ++doubleClicks; };
  list->Change = [&] { ++changes; };

  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowCentre(1));
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(changes, 0);
  take = false;
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowCentre(2));
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(changes, 1);
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, RowCentre(0));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(list->ListIndex(), 0);

  EXPECT_EQ(downRows.front(), 1);
  EXPECT_EQ(downRows[1], 2);
  EXPECT_EQ(upRows, (std::vector<int>{1}));  // only the taken click reports its release
  EXPECT_EQ(list->RowFromXY(5, 290), -1);     // below the last row
}

TEST_F(ListBoxFixture, ScrollingAndRowGeometryAgreeWithWhatIsShown) {
  list->SetDefaultRowHeight(18);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 200; ++i) rows.push_back({"row " + std::to_string(i)});
  list->AddRows(rows);
  QApplication::processEvents();
  EXPECT_EQ(list->RowHeight(), 18);
  EXPECT_EQ(View()->visualRect(View()->model()->index(0, 0)).height(), 18);
  EXPECT_EQ(list->VisibleRowCount(), View()->viewport()->height() / 18);

  list->SetScrollPosition(50);
  EXPECT_EQ(list->TopRow(), 50);
  EXPECT_EQ(list->RowFromXY(5, 5), 50);
  list->ScrollRowIntoView(150);
  const int top = list->ScrollPosition();
  EXPECT_LE(top, 150);
  EXPECT_GT(top + list->VisibleRowCount(), 150);
}

TEST_F(ListBoxFixture, DropsDeliverTheAcceptedKindsOnly) {
  list->AcceptFileDrop(FileType{"Text", {"txt"}, "TEXT", ""});
  list->AcceptRawDataDrop("DDCT");
  std::vector<ListBoxDrop> drops;
  list->DropObject = [&](const ListBoxDrop& drop, int) { drops.push_back(drop); };

  auto send = [&](QMimeData& mime) {
    QWidget* target = View()->viewport();
    QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
  };
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/notes.TXT"), QUrl::fromLocalFile("/tmp/photo.png"),
                 QUrl("https://example.org/a.txt")});
  files.setData("application/x-tallowfen-ddct", "entry bytes");
  EXPECT_TRUE(send(files));
  QMimeData text;
  text.setText("https://example.org");
  EXPECT_FALSE(send(text)) << "text was not asked for";

  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].Files, (std::vector<std::string>{"/tmp/notes.TXT"}));
  EXPECT_FALSE(drops[0].TextAvailable);
  EXPECT_EQ(drops[0].RawData.at("DDCT"), "entry bytes");
}

TEST_F(ListBoxFixture, CellTextPaintRestylesTheTextTheListDraws) {
  list->AddRows({{"missing file"}, {"present file"}});
  list->CellTextPaint = [](Graphics& g, int row, int, int, int) {
    if (row == 0) g.SetForeColor(Color::RGB(200, 0, 0));
    return false;
  };
  QImage shot = list->Widget()->grab().toImage();
  auto redIn = [&](int row) {
    QRect r = View()->visualRect(View()->model()->index(row, 0)).translated(View()->viewport()->pos());
    int red = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        QColor c = shot.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 60 && c.blue() < 60) ++red;
      }
    return red;
  };
  EXPECT_GT(redIn(0), 5);
  EXPECT_EQ(redIn(1), 0);
}

}  // namespace

namespace {

// Cells as a list keeps them, in one block per row: any bytes, empty cells between and
// after, a cell set beyond the row's last one, long texts.
TEST_F(ListBoxFixture, CellsKeepAnyTextsThroughAddsSetsAndSorts) {
  list->SetColumnCount(4);
  const std::string withNul("a\0b", 3);
  const std::string longText(70000, 'w');
  list->AddRow({"x", "", withNul});
  list->AddRows({{"", "middle", "", ""}, {longText}, {}});
  list->InsertRow(1, {"inserted", "one", "two", "three"});
  list->SetCell(3, 3, "far");       // beyond the row's one cell
  list->SetCell(0, 1, "filled");    // an empty cell between two
  list->SetCell(1, 3, "");          // the last cell emptied
  const std::vector<std::vector<std::string>> expected = {{"x", "filled", withNul, ""},
                                                          {"inserted", "one", "two", ""},
                                                          {"", "middle", "", ""},
                                                          {longText, "", "", "far"},
                                                          {"", "", "", ""}};
  ASSERT_EQ(list->ListCount(), 5);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(list->Cell(r, c), expected[r][c]) << r << "," << c;
  EXPECT_EQ(list->Cell(0, -1), "x\tfilled\t" + withNul + "\t");
  list->SetHeadingIndex(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", "filled", "middle", "one"}));
  EXPECT_EQ(list->Cell(0, 0), longText);
}

// A row put where SortedPosition says lands where sorting the list with it appended
// puts it, for texts and numbers both ways, ties after the rows equal to it.
TEST_F(ListBoxFixture, SortedPositionIsWhereTheSortPutsTheRow) {
  struct Case {
    ListBox::ColumnCompare how;
    int direction;
    std::vector<std::string> cells;
    std::string added;
  };
  const std::vector<Case> cases = {
      {ListBox::ColumnCompare::Text, 1, {"b", "D", "a", "c"}, "C"},
      {ListBox::ColumnCompare::Text, -1, {"b", "D", "a", "c"}, "B"},
      {ListBox::ColumnCompare::Text, 1, {"b", "a"}, "0"},
      {ListBox::ColumnCompare::Text, 1, {"b", "a"}, "zz"},
      {ListBox::ColumnCompare::Text, 1, {}, "only"},
      {ListBox::ColumnCompare::Number, 1, {"10", "9", "100", "", "x"}, "20"},
      {ListBox::ColumnCompare::Number, -1, {"10", "9", "100", "-1"}, "9"},
      {ListBox::ColumnCompare::Number, 1, {"1.5", "2", "9007199254740993"}, "9007199254740992"},
  };
  for (const Case& c : cases) {
    list->DeleteAllRows();
    list->SetColumnCount(2);
    list->SetColumnCompareMode(0, c.how);
    list->SetColumnSortDirection(0, c.direction);
    for (size_t i = 0; i < c.cells.size(); ++i) list->AddRow({c.cells[i], std::to_string(i)});
    list->SetHeadingIndex(0);
    const int32_t at = list->SortedPosition({c.added, "new"});
    list->InsertRow(at, {c.added, "new"});
    const std::vector<std::string> inserted = Column(1);
    list->Sort();
    EXPECT_EQ(inserted, Column(1)) << c.added;
  }
  // Without a sort column, at the end.
  list->SetHeadingIndex(-1);
  EXPECT_EQ(list->SortedPosition({"a"}), list->ListCount());
}

}  // namespace

namespace {

// A list long enough to sort on a worker: a name and a number in each row, both in a
// scrambled order, with a sort column of each kind.
class LongListFixture : public ListBoxFixture {
 protected:
  static constexpr int kRows = 20000;

  void SetUp() override {
    ListBoxFixture::SetUp();
    list->SetColumnCount(2);
    list->SetHasHeading(true);
    list->SetHeading(-1, "Name\tNumber");
    list->SetSelectionType(ListBox::Selection::Multiple);
    list->SetColumnCompareMode(0, ListBox::ColumnCompare::Text);
    list->SetColumnCompareMode(1, ListBox::ColumnCompare::Number);
    std::vector<std::vector<std::string>> rows;
    uint32_t seed = 99;
    for (int i = 0; i < kRows; ++i) {
      seed = seed * 1103515245u + 12345u;
      rows.push_back({"n" + std::to_string(seed % 100000) + "-" + std::to_string(i), std::to_string((seed >> 8) % 5000)});
    }
    rows_ = rows;
    list->Sorted = [this] { ++sorted; };
    Fill();
  }

  // The rows as made, unsorted, nothing selected, no sort column.
  void Fill() {
    list->DeleteAllRows();
    list->SetHeadingIndex(-1);
    list->SetColumnSortDirection(0, 1);
    list->SetColumnSortDirection(1, 1);
    list->AddRows(rows_);
    sorted = 0;
  }

  // Whether every row stands after the one above it in `column`, in `direction`.
  bool InOrder(int column, int direction) const {
    for (int r = 1; r < list->ListCount(); ++r) {
      const std::string a = list->Cell(r - 1, column), b = list->Cell(r, column);
      const long c = column == 1 ? std::atol(a.c_str()) - std::atol(b.c_str()) : TextCompare(a, b);
      if (c * direction > 0) return false;
    }
    return true;
  }
  bool WaitSorted() { return testsupport::WaitUntil([&] { return !list->Sorting(); }); }

  int sorted = 0;
  std::vector<std::vector<std::string>> rows_;
};

// What comes in while the worker sorts: a newer sort replaces the older one, rows added
// meanwhile go where the sort puts them and rows removed stay gone, rows cleared leave
// nothing for the old order to land on. The selection and the tags move with their rows.
TEST_F(LongListFixture, ASortOnAWorkerTakesInWhatChangedMeanwhile) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    int column, direction, rows, sortedEvents;
  };
  std::string removed;
  const std::vector<Case> cases = {
      {"a newer sort by the other column, reversed",
       [&] {
         list->SetColumnSortDirection(1, -1);
         list->SetHeadingIndex(1);
       },
       1, -1, kRows, 1},
      {"rows added at both ends and one removed",
       [&] {
         list->InsertRow(0, {"zzz added first", "1"});
         list->AddRow({"aaa added last", "2"});
         list->SetRowTag(list->LastIndex(), std::string("tagged"));
         removed = list->Cell(7, 0);
         list->RemoveRow(7);
       },
       0, 1, kRows + 1, 1},
      {"every row deleted and three added", [&] {
         list->DeleteAllRows();
         list->AddRows({{"c", "3"}, {"a", "1"}, {"b", "2"}});
       },
       -1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    list->SetSelected(3, true);
    const std::string selected = list->Cell(3, 0);
    list->SetHeadingIndex(0);
    ASSERT_TRUE(list->Sorting());
    c.meanwhile();
    ASSERT_TRUE(WaitSorted());
    EXPECT_EQ(sorted, c.sortedEvents);
    ASSERT_EQ(list->ListCount(), c.rows);
    if (c.column < 0) {
      EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "a", "b"})) << "the old order must not land";
      continue;
    }
    EXPECT_TRUE(InOrder(c.column, c.direction));
    const std::vector<std::string> names = Column(0);
    EXPECT_EQ(std::count(names.begin(), names.end(), removed), 0);
    for (int r = 0; r < list->ListCount(); ++r) {
      EXPECT_EQ(list->Selected(r), names[static_cast<size_t>(r)] == selected) << names[static_cast<size_t>(r)];
      if (names[static_cast<size_t>(r)] == "aaa added last") {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(std::any_cast<std::string>(list->RowTag(r)), "tagged");
      }
    }
  }
}

// A press on a heading of a long list: the arrow shows at once, the rows follow from the
// worker, and the user's selection and the row at the top stay.
TEST_F(LongListFixture, AHeadingPressSortsOnAWorkerKeepingSelectionAndScroll) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.Content()->window()));
  list->SetSelected(10, true);
  list->SetSelected(12000, true);
  const std::string first = list->Cell(10, 0), second = list->Cell(12000, 0);
  list->SetScrollPosition(500);
  int changes = 0;
  list->Change = [&] { ++changes; };
  for (int direction : {1, -1}) {
    PressHeading(0);
    EXPECT_TRUE(list->Sorting()) << "the rows come from the worker";
    EXPECT_TRUE(View()->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(View()->horizontalHeader()->sortIndicatorSection(), 0);
    ASSERT_TRUE(WaitSorted());
    EXPECT_TRUE(InOrder(0, direction));
    EXPECT_EQ(list->SelCount(), 2);
    std::vector<std::string> selected;
    for (int32_t row : list->SelectedRows()) selected.push_back(list->Cell(row, 0));
    EXPECT_TRUE(std::count(selected.begin(), selected.end(), first) == 1 &&
                std::count(selected.begin(), selected.end(), second) == 1);
    EXPECT_EQ(list->ScrollPosition(), 500);
  }
  EXPECT_EQ(changes, 0) << "a sort moves the selection with its rows: no change";
  EXPECT_EQ(sorted, 2);
}

}  // namespace

// Rows scroll by whole rows: wherever the keys take a long list, the row at the top stands
// whole under the heading, and at the end the last row is whole too.
TEST(ListBoxScroll, TheTopRowIsWholeAtEveryScrollPosition) {
  Window window;
  window.SetBounds(100, 100, 300, 260);
  auto* list = window.Add<ListBox>();
  list->SetBounds(10, 10, 200, 211);  // not a whole number of rows under the heading
  list->SetHasHeading(true);
  list->SetHeading(0, "Name");
  for (int i = 0; i < 120; ++i) list->AddRow("file " + std::to_string(i));
  ASSERT_TRUE(testsupport::ShowActive(window));
  testsupport::ClickRow(*list, 0);
  auto* view = static_cast<QTableView*>(list->Widget());
  ASSERT_NE(view->viewport()->height() % view->rowHeight(0), 0) << "the list must fit a part of a row";

  const auto topRowWhole = [&](const char* after) {
    const int top = view->rowAt(0);
    EXPECT_EQ(view->visualRect(view->model()->index(top, 0)).top(), 0) << "after " << after << ", row " << top;
    const QRect selected = view->visualRect(view->model()->index(list->ListIndex(), 0));
    EXPECT_TRUE(view->viewport()->rect().contains(selected)) << "after " << after << ": the selected row is cut";
  };
  const struct {
    Qt::Key key;
    const char* name;
  } steps[] = {{Qt::Key_End, "End"},         {Qt::Key_PageUp, "Page Up"}, {Qt::Key_Up, "Up"},
               {Qt::Key_PageDown, "Page Down"}, {Qt::Key_Home, "Home"},   {Qt::Key_End, "End again"}};
  for (const auto& step : steps) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), step.key);
    QApplication::processEvents();
    topRowWhole(step.name);
  }
  EXPECT_EQ(list->ListIndex(), 119);
  const QRect last = view->visualRect(view->model()->index(119, 0));
  EXPECT_LE(last.bottom(), view->viewport()->height() - 1) << "the last row is whole at the end";
}

// Of two lists, the one without the focus draws its selection as an inactive selection:
// a user sees which list the keys and the buttons act on.
TEST(ListBoxSelection, OnlyTheListWithTheFocusDrawsAnActiveSelection) {
  Window window;
  window.SetBounds(100, 100, 420, 200);
  ListBox* lists[2];
  for (int i = 0; i < 2; ++i) {
    lists[i] = window.Add<ListBox>();
    lists[i]->SetBounds(10 + 200 * i, 10, 190, 150);
    for (const char* text : {"one", "two", "three"}) lists[i]->AddRow(text);
  }
  ASSERT_TRUE(testsupport::ShowActive(window));
  // The selection's colour at the right end of a row, away from its text.
  const auto selectionColour = [](ListBox& list) {
    auto* view = static_cast<QTableView*>(list.Widget());
    const QRect row = view->visualRect(view->model()->index(list.ListIndex(), 0));
    const QImage image = view->viewport()->grab().toImage();
    return image.pixelColor(view->viewport()->width() - 3, row.center().y());
  };

  testsupport::ClickRow(*lists[1], 2);
  testsupport::ClickRow(*lists[0], 1);
  ASSERT_TRUE(lists[0]->HasFocus());
  const QColor firstFocused = selectionColour(*lists[0]), secondUnfocused = selectionColour(*lists[1]);
  testsupport::ClickRow(*lists[1], 2);
  ASSERT_TRUE(lists[1]->HasFocus());
  const QColor firstUnfocused = selectionColour(*lists[0]), secondFocused = selectionColour(*lists[1]);

  EXPECT_EQ(firstFocused, secondFocused);
  EXPECT_EQ(firstUnfocused, secondUnfocused);
  const auto apart = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  EXPECT_GT(apart(firstFocused, firstUnfocused), 60) << "the selection of the list without the focus looks the same";
  EXPECT_GT(apart(firstUnfocused, Qt::white), 30) << "the inactive selection must still show";
}
