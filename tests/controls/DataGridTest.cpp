// The data grid's construction, its column objects kept in step with ColCount, its stored
// settings, and the enter-driven grid as the transfer window's hidden field map uses it.
#include <gtest/gtest.h>

#include <memory>

#include "controls/ODataGrid.h"
#include "controls/SystemControls.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypeInfo.h"

// A form whose GRID member is bound by name, so loading a description that declares an object GRID
// fills the pointer; the tests read form->GRID only after such a load.
class TGridForm : public vcl::TForm {
  VCL_CLASS(TGridForm)
 public:
  explicit TGridForm(vcl::TComponent* owner) : vcl::TForm(owner) { Field("GRID", GRID); }
  TODataGrid* GRID = nullptr;
};

VCL_DEFINE_CLASS(TGridForm, vcl::TForm)

namespace {

using vcl::goColSizing;
using vcl::goEditing;
using vcl::goFixedHorzLine;
using vcl::goFixedVertLine;
using vcl::goHorzLine;
using vcl::goVertLine;

// One bit per option, each shifted by its enum value; a new grid starts with exactly this set, and
// the field map's description stores the same six options.
constexpr vcl::TGridOptions kConstructionOptions = (1u << goFixedVertLine) | (1u << goFixedHorzLine) |
                                                   (1u << goVertLine) | (1u << goHorzLine) | (1u << goColSizing) |
                                                   (1u << goEditing);

// The hidden field map of the transfer window, as its description stores it.
const char* kFieldMapForm = R"(object GridForm: TGridForm
  ClientHeight = 100
  ClientWidth = 200
  object GRID: TODataGrid
    Left = 0
    Top = 0
    Width = 33
    Height = 33
    DefaultRowHeight = 20
    FixedCols = 0
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing]
    RowCount = 2
    TabOrder = 0
    Visible = False
    Columns = <
      item
      end
      item
      end
      item
      end
      item
      end
      item
      end>
    DataGridOptions = [dgoAppendRow]
    RowCountMin = 0
    SelectedIndex = 0
    Version = '9.9'
  end
end
)";

class DataGrid : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSystemControls(); }
  // Builds an unowned form held by the returned pointer and loads the given description into it,
  // so GRID points at the grid that description declares.
  std::unique_ptr<TGridForm> Load(const std::string& text) {
    auto form = std::make_unique<TGridForm>(nullptr);
    form->LoadDescriptionText(text);
    return form;
  }
};

TEST_F(DataGrid, ANewGridHasAColumnObjectPerColumnAndItsOwnDefaults) {
  vcl::TForm owner(nullptr);
  auto* grid = new TDataGrid(&owner);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->Columns()->Count(), 5);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->DefaultRowHeight(), 20);
  EXPECT_EQ(grid->Options(), kConstructionOptions);
  EXPECT_EQ(grid->DataGridOptions(), 0u);
  EXPECT_EQ(grid->UpdateLock(), 0);
  EXPECT_EQ(grid->Version(), "2.0");
  grid->SetVersion("3.0");
  // The version cannot be set: writing 3.0 still reads back 2.0, just as the stored 9.9 loads as
  // 2.0 in the field map test.
  EXPECT_EQ(grid->Version(), "2.0");
  // Only the enter-driven grid starts with dgoAppendRow; the base grid above starts with no
  // options.
  EXPECT_EQ(TODataGrid(&owner).DataGridOptions(), DataGridOption(dgoAppendRow));
}

TEST_F(DataGrid, ColumnObjectsAndColCountFollowEachOther) {
  vcl::TForm owner(nullptr);
  auto* grid = new TDataGrid(&owner);
  grid->SetColCount(8);
  EXPECT_EQ(grid->Columns()->Count(), 8);
  TColumn* kept = grid->Columns()->Items(2);
  // Cutting 8 columns to 3 keeps indices 0 to 2 and drops 3 to 7, so the pointer taken at index 2
  // is still the third item.
  grid->SetColCount(3);
  EXPECT_EQ(grid->Columns()->Count(), 3);
  EXPECT_EQ(grid->Columns()->Items(2), kept) << "the first columns stay, the last ones go";
  // The link runs both ways: adding an object raises ColCount from 3 to 4, and deleting one brings
  // it back to 3.
  grid->Columns()->Add();
  EXPECT_EQ(grid->ColCount(), 4);
  delete grid->Columns()->Items(0);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->Columns()->Count(), 3);
  EXPECT_EQ(grid->UpdateLock(), 0);
}

