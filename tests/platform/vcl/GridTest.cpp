// The string grid as the windows and the grid controls built on it use it.
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "tests/platform/vcl/FormBuilding.h"

using namespace vcl;

namespace {

// Each test gets a fresh 400x200 form covered by one string grid named GRID.
class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    form = NewForm(400, 200);
    grid = PlaceOn<TStringGrid>(*form, 0, 0, 400, 200);
    grid->SetName("GRID");
  }
  std::unique_ptr<TForm> form;
  // Raw pointer into the form's controls; the fixture never deletes it and uses it only while form
  // is alive.
  TStringGrid* grid = nullptr;
};

// Rows are grown one ahead of the row written, so after writing rows 1 to 3, RowCount is 4. Cell
// (col, row) holds row*10+col, so (4,3) reads "34".
TEST_F(Grid, CellsAsATextTable) {
  grid->SetFixedCols(0);
  grid->SetRowCount(2);
  for (int row = 1; row <= 3; ++row) {
    // Row 1 fits in the two rows set above; row 2 raises the count to 3 and row 3 raises it to 4.
    if (row >= grid->RowCount()) grid->SetRowCount(row + 1);
    for (int col = 0; col < 5; ++col) grid->SetCells(col, row, rtl::IntToStr(row * 10 + col));
  }
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Cells(4, 3), "34");
  // A read outside the counts gives an empty string rather than raising.
  EXPECT_EQ(grid->Cells(9, 9), "");
  // Blanks every written cell before shrinking back to two rows, so row 1 reads empty afterwards.
  for (int row = 1; row < 4; ++row)
    for (int col = 0; col < 5; ++col) grid->SetCells(col, row, "");
  grid->SetRowCount(2);
  EXPECT_EQ(grid->Cells(0, 1), "");
  // A count of zero is clamped to one column, and the fixed part, already 0, stays below it.
  grid->SetColCount(0);
  EXPECT_EQ(grid->ColCount(), 1);  // at least one column
  EXPECT_EQ(grid->FixedCols(), 0);
}

// Text beyond a lowered count is dropped, not hidden: raising the count again shows those cells
// empty, while cells inside keep their text.
TEST_F(Grid, CellsBeyondALoweredCountAreGoneWhenItIsRaisedAgain) {
  for (int col = 0; col < 5; ++col)
    for (int row = 0; row < 5; ++row) grid->SetCells(col, row, rtl::IntToStr(row * 10 + col));
  // Together with the next line this keeps columns 0..3 of rows 0..2; rows 3 and 4 and column 4
  // are cut.
  grid->SetRowCount(3);
  grid->SetColCount(4);
  EXPECT_EQ(grid->Cells(3, 2), "23") << "what stays inside keeps its text";
  grid->SetRowCount(5);
  grid->SetColCount(5);
  for (int col = 0; col < 5; ++col) {
    EXPECT_EQ(grid->Cells(col, 3), "") << col;
    EXPECT_EQ(grid->Cells(col, 4), "") << col;
  }
  // Column 4 was cut by SetColCount(4), so rows 0..2 are empty there as well.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(grid->Cells(4, row), "") << row;
  EXPECT_EQ(grid->Cells(0, 0), "0");
  EXPECT_EQ(grid->Cells(3, 2), "23");
}

// A grid that notes the moves it is told of, as a grid with column objects does.
class TMoveProbeGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  // Each (from, to) pair that ColumnMoved reports, in call order.
  std::vector<std::pair<int, int>> moves;

 protected:
  void ColumnMoved(int fromIndex, int toIndex) override {
    moves.emplace_back(fromIndex, toIndex);
    // Passes the notice on so the grid's own move handling still runs after it is recorded.
    TStringGrid::ColumnMoved(fromIndex, toIndex);
  }
};

// MoveColumn takes the header text and width with the column, and the current column follows the
// cell it was on. Moving 1 to 3 on ABCDE gives ACDBE: current 1 (B) goes to 3, current 2 (C)
// shifts left to 1. Moving 3 to 1 gives ADBCE: current 2 (B) shifts right to 3. Current 4 lies
// outside both moves and stays.
TEST(GridColumns, AMovedColumnTakesItsTextsAndWidthAndTheCurrentCellFollows) {
  TForm form(nullptr);
  auto* grid = new TMoveProbeGrid(&form);
  grid->SetParent(&form);
  for (int col = 0; col < 5; ++col) {
    grid->SetCells(col, 0, AnsiString(1, static_cast<char>('A' + col)));
    grid->SetColWidths(col, 40 + col);
  }
  const struct {
    int from, to, current, currentAfter;
    const char* titles;
  } cases[] = {
      {1, 3, 1, 3, "ACDBE"},  // the current column itself
      {1, 3, 2, 1, "ACDBE"},  // a column the moved one passes
      {3, 1, 2, 3, "ADBCE"},
      {1, 3, 4, 4, "ACDBE"},  // outside the move
  };
  for (const auto& c : cases) {
    // Restores titles and widths on every pass, since the previous case's move permuted them.
    for (int col = 0; col < 5; ++col) {
      grid->SetCells(col, 0, AnsiString(1, static_cast<char>('A' + col)));
      grid->SetColWidths(col, 40 + col);
    }
    grid->SetCol(c.current);
    // Cleared so each case checks exactly one reported move.
    grid->moves.clear();
    grid->MoveColumn(c.from, c.to);
    AnsiString titles;
    for (int col = 0; col < 5; ++col) titles += grid->Cells(col, 0);
    EXPECT_EQ(titles, c.titles) << c.from << "->" << c.to;
    // Width 40+from was set on the moved column, so finding it at index to shows the width
    // travelled with it.
    EXPECT_EQ(grid->ColWidths(c.to), 40 + c.from);
    EXPECT_EQ(grid->Col(), c.currentAfter) << c.from << "->" << c.to << " from " << c.current;
    EXPECT_EQ(grid->moves, (std::vector<std::pair<int, int>>{{c.from, c.to}}));
  }
}

