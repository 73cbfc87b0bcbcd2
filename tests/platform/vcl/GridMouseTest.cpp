// The string grid and the mouse: scroll bars, the wheel, column sizing and moving in the fixed
// rows, and clicks on fixed cells.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <filesystem>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"
#include "tests/platform/vcl/FormBuilding.h"

using namespace vcl;

namespace {

// Where a part of one of the grid's scroll bars lies, in the grid's client coordinates.
QPoint ScrollBarPart(TStringGrid& grid, Qt::Orientation orientation, QStyle::SubControl part) {
  for (QScrollBar* bar : grid.Widget()->findChildren<QScrollBar*>()) {
    if (bar->orientation() != orientation || !bar->isVisible()) continue;
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    if (orientation == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    return bar->mapTo(grid.Widget(), r.center());
  }
  ADD_FAILURE() << "no such scroll bar shown";
  return {};
}

class GridMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    form = NewForm(400, 220);
    grid = PlaceOn<TStringGrid>(*form, 0, 0, 400, 200);
  }
  // A grid of 40 rows with a title row and a number column, as a user sees one.
  void Fill(int rows) {
    grid->SetRowCount(rows);
    for (int col = 1; col < grid->ColCount(); ++col) grid->SetCells(col, 0, "Col " + rtl::IntToStr(col));
    for (int row = 1; row < rows; ++row) {
      grid->SetCells(0, row, rtl::IntToStr(row));
      for (int col = 1; col < grid->ColCount(); ++col) grid->SetCells(col, row, rtl::IntToStr(row * 100 + col));
    }
  }
  std::unique_ptr<TForm> form;
  TStringGrid* grid = nullptr;
};

TEST_F(GridMouse, ScrollBarsShowOnlyWhereTheCellsDoNotFit) {
  // Columns are 64 wide and rows 24 high, with a line of 1 after each; the grid is 400 by 200.
  const struct {
    int cols, rows;
    TScrollStyle style;
    bool vert, horz;
  } cases[] = {
      {5, 5, ssBoth, false, false},
      {5, 40, ssBoth, true, false},
      {7, 5, ssBoth, false, true},
      {7, 40, ssBoth, true, true},
      {6, 8, ssBoth, false, false},  // 389 wide and 199 high: just fits
      {6, 9, ssBoth, true, true},    // the vertical bar leaves too little width for the columns
      {5, 40, ssNone, false, false},
      {7, 40, ssVertical, true, false},
      {7, 40, ssHorizontal, false, true},
  };
  form->Show();
  for (const auto& c : cases) {
    grid->SetScrollBars(c.style);
    grid->SetColCount(c.cols);
    grid->SetRowCount(c.rows);
    EXPECT_EQ(grid->VertScrollBarShown(), c.vert) << c.cols << "x" << c.rows;
    EXPECT_EQ(grid->HorzScrollBarShown(), c.horz) << c.cols << "x" << c.rows;
    EXPECT_EQ(grid->ClientWidth(), 400 - (c.vert ? 16 : 0));
    EXPECT_EQ(grid->ClientHeight(), 200 - (c.horz ? 16 : 0));
  }
  // Widening the columns brings the horizontal bar, narrowing them takes it away.
  grid->SetScrollBars(ssBoth);
  grid->SetColCount(5);
  grid->SetRowCount(5);
  grid->SetColWidths(2, 200);
  EXPECT_TRUE(grid->HorzScrollBarShown());
  grid->SetColWidths(2, 64);
  EXPECT_FALSE(grid->HorzScrollBarShown());
  // A hidden grid keeps none.
  grid->SetRowCount(40);
  grid->Hide();
  EXPECT_FALSE(grid->VertScrollBarShown());
  grid->Show();
  EXPECT_TRUE(grid->VertScrollBarShown());
}