TEST_F(DataGrid, TheMinimumRowCountRaisesTheRowsButNeverLowersThem) {
  vcl::TForm owner(nullptr);
  auto* grid = new TDataGrid(&owner);
  const struct {
    int written, stored, rows;
  } steps[] = {{10, 10, 10}, {3, 3, 10}, {-1, 0, 10}};
  for (const auto& s : steps) {
    grid->SetRowCountMin(s.written);
    EXPECT_EQ(grid->RowCountMin(), s.stored) << s.written;
    EXPECT_EQ(grid->RowCount(), s.rows) << s.written;
  }
}

TEST_F(DataGrid, TheFieldMapsStoredSettingsLoadAndAreWrittenBack) {
  auto form = Load(kFieldMapForm);
  TODataGrid& grid = *form->GRID;
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.Columns()->Count(), 5);
  // The description's FixedCols = 0 overrides the 1 a new grid starts with.
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.DataGridOptions(), DataGridOption(dgoAppendRow));
  EXPECT_EQ(grid.Version(), "2.0");
  // Each stored setting is looked for as a substring of the written text, which is then loaded
  // again to check that its five column items survive.
  const std::string written = vcl::WriteFormText(*form);
  for (const char* line : {"DefaultRowHeight = 20", "FixedCols = 0", "RowCount = 2", "DataGridOptions = [dgoAppendRow]",
                           "RowCountMin = 0", "SelectedIndex = 0", "Version = '2.0'",
                           "Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing]"})
    EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
  EXPECT_EQ(Load(written)->GRID->Columns()->Count(), 5);

  // An emptied option set is the stored default, so it is not written and loads as the
  // enter-driven grid's own start value.
  grid.SetDataGridOptions(0);
  const std::string emptied = vcl::WriteFormText(*form);
  EXPECT_EQ(emptied.find("DataGridOptions"), std::string::npos);
  EXPECT_EQ(Load(emptied)->GRID->DataGridOptions(), DataGridOption(dgoAppendRow));
}

// An empty stored list keeps the column objects the grid made when it was built; nothing brings
// them in step with a ColCount read from the same description.
TEST_F(DataGrid, AnEmptyStoredColumnListKeepsTheColumnsOfConstruction) {
  std::string text = kFieldMapForm;
  const std::size_t from = text.find("    Columns = <");
  // Replaces the whole five-item block, from its opening line through the closing end> and its
  // newline (5 characters), with an empty list.
  text.replace(from, text.find("end>\n", from) + 5 - from, "    Columns = <>\n");
  auto form = Load(text);
  EXPECT_EQ(form->GRID->Columns()->Count(), 5);
  std::string three = text;
  // Puts ColCount = 3 in front of the 12-character RowCount = 2, so the description asks for three
  // columns but gives no column items.
  three.replace(three.find("RowCount = 2"), 12, "ColCount = 3\n    RowCount = 2");
  auto disagreeing = Load(three);
  EXPECT_EQ(disagreeing->GRID->ColCount(), 3);
  EXPECT_EQ(disagreeing->GRID->Columns()->Count(), 5);
  // The five objects keep their creation indices 0 to 4 although the grid has three columns.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(disagreeing->GRID->Columns()->Items(i)->InternalCol(), i);
}

TEST_F(DataGrid, TheHiddenFieldMapWorksAsAFiveColumnTextTable) {
  auto form = Load(kFieldMapForm);
  TODataGrid& grid = *form->GRID;
  for (int row = 1; row <= 4; ++row) {
    // Adds one row only when the target row lies past the last: starting from 2 rows, row 1 fits
    // and rows 2, 3 and 4 each add one, ending at 5.
    if (row > grid.RowCount() - 1) grid.SetRowCount(grid.RowCount() + 1);
    for (int col = 0; col < 5; ++col) grid.SetCells(col, row, "r" + std::to_string(row) + "c" + std::to_string(col));
  }
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cells(4, 4), "r4c4");
  EXPECT_EQ(grid.Cells(0, 1), "r1c0");
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 0; col < 5; ++col) grid.SetCells(col, row, "");
  // The texts are emptied before the rows shrink, so row 1 reads empty afterwards; row changes
  // leave the five column objects alone.
  grid.SetRowCount(2);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(0, 1), "");
  EXPECT_EQ(grid.Columns()->Count(), 5);
}

}  // namespace