// ColCount 2 leaves the one fixed column in place; dropping to one column forces FixedCols down to
// 0. Fixed rows that are not fewer than the rows raise, as does selecting a column past the count.
TEST_F(Grid, CountsKeepTheFixedPartBelowThem) {
  grid->SetColCount(2);
  EXPECT_EQ(grid->FixedCols(), 1);
  grid->SetColCount(1);
  EXPECT_EQ(grid->FixedCols(), 0);
  try {
    grid->SetFixedRows(5);
    // Reached only if SetFixedRows did not raise.
    FAIL();
  } catch (const EInvalidGridOperation& e) {
    EXPECT_EQ(e.Message(), "Fixed row count must be less than row count");
  }
  EXPECT_THROW(grid->SetCol(7), EInvalidGridOperation);
}

// With goTabs each key press asks OnSelectCell about the target cell, and a refusal leaves the
// current cell where it is. From (1,1): Right to (2,1), Right refused at (3,1), End to (4,1), Tab
// wraps to (1,2), Shift+Tab back to (4,1): five queries, the refused one included.
TEST_F(Grid, KeysMoveTheCurrentCellThroughTheSelectionQuery) {
  // Options is a bit set indexed by the goXxx values.
  grid->SetOptions(grid->Options() | (1u << goTabs));
  std::vector<std::pair<int, int>> asked;
  grid->OnSelectCell = TSelectCellEvent([&](TObject* sender, int c, int r, bool& can) {
    EXPECT_EQ(sender, grid);
    asked.emplace_back(c, r);
    // Only cell (3,1) is refused.
    can = !(c == 3 && r == 1);
  });
  form->Show();
  EXPECT_EQ(form->FocusedControl(), grid);
  PressKey(*grid, VK_RIGHT);
  EXPECT_EQ(grid->Col(), 2);
  PressKey(*grid, VK_RIGHT);  // refused
  EXPECT_EQ(grid->Col(), 2);
  PressKey(*grid, VK_END);
  PressKey(*grid, VK_TAB);  // wraps to the first scrolling column of the next row
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
  PressKey(*grid, VK_TAB, ssShift);
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(asked.size(), 5u);
}

// With goEditing a typed character opens the in-place editor seeded with it; each edit is written
// straight into the cell, so OnSetEditText fires at least once per character typed (three here).
TEST_F(Grid, TypingOpensTheEditorAndEnterStoresTheCell) {
  grid->SetOptions(grid->Options() | (1u << goEditing));
  int changes = 0;
  grid->OnSetEditText = TSetEditEvent([&](TObject*, int, int, const AnsiString&) { ++changes; });
  form->Show();
  TypeText(*grid, rtl::T("ก"));
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(grid->EditorMode());
  // The focus moves into the editor, so the following text is typed there and not to the grid.
  EXPECT_EQ(form->FocusedControl(), grid->InplaceEditor());
  TypeText(*form->FocusedControl(), "12");
  EXPECT_EQ(grid->Cells(1, 1), rtl::T("ก12"));  // the cell follows the edits
  PressKey(*grid->InplaceEditor(), VK_RETURN);
  // Enter closes the editor and hands the focus back to the grid.
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(form->FocusedControl(), grid);
  EXPECT_GE(changes, 3);
  // A program's write into the shown editor's cell reloads the editor.
  PressKey(*grid, VK_F2);
  grid->SetCells(1, 1, "new");
  EXPECT_EQ(grid->InplaceEditor()->Text(), "new");
  // Down moves the editor along and keeps editing.
  PressKey(*grid->InplaceEditor(), VK_DOWN);
  // The editor moves to row 2 with the current cell and stays open.
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_TRUE(grid->EditorMode());
}

// A click 3 pixels inside CellRect(3,2) selects that cell. MouseToCell maps (1,1) to the fixed
// corner cell (0,0) and x=1000, past the grid's 400-pixel width, to column -1.
TEST_F(Grid, ClickingSelectsTheCellUnderTheMouse) {
  form->Show();
  const TRect r = grid->CellRect(3, 2);
  ClickAt(*grid, r.Left + 3, r.Top + 3);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
  int col = 0, row = 0;
  grid->MouseToCell(1, 1, col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  grid->MouseToCell(1000, 1, col, row);
  EXPECT_EQ(col, -1);
}

}  // namespace