TEST_F(GridMouse, TheArrowsTheTrackAndTheThumbScrollTheRows) {
  Fill(40);
  form->Show();
  ASSERT_TRUE(grid->VertScrollBarShown());
  const int page = grid->VisibleRowCount();
  auto clickOn = [&](QStyle::SubControl part) {
    const QPoint p = ScrollBarPart(*grid, Qt::Vertical, part);
    ClickAt(*grid, p.x(), p.y());
  };
  clickOn(QStyle::SC_ScrollBarAddLine);
  EXPECT_EQ(grid->TopRow(), 2);
  clickOn(QStyle::SC_ScrollBarAddLine);
  clickOn(QStyle::SC_ScrollBarSubLine);
  EXPECT_EQ(grid->TopRow(), 2);
  clickOn(QStyle::SC_ScrollBarAddPage);
  EXPECT_EQ(grid->TopRow(), 2 + page);
  clickOn(QStyle::SC_ScrollBarSubPage);
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_EQ(grid->Row(), 1) << "scrolling leaves the current cell where it is";
  EXPECT_EQ(grid->Col(), 1);

  // Dragging the thumb: the grid follows when it is let go, or all the way with goThumbTracking.
  for (const bool tracking : {false, true}) {
    if (tracking) grid->SetOptions(grid->Options() | (1u << goThumbTracking));
    grid->SetTopRow(1);
    const QPoint thumb = ScrollBarPart(*grid, Qt::Vertical, QStyle::SC_ScrollBarSlider);
    MousePress(*grid, thumb.x(), thumb.y());
    MouseMove(*grid, thumb.x(), thumb.y() + 40);
    const int during = grid->TopRow();
    MouseMove(*grid, thumb.x(), thumb.y() + 80);
    MouseRelease(*grid, thumb.x(), thumb.y() + 80);
    if (tracking)
      EXPECT_GT(during, 1) << "the rows follow the thumb";
    else
      EXPECT_EQ(during, 1) << "the rows wait for the thumb to be let go";
    EXPECT_GT(grid->TopRow(), during) << (tracking ? "tracking" : "not tracking");
    EXPECT_LT(grid->TopRow(), 40);
  }
  // To the very end: the last row shows at the bottom and the bar's thumb says so.
  grid->SetOptions(grid->Options() & ~(1u << goThumbTracking));
  const QPoint thumb = ScrollBarPart(*grid, Qt::Vertical, QStyle::SC_ScrollBarSlider);
  MousePress(*grid, thumb.x(), thumb.y());
  MouseMove(*grid, thumb.x(), 1000);
  MouseRelease(*grid, thumb.x(), 1000);
  EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount(), 40);
  EXPECT_FALSE(grid->CellRect(1, 39).IsEmpty());
  clickOn(QStyle::SC_ScrollBarAddLine);
  EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount(), 40) << "no scrolling past the last row";
}

TEST_F(GridMouse, TheHorizontalBarScrollsTheColumns) {
  grid->SetColCount(12);
  Fill(5);
  form->Show();
  ASSERT_TRUE(grid->HorzScrollBarShown());
  ASSERT_FALSE(grid->VertScrollBarShown());
  const QPoint right = ScrollBarPart(*grid, Qt::Horizontal, QStyle::SC_ScrollBarAddLine);
  ClickAt(*grid, right.x(), right.y());
  EXPECT_EQ(grid->LeftCol(), 2);
  EXPECT_TRUE(grid->CellRect(1, 1).IsEmpty()) << "the first scrolling column went out of view";
  EXPECT_FALSE(grid->CellRect(0, 1).IsEmpty()) << "the fixed column stays";
  // Keys that move the current cell out of view scroll the bar along.
  PressKey(*grid, VK_END);
  EXPECT_EQ(grid->Col(), 11);
  EXPECT_FALSE(grid->CellRect(11, 1).IsEmpty());
  const QPoint thumbAtEnd = ScrollBarPart(*grid, Qt::Horizontal, QStyle::SC_ScrollBarSlider);
  PressKey(*grid, VK_HOME);
  EXPECT_EQ(grid->LeftCol(), 1);
  EXPECT_LT(ScrollBarPart(*grid, Qt::Horizontal, QStyle::SC_ScrollBarSlider).x(), thumbAtEnd.x());
}

TEST_F(GridMouse, TheWheelMovesTheCurrentRow) {
  Fill(40);
  grid->SetOptions(grid->Options() | (1u << goEditing));
  form->Show();
  const TRect cell = grid->CellRect(2, 2);
  WheelAt(*grid, cell.Left + 5, cell.Top + 5, -1);  // towards the user
  EXPECT_EQ(grid->Row(), 2);
  WheelAt(*grid, cell.Left + 5, cell.Top + 5, -3);
  EXPECT_EQ(grid->Row(), 5);
  WheelAt(*grid, cell.Left + 5, cell.Top + 5, 2);
  EXPECT_EQ(grid->Row(), 3);
  WheelAt(*grid, cell.Left + 5, cell.Top + 5, 10);
  EXPECT_EQ(grid->Row(), 1) << "not into the fixed row";
  WheelAt(*grid, cell.Left + 5, cell.Top + 5, -50);
  EXPECT_EQ(grid->Row(), 39);
  EXPECT_FALSE(grid->CellRect(1, 39).IsEmpty()) << "the grid scrolled the row into view";
  // Over the open editor the wheel still moves the grid's row, and the editor goes along.
  PressKey(*grid, VK_F2);
  TInplaceEdit* editor = grid->InplaceEditor();
  WheelAt(*editor, 5, 5, 1);
  EXPECT_EQ(grid->Row(), 38);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(editor->Top(), grid->CellRect(1, 38).Top);
}

