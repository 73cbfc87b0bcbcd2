// The enter-driven grid on the demonstration window: Enter moves to the next cell with the
// editor shown or not, and at the end of the last row appends a row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/SystemControls.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "tests/controls/GridDemo.h"

namespace {

using vcl::ssShift;

class EnterDrivenGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSystemControls();
    form = std::make_unique<TGridDemo>(nullptr);
    form->LoadDescription();
    grid = form->Entry;
    form->Show();
    grid->SetFocus();
  }
  void TearDown() override { form->Close(); }
  // Opens the editor the way a user does: by typing into the cell.
  void TypeIntoCell(const char* text) {
    vcl::TypeText(*form->FocusedControl(), text);
    ASSERT_TRUE(grid->EditorMode());
  }

  vcl::ScriptedModal modal;
  std::unique_ptr<TGridDemo> form;
  TODataGrid* grid = nullptr;
};

TEST_F(EnterDrivenGrid, StartsWithAppendRow) {
  vcl::TForm owner(nullptr);
  EXPECT_EQ(TODataGrid(&owner).DataGridOptions(), DataGridOption(dgoAppendRow));
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_FALSE(vcl::HasOption(grid->Options(), vcl::goTabs)) << "Enter needs no goTabs";
}

// Three columns, rows 0..2, one fixed row. Without the editor Enter is Tab: it wraps to column
// FixedCols and appends only with dgoAppendRow. With the editor shown it wraps to column 1 and
// appends at the end whatever the options.
TEST_F(EnterDrivenGrid, EnterMovesOnAndAppendsAtTheEnd) {
  enum Editor { closed, typed, byF2 };
  struct Case {
    const char* name;
    Editor editor;
    int fixedCols;
    TDataGridOptions options;
    int col, row;
    vcl::TShiftState shift;
    int rows, atCol, atRow;
  };
  const TDataGridOptions append = DataGridOption(dgoAppendRow);
  const Case cases[] = {
      {"closed, end, append", closed, 1, append, 2, 2, 0, 4, 1, 3},
      {"closed, end of another row", closed, 1, append, 2, 1, 0, 3, 1, 2},
      {"closed, inside a row", closed, 1, append, 1, 2, 0, 3, 2, 2},
      {"closed, end, no fixed column", closed, 0, append, 2, 2, 0, 4, 0, 3},
      {"closed, end, no options: wraps", closed, 1, 0, 2, 2, 0, 3, 1, 1},
      {"closed, Shift+Enter moves back", closed, 1, append, 1, 2, ssShift, 3, 2, 1},
      {"closed, Shift+Enter at the end never appends", closed, 1, append, 2, 2, ssShift, 3, 1, 2},
      {"open, end, append", typed, 1, append, 2, 2, 0, 4, 1, 3},
      {"open, end of another row", typed, 1, append, 2, 1, 0, 3, 1, 2},
      {"open, inside a row", typed, 1, append, 1, 1, 0, 3, 2, 1},
      {"open, end, no fixed column: column 1", typed, 0, append, 2, 2, 0, 4, 1, 3},
      {"open, first column, no fixed column", typed, 0, append, 0, 1, 0, 3, 1, 1},
      {"open, end, no options: appends all the same", typed, 1, 0, 2, 2, 0, 4, 1, 3},
      {"open, Shift+Enter moves on as well", typed, 1, append, 1, 1, ssShift, 3, 2, 1},
      {"opened by F2, end", byF2, 1, append, 2, 2, 0, 4, 1, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    grid->SetRowCount(3);
    grid->SetFixedCols(k.fixedCols);
    grid->SetDataGridOptions(k.options);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 3; ++col) grid->SetCells(col, row, "");
    grid->FocusCell(k.col, k.row);
    grid->SetFocus();
    if (k.editor == typed) TypeIntoCell("x");
    if (k.editor == byF2) {
      vcl::PressKey(*form, vcl::VK_F2);
      ASSERT_TRUE(grid->EditorMode());
      vcl::TypeText(*form->FocusedControl(), "x");
    }
    vcl::PressKey(*form, vcl::VK_RETURN, k.shift);
    EXPECT_EQ(grid->RowCount(), k.rows);
    EXPECT_EQ(grid->Col(), k.atCol);
    EXPECT_EQ(grid->Row(), k.atRow);
    EXPECT_FALSE(grid->EditorMode()) << "Enter never opens the editor";
    EXPECT_EQ(form->FocusedControl(), grid);
    if (k.editor != closed) {
      EXPECT_EQ(grid->Cells(k.col, k.row), "x") << "the editor's text is stored";
    }
    if (k.rows == 4) {
      EXPECT_EQ(grid->Cells(0, 3) + grid->Cells(1, 3) + grid->Cells(2, 3), "");
    }
  }
  EXPECT_TRUE(modal.ShownWindows().empty());
}

TEST_F(EnterDrivenGrid, ARefusedMoveLeavesTheCellButTheRowIsStillAppended) {
  grid->OnSelectCell = vcl::TSelectCellEvent([](vcl::TObject*, int col, int, bool& can) { can = col != 1; });
  grid->FocusCell(2, 2);
  TypeIntoCell("x");
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(EnterDrivenGrid, ASingleColumnGivesTheRangeErrorAndNoRow) {
  grid->SetColCount(1);
  ASSERT_EQ(grid->FixedCols(), 0);
  ASSERT_EQ(grid->Columns()->Count(), 1);
  grid->FocusCell(0, 2);
  TypeIntoCell("x");
  vcl::PressKey(*form, vcl::VK_RETURN);
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, "Grid index out of range");
  EXPECT_EQ(modal.Unanswered(), 1);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Cells(0, 2), "x");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(form->FocusedControl(), grid);
  // The grid goes on working.
  TypeIntoCell("y");
  vcl::PressKey(*form, vcl::VK_ESCAPE);
  vcl::PressKey(*form, vcl::VK_UP);
  EXPECT_EQ(grid->Row(), 1);
}

// Kept as built on purpose: with two fixed columns the wrap of the shown editor goes to
// column 1, a fixed column; the grid goes on from there.
TEST_F(EnterDrivenGrid, WithTwoFixedColumnsTheWrapLandsInFixedColumnOne) {
  grid->SetColCount(4);
  grid->SetFixedCols(2);
  grid->FocusCell(3, 1);
  TypeIntoCell("x");
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
  grid->Repaint();
  // From the fixed cell the grid goes on as usual.
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->Col(), 2);
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->Col(), 3);
  TypeIntoCell("y");
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->Cells(3, 2), "y");
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(form->FocusedControl(), grid);
  EXPECT_TRUE(modal.ShownWindows().empty());
}

}  // namespace