// A grid that notes the column moves and right-clicks it is told of, as the data grid does.
class TNotingGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  std::vector<std::pair<int, int>> moves;
  std::vector<TGridCoord> rightClicks;

 protected:
  void ColumnMoved(int fromIndex, int toIndex) override {
    moves.emplace_back(fromIndex, toIndex);
    TStringGrid::ColumnMoved(fromIndex, toIndex);
  }
  void DefaultHandler(TMessage& m) override {
    TStringGrid::DefaultHandler(m);
    if (m.Msg == WM_RBUTTONUP) rightClicks.push_back(MouseCoord(LoSigned(m.LParam), HiSigned(m.LParam)));
  }
};

class GridColumnDrag : public GridMouse {
 protected:
  void SetUp() override {
    GridMouse::SetUp();
    noting = new TNotingGrid(form.get());
    noting->SetParent(form.get());
    noting->SetBounds(0, 0, 400, 200);
    grid->Hide();
    grid = noting;
    Fill(10);
  }
  TNotingGrid* noting = nullptr;
};

TEST_F(GridColumnDrag, DraggingATitlesRightEdgeSizesTheColumn) {
  const struct {
    const char* what;
    bool sizing;
    int row;     // where the press lands: a title row or a cell row
    int offset;  // from the column's right edge
    int width;   // of column 2 afterwards
  } cases[] = {
      {"on the edge", true, 0, 0, 94},
      {"just left of the edge", true, 0, -2, 94},
      {"just right of the line", true, 0, 2, 94},
      {"too far inside the title", true, 0, -6, 64},
      {"on the edge in a cell row", true, 3, 0, 64},
      {"without goColSizing", false, 0, 0, 64},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.sizing) grid->SetOptions(grid->Options() | (1u << goColSizing));
    form->Show();
    const TRect title = grid->CellRect(2, c.row);
    const int x = title.Right + c.offset, y = title.Top + 5;
    MousePress(*grid, x, y);
    MouseMove(*grid, x + 15, y);
    MouseMove(*grid, x + 30, y + 40);  // the row the mouse is over does not matter once sizing
    MouseRelease(*grid, x + 30, y + 40);
    EXPECT_EQ(grid->ColWidths(2), c.width) << c.what;
    EXPECT_EQ(grid->ColWidths(1), 64) << c.what;
    EXPECT_TRUE(noting->moves.empty()) << c.what;
    // A press in the title row never selects; one in a cell row selects the cell.
    EXPECT_EQ(grid->Row(), c.row == 0 || c.width != 64 ? 1 : 3) << c.what;
  }
  // Narrower than one pixel it does not go, and a cancelled drag puts the width back.
  SetUp();
  grid->SetOptions(grid->Options() | (1u << goColSizing));
  form->Show();
  const TRect title = grid->CellRect(1, 0);
  MousePress(*grid, title.Right, 5);
  MouseMove(*grid, title.Left - 50, 5);
  MouseRelease(*grid, title.Left - 50, 5);
  EXPECT_EQ(grid->ColWidths(1), 1);
  MousePress(*grid, grid->CellRect(3, 0).Right, 5);
  MouseMove(*grid, grid->CellRect(3, 0).Right + 40, 5);
  EXPECT_EQ(grid->ColWidths(3), 104) << "the width follows the mouse";
  grid->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(grid->ColWidths(3), 64);
  MouseRelease(*grid, grid->CellRect(3, 0).Right + 40, 5);
  EXPECT_EQ(grid->ColWidths(3), 64);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GridColumnDrag, DraggingATitleMovesTheColumnWithItsTexts) {
  const struct {
    const char* what;
    bool moving;
    int from;
    int dropOn;  // the column the mouse is released over; -1 beyond the last one
    int to;      // -1: no move
  } cases[] = {
      {"right by two", true, 1, 3, 3},
      {"left by two", true, 3, 1, 1},
      {"dropped on itself", true, 2, 2, -1},
      {"onto the fixed column", true, 3, 0, 1},
      {"beyond the last column", true, 2, -1, 4},
      {"the fixed column's title", true, 0, 2, -1},
      {"without goColMoving", false, 1, 3, -1},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.moving) grid->SetOptions(grid->Options() | (1u << goColMoving));
    grid->SetColWidths(c.from, 70);
    form->Show();
    grid->FocusCell(c.from == 0 ? 1 : c.from, 2);
    const TRect from = grid->CellRect(c.from, 0);
    const int dropX = c.dropOn < 0 ? 390 : grid->CellRect(c.dropOn, 0).Left + 10;
    MousePress(*grid, from.Left + 10, 8);
    MouseMove(*grid, (from.Left + dropX) / 2, 8);
    MouseMove(*grid, dropX, 12);
    MouseRelease(*grid, dropX, 12);
    if (c.to < 0) {
      EXPECT_TRUE(noting->moves.empty()) << c.what;
      EXPECT_EQ(grid->Cells(2, 0), "Col 2") << c.what;
      continue;
    }
    EXPECT_EQ(noting->moves, (std::vector<std::pair<int, int>>{{c.from, c.to}})) << c.what;
    EXPECT_EQ(grid->Cells(c.to, 0), "Col " + rtl::IntToStr(c.from)) << c.what;
    EXPECT_EQ(grid->Cells(c.to, 5), rtl::IntToStr(500 + c.from)) << c.what;
    EXPECT_EQ(grid->ColWidths(c.to), 70) << c.what;
    EXPECT_EQ(grid->Col(), c.to) << "the current cell went with its column: " << c.what;
    EXPECT_EQ(grid->Row(), 2) << c.what;
  }
}

TEST_F(GridColumnDrag, ClicksOnFixedCellsSelectNothingButReachTheEvents) {
  std::vector<TGridCoord> downs, ups;
  int clicks = 0, doubles = 0;
  std::vector<TShiftState> shifts;
  grid->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState shift, int x, int y) {
    downs.push_back(grid->MouseCoord(x, y));
    shifts.push_back(shift);
  });
  grid->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int x, int y) {
    ups.push_back(grid->MouseCoord(x, y));
  });
  grid->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
  grid->OnDblClick = TNotifyEvent([&](TObject*) { ++doubles; });
  form->Show();
  const TRect title = grid->CellRect(3, 0), number = grid->CellRect(0, 4), corner = grid->CellRect(0, 0);
  ClickAt(*grid, title.Left + 5, title.Top + 5);
  ClickAt(*grid, number.Left + 5, number.Top + 5, mbLeft, ssCtrl);
  ClickAt(*grid, corner.Left + 5, corner.Top + 5, mbRight);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(downs, (std::vector<TGridCoord>{{3, 0}, {0, 4}, {0, 0}}));
  EXPECT_EQ(ups, downs);
  EXPECT_EQ(clicks, 2) << "the left clicks";
  EXPECT_TRUE(shifts[1] & ssCtrl) << "the modifier held on the click";
  EXPECT_FALSE(shifts[0] & ssCtrl);
  // A right-click anywhere, a title included, reaches the grid's message handling with its cell.
  ClickAt(*grid, title.Left + 5, title.Top + 5, mbRight);
  EXPECT_EQ(noting->rightClicks, (std::vector<TGridCoord>{{0, 0}, {3, 0}}));
  // A double click on a cell selects it on the first press and opens nothing.
  const TRect cell = grid->CellRect(2, 3);
  DoubleClickAt(*grid, cell.Left + 5, cell.Top + 5);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_TRUE(shifts.back() & ssDouble);
}

TEST_F(GridMouse, AGridOfFortyRowsRendersWithItsBarsAndCurrentCell) {
  grid->SetColCount(8);
  Fill(40);
  form->Show();
  grid->FocusCell(2, 3);
  ASSERT_TRUE(grid->VertScrollBarShown());
  ASSERT_TRUE(grid->HorzScrollBarShown());
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orv_vcl_tests";
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "grid40.png").string();
  ASSERT_TRUE(RenderToPng(*grid, png));
  QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.width(), 400);
  ASSERT_EQ(shot.height(), 200);
  auto rgb = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
  const COLORREF face = ColorToRGB(clBtnFace);  // 0x00BBGGRR
  const unsigned faceRgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  // Fixed cells in the button face, ordinary ones white; the current one, the grid having the
  // focus, has the dotted focus rectangle along its edges.
  const TRect fixed = grid->CellRect(3, 0), cell = grid->CellRect(4, 5), current = grid->CellRect(2, 3);
  EXPECT_EQ(rgb(fixed.Left + 3, fixed.Bottom - 3), faceRgb);
  EXPECT_EQ(rgb(cell.Left + 3, cell.Bottom - 3), 0xFFFFFFu);
  auto darkAlongTop = [&](const TRect& r) {
    int dark = 0;
    for (int x = r.Left; x < r.Right; ++x)
      if (qGray(shot.pixel(x, r.Top)) < 128) ++dark;
    return dark;
  };
  EXPECT_GT(darkAlongTop(current), 10) << "the focus rectangle marks the current cell";
  EXPECT_EQ(darkAlongTop(cell), 0);
  // The bars stand in their own strips, and the corner between them is filled.
  bool barDrawn = false;
  for (int y = 20; y < 180; ++y)
    if (rgb(392, y) != 0xFFFFFFu) barDrawn = true;
  EXPECT_TRUE(barDrawn);
  EXPECT_EQ(rgb(395, 195), faceRgb);
}

}  // namespace
