// The data grid on the demonstration window, driven as a user drives it: row commands on keys,
// Tab without goTabs, the editor on focus changes, the column menus on a right click, columns
// moved, and the edit mask of a cell.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/DataGridInplaceEdit.h"
#include "controls/SystemControls.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "tests/controls/GridDemo.h"

namespace {

using vcl::ssAlt;
using vcl::ssCtrl;
using vcl::ssShift;
using Table = std::vector<std::vector<std::string>>;

class DataGridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSystemControls();
    form = std::make_unique<TGridDemo>(nullptr);
    form->LoadDescription();
    grid = form->Grid;
    form->Show();
  }
  void TearDown() override {
    form->Close();
    EXPECT_EQ(modal.Unanswered(), expectedBoxes);
  }

  // Every cell, fixed ones included, holds "r<row>c<col>".
  void Fill() {
    for (int row = 0; row < grid->RowCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col)
        grid->SetCells(col, row, "r" + std::to_string(row) + "c" + std::to_string(col));
  }
  Table Cells() const {
    Table t(static_cast<std::size_t>(grid->RowCount()));
    for (int row = 0; row < grid->RowCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col) t[static_cast<std::size_t>(row)].push_back(grid->Cells(col, row));
    return t;
  }
  static std::vector<std::string> Row(int row, int cols) {
    std::vector<std::string> r;
    for (int col = 0; col < cols; ++col) r.push_back("r" + std::to_string(row) + "c" + std::to_string(col));
    return r;
  }
  // Drags a column by its title onto another column's title, as a user moves it.
  void DragTitle(int from, int onto) {
    const vcl::TPoint start = Centre(from, 0), end = Centre(onto, 0);
    vcl::MousePress(*grid, start.X, start.Y);
    vcl::MouseMove(*grid, (start.X + end.X) / 2, start.Y);
    vcl::MouseMove(*grid, end.X, end.Y);
    vcl::MouseRelease(*grid, end.X, end.Y);
  }
  // The centre of a cell, in the grid's client coordinates.
  vcl::TPoint Centre(int col, int row) const {
    const vcl::TRect r = grid->CellRect(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  vcl::ScriptedModal modal;
  int expectedBoxes = 0;
  std::unique_ptr<TGridDemo> form;
  TDataGrid* grid = nullptr;
};

// Rows 0..5 of four columns (one fixed row and column); the key goes to the focused grid.
TEST_F(DataGridWindow, RowCommandsOnKeys) {
  struct Case {
    const char* name;
    int col, row;
    vcl::WORD key;
    vcl::TShiftState shift;
    int rowCount;     // the grid's rows before the key
    int rowCountMin;  // 0: none
    // After the key:
    int rows, atCol, atRow;
    int inserts, deletes;
    std::vector<int> from;  // row i holds former row from[i]; -1 empty, -2 only its fixed cell kept
  };
  const Case cases[] = {
      {"Tab at the end appends", 3, 5, vcl::VK_TAB, 0, 6, 0, 7, 1, 6, 1, 0, {0, 1, 2, 3, 4, 5, -1}},
      {"Ctrl+Tab at the end appends", 3, 5, vcl::VK_TAB, ssCtrl, 6, 0, 7, 1, 6, 1, 0, {0, 1, 2, 3, 4, 5, -1}},
      {"Shift+Tab at the end never appends", 3, 5, vcl::VK_TAB, ssShift, 6, 0, 6, 2, 5, 0, 0, {0, 1, 2, 3, 4, 5}},
      {"Tab before the end moves on", 3, 4, vcl::VK_TAB, 0, 6, 0, 6, 1, 5, 0, 0, {0, 1, 2, 3, 4, 5}},
      {"Down in the last row appends", 2, 5, vcl::VK_DOWN, 0, 6, 0, 7, 2, 6, 1, 0, {0, 1, 2, 3, 4, 5, -1}},
      {"Shift+Down appends", 2, 5, vcl::VK_DOWN, ssShift, 6, 0, 7, 2, 6, 1, 0, {0, 1, 2, 3, 4, 5, -1}},
      {"Ctrl+Down appends", 2, 5, vcl::VK_DOWN, ssCtrl, 6, 0, 7, 2, 6, 1, 0, {0, 1, 2, 3, 4, 5, -1}},
      {"Alt+Down appends", 2, 5, vcl::VK_DOWN, ssAlt, 6, 0, 7, 2, 6, 1, 0, {0, 1, 2, 3, 4, 5, -1}},
      {"Down above the last row moves", 2, 4, vcl::VK_DOWN, 0, 6, 0, 6, 2, 5, 0, 0, {0, 1, 2, 3, 4, 5}},
      {"Ctrl+Insert in row 3", 2, 3, vcl::VK_INSERT, ssCtrl, 6, 0, 7, 2, 3, 1, 0, {0, 1, 2, -1, 3, 4, 5}},
      {"Ctrl+Shift+Insert in row 3", 2, 3, vcl::VK_INSERT, ssCtrl | ssShift, 6, 0, 7, 2, 3, 1, 0,
       {0, 1, 2, -1, 3, 4, 5}},
      {"Insert alone is no command", 2, 3, vcl::VK_INSERT, 0, 6, 0, 6, 2, 3, 0, 0, {0, 1, 2, 3, 4, 5}},
      {"Ctrl+Delete in row 2", 2, 2, vcl::VK_DELETE, ssCtrl, 6, 0, 5, 2, 2, 0, 1, {0, 1, 3, 4, 5}},
      {"Ctrl+Delete in the last row", 2, 5, vcl::VK_DELETE, ssCtrl, 6, 0, 5, 2, 4, 0, 1, {0, 1, 2, 3, 4}},
      {"Delete alone is no command", 2, 2, vcl::VK_DELETE, 0, 6, 0, 6, 2, 2, 0, 0, {0, 1, 2, 3, 4, 5}},
      {"Ctrl+Delete at the minimum of 4 empties", 2, 2, vcl::VK_DELETE, ssCtrl, 4, 4, 4, 2, 2, 0, 1, {0, 1, -2, 3}},
      {"Ctrl+Delete above the minimum of 4 removes", 2, 2, vcl::VK_DELETE, ssCtrl, 5, 4, 4, 2, 2, 0, 1,
       {0, 1, 3, 4}},
      {"Ctrl+Delete of the one non-fixed row empties", 2, 1, vcl::VK_DELETE, ssCtrl, 2, 0, 2, 2, 1, 0, 1, {0, -2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    grid->SetRowCountMin(0);
    grid->SetRowCount(k.rowCount);
    grid->SetRowCountMin(k.rowCountMin);
    Fill();
    grid->FocusCell(k.col, k.row);
    grid->SetFocus();
    form->inserts.clear();
    form->deletes.clear();
    vcl::PressKey(*form, k.key, k.shift);
    EXPECT_EQ(grid->RowCount(), k.rows);
    EXPECT_EQ(grid->Col(), k.atCol);
    EXPECT_EQ(grid->Row(), k.atRow);
    EXPECT_EQ(form->inserts.size(), static_cast<std::size_t>(k.inserts));
    EXPECT_EQ(form->deletes.size(), static_cast<std::size_t>(k.deletes));
    for (vcl::TObject* sender : form->deletes) EXPECT_EQ(sender, grid);
    for (vcl::TObject* sender : form->inserts) EXPECT_EQ(sender, grid);
    Table expected;
    for (int from : k.from) {
      if (from >= 0) expected.push_back(Row(from, 4));
      if (from == -1) expected.emplace_back(4, "");
      if (from == -2) expected.push_back({Row(static_cast<int>(expected.size()), 4)[0], "", "", ""});
    }
    EXPECT_EQ(Cells(), expected);
    EXPECT_EQ(form->FocusedControl(), grid);
  }
  // A deleted row leaves nothing behind: the row appended after it is empty.
  grid->SetRowCountMin(0);
  grid->SetRowCount(3);
  Fill();
  grid->FocusCell(1, 2);
  vcl::PressKey(*form, vcl::VK_DELETE, ssCtrl);
  vcl::PressKey(*form, vcl::VK_DOWN);
  EXPECT_EQ(Cells()[2], std::vector<std::string>(4, ""));
}

// As a program calls them: an insert elsewhere than at the current row empties the row it
// inserts and leaves the current row's texts alone; an append leaves the current cell.
TEST_F(DataGridWindow, RowCommandsCalledByAProgram) {
  Fill();
  grid->FocusCell(2, 1);
  grid->InsertRow(4);
  EXPECT_EQ(Cells(), (Table{Row(0, 4), Row(1, 4), Row(2, 4), Row(3, 4), {"", "", "", ""}, Row(4, 4), Row(5, 4)}));
  EXPECT_EQ(grid->Row(), 1);

  std::vector<std::pair<int, int>> asked;
  grid->OnSelectCell = vcl::TSelectCellEvent([&](vcl::TObject*, int col, int row, bool& can) {
    asked.emplace_back(col, row);
    can = false;
  });
  grid->AppendRow();
  EXPECT_EQ(grid->RowCount(), 8);
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 7}})) << "asked, and its answer not used";
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(form->inserts.size(), 2u);
  grid->OnSelectCell = {};

  // Without fixed rows an insert at row 0 moves every row down.
  grid->SetRowCount(3);
  grid->SetFixedRows(0);
  Fill();
  grid->FocusCell(1, 0);
  vcl::PressKey(*form, vcl::VK_INSERT, ssCtrl);
  EXPECT_EQ(Cells(), (Table{{"", "", "", ""}, Row(0, 4), Row(1, 4), Row(2, 4)}));
}

TEST_F(DataGridWindow, WithoutTheOptionsTheKeysAreTheBaseGrids) {
  grid->SetDataGridOptions(0);
  Fill();
  grid->FocusCell(3, 5);
  vcl::PressKey(*form, vcl::VK_TAB);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->Col(), 1) << "Tab wraps to the first row";
  EXPECT_EQ(grid->Row(), 1);
  grid->FocusCell(2, 5);
  vcl::PressKey(*form, vcl::VK_DOWN);
  vcl::PressKey(*form, vcl::VK_INSERT, ssCtrl);
  vcl::PressKey(*form, vcl::VK_DELETE, ssCtrl);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_TRUE(form->inserts.empty());
  EXPECT_TRUE(form->deletes.empty());
}

TEST_F(DataGridWindow, AnExceptionInBeforeDeleteStopsTheCommand) {
  Fill();
  const Table before = Cells();
  form->onDelete = [] { throw rtl::Exception("not now"); };
  grid->FocusCell(2, 2);
  vcl::PressKey(*form, vcl::VK_DELETE, ssCtrl);
  EXPECT_EQ(form->deletes.size(), 1u);
  EXPECT_EQ(Cells(), before);
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, "not now");
  expectedBoxes = 1;
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(DataGridWindow, TabWithoutGoTabsLeavesTheGridAndKeepsTheCell) {
  grid->SetOptions(grid->Options() & ~(1u << vcl::goTabs));
  grid->FocusCell(3, 5);
  vcl::PressKey(*form, vcl::VK_TAB);
  EXPECT_EQ(form->FocusedControl(), form->Entry);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->RowCount(), 6) << "no row appended";
  vcl::PressKey(*form, vcl::VK_TAB, ssShift);
  EXPECT_EQ(form->FocusedControl(), grid);
}

TEST_F(DataGridWindow, AnAlwaysShownEditorComesWithTheFocusAndGoesWithIt) {
  grid->SetOptions(grid->Options() | (1u << vcl::goAlwaysShowEditor));
  form->Note->SetFocus();
  EXPECT_FALSE(grid->EditorMode());
  vcl::Click(*grid);  // the focus comes back by the mouse
  ASSERT_TRUE(grid->EditorMode());
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(form->FocusedControl(), grid->InplaceEditor());
  vcl::TypeText(*grid->InplaceEditor(), "7");
  vcl::Click(*form->Note);
  EXPECT_EQ(form->FocusedControl(), form->Note);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_FALSE(grid->InplaceEditor()->Visible());
  EXPECT_NE(grid->Cells(grid->Col(), grid->Row()).find('7'), std::string::npos) << "the editor's text is kept";

  // Without goEditing the editor never shows.
  grid->SetOptions(grid->Options() & ~(1u << vcl::goEditing));
  vcl::Click(*grid);
  EXPECT_EQ(form->FocusedControl(), grid);
  EXPECT_FALSE(grid->EditorMode());
}

TEST_F(DataGridWindow, TheEditMaskComesFromTheColumnThenTheEvent) {
  EXPECT_EQ(grid->GetEditMask(2, 1), "999;0;_");
  EXPECT_EQ(grid->GetEditMask(1, 1), "");
  std::vector<std::pair<int, int>> asked;
  grid->OnGetEditMask = vcl::TGetEditEvent([&](vcl::TObject* sender, int col, int row, rtl::AnsiString& mask) {
    EXPECT_EQ(sender, grid);
    asked.emplace_back(col, row);
    if (col == 3) mask = ">LLL;1;_";
  });
  EXPECT_EQ(grid->GetEditMask(2, 4), "999;0;_");
  EXPECT_EQ(grid->GetEditMask(3, 4), ">LLL;1;_");
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 4}, {3, 4}}));
  // The editor takes it when it opens on the cell.
  grid->FocusCell(2, 1);
  vcl::TypeText(*grid, "4");
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->EditMask(), "999;0;_");
}

TEST_F(DataGridWindow, ARightClickShowsTheColumnsMenuUntilTheMenuIsFreed) {
  std::vector<vcl::TPopupMenu*> popped;
  auto answer = [&](vcl::TPopupMenu& menu, int x, int y) {
    EXPECT_EQ(menu.PopupComponent(), grid);
    popped.push_back(&menu);
    const vcl::TPoint at = grid->ClientToScreen(Centre(1, 2));
    if (&menu == form->CodeMenu) {
      EXPECT_EQ(x, at.X);
      EXPECT_EQ(y, at.Y);
    }
    menu.Items(0)->Click();
  };
  modal.AnswerMenu(answer);
  modal.AnswerMenu(answer);
  modal.AnswerMenu(answer);
  int mouseUps = 0;
  grid->OnMouseUp = vcl::TMouseEvent([&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++mouseUps; });
  const vcl::TPoint code = Centre(1, 2), nameTitle = Centre(3, 0), fixed = Centre(0, 2);
  vcl::ClickAt(*grid, code.X, code.Y, vcl::mbRight);
  vcl::ClickAt(*grid, nameTitle.X, nameTitle.Y, vcl::mbRight);  // title cells count
  vcl::ClickAt(*grid, fixed.X, fixed.Y, vcl::mbRight);          // column 0 has no menu
  vcl::ClickAt(*grid, grid->ClientWidth() - 2, grid->ClientHeight() - 2, vcl::mbRight);  // no cell there
  EXPECT_EQ(popped, (std::vector<vcl::TPopupMenu*>{form->CodeMenu, form->NameMenu}));
  EXPECT_EQ(form->chosen, (std::vector<vcl::TObject*>{form->CodeFind, form->NameSort}));
  EXPECT_EQ(mouseUps, 4) << "the mouse-up event follows the menu";
  EXPECT_EQ(grid->Col(), 1) << "a right click does not move the current cell";

  form->NameMenu->SetAutoPopup(false);
  vcl::ClickAt(*grid, nameTitle.X, nameTitle.Y, vcl::mbRight);
  EXPECT_EQ(popped.size(), 2u);

  // The menu goes; its column forgets it, and a right click there shows nothing.
  delete form->CodeMenu;
  EXPECT_EQ(grid->Columns()->Items(1)->PopupMenu(), nullptr);
  vcl::ClickAt(*grid, code.X, code.Y, vcl::mbRight);
  EXPECT_EQ(popped.size(), 2u);
  EXPECT_EQ(modal.ShownWindows().size(), 2u);
  EXPECT_FALSE(modal.AllAnswersUsed());
  // A menu shared by two columns is dropped from both.
  grid->Columns()->Items(0)->SetPopupMenu(form->NameMenu);
  delete form->NameMenu;
  EXPECT_EQ(grid->Columns()->Items(0)->PopupMenu(), nullptr);
  EXPECT_EQ(grid->Columns()->Items(3)->PopupMenu(), nullptr);
}

// The menu pops up at the clicked point of the screen, with the grid's scroll bars shown or
// not.
TEST_F(DataGridWindow, TheColumnsMenuPopsUpAtTheClickBesideTheScrollBars) {
  struct Case {
    const char* name;
    int rows, lastWidth;
  } cases[] = {{"no bar", 6, 64}, {"vertical bar", 40, 64}, {"both bars", 40, 400}};
  for (const auto& c : cases) {
    grid->SetRowCount(c.rows);
    grid->SetColWidths(3, c.lastWidth);
    const vcl::TPoint code = Centre(1, 2);
    const QPoint expected = grid->Widget()->mapToGlobal(QPoint(code.X, code.Y));
    std::vector<vcl::TPoint> at;
    modal.AnswerMenu([&](vcl::TPopupMenu& menu, int x, int y) {
      EXPECT_EQ(&menu, form->CodeMenu);
      at.push_back({x, y});
    });
    vcl::ClickAt(*grid, code.X, code.Y, vcl::mbRight);
    EXPECT_EQ(at, (std::vector<vcl::TPoint>{{expected.x(), expected.y()}})) << c.name;
  }
  EXPECT_LT(grid->ClientWidth(), grid->Width());
  EXPECT_LT(grid->ClientHeight(), grid->Height());
}

TEST_F(DataGridWindow, AColumnDraggedByItsTitleTakesItsObjectAlong) {
  Fill();
  DragTitle(1, 3);
  EXPECT_EQ(grid->Columns()->Items(3)->Title()->Caption(), rtl::T("รหัส"));
  EXPECT_EQ(grid->Columns()->Items(1)->EditMask(), "999;0;_");
  EXPECT_EQ(grid->Cells(3, 2), "r2c1");
  EXPECT_EQ(grid->Cells(1, 2), "r2c2");
  EXPECT_EQ(grid->Columns()->Items(3)->InternalCol(), 1) << "the creation index stays";
}

// A description whose ColCount and Columns disagree leaves grid columns without an object: the
// right click, the column move and the edit mask treat them as having none.
TEST_F(DataGridWindow, ColumnsWithoutAnObjectAreLeftAlone) {
  form->Close();
  form = std::make_unique<TGridDemo>(nullptr);
  std::string text = vcl::FindFormResource("TGridDemo");
  const std::size_t at = text.find("ColCount = 4");
  text.replace(at, 12, "ColCount = 6");
  form->LoadDescriptionText(text);
  grid = form->Grid;
  form->Show();
  ASSERT_EQ(grid->ColCount(), 6);
  ASSERT_EQ(grid->Columns()->Count(), 4);
  modal.AnswerMenu([](vcl::TPopupMenu&, int, int) {});
  const vcl::TPoint beyond = Centre(5, 1);
  vcl::ClickAt(*grid, beyond.X, beyond.Y, vcl::mbRight);
  EXPECT_EQ(modal.ShownWindows().size(), 0u);
  EXPECT_EQ(grid->GetEditMask(5, 1), "");
  Fill();
  DragTitle(5, 1);
  EXPECT_EQ(grid->Cells(1, 1), "r1c5");
  EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), rtl::T("รหัส")) << "the objects stay";
  DragTitle(1, 5);
  EXPECT_EQ(grid->Columns()->Items(3)->Title()->Caption(), rtl::T("รหัส")) << "moved as far as the objects go";
  EXPECT_EQ(grid->Cells(5, 1), "r1c5");
  EXPECT_EQ(grid->Cells(1, 1), "r1c1");
  // Its editor has no button and opens no list; a letter goes into the cell.
  grid->SetFocus();
  grid->FocusCell(5, 2);
  vcl::PressKey(*form, vcl::VK_F2);
  ASSERT_EQ(form->FocusedControl(), grid->InplaceEditor());
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  auto* editor = dynamic_cast<TDataGridInplaceEdit*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditorButton(), ebNone);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(grid->Row(), 3) << "Alt+Down is a plain Down there";
  vcl::PressKey(*form, vcl::VK_END);
  vcl::TypeText(*editor, "b");
  EXPECT_EQ(grid->Cells(5, 3), "r3c5b");
}

// The demonstration grid with 40 rows, saved for a look: fixed row and column, the vertical
// scroll bar, the current cell.
TEST_F(DataGridWindow, TheDemonstrationGridOfFortyRowsRenders) {
  grid->SetRowCount(40);
  Fill();
  grid->FocusCell(2, 3);
  ASSERT_TRUE(grid->VertScrollBarShown());
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orv_controls_tests";
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "griddemo40.png").string();
  ASSERT_TRUE(vcl::RenderToPng(*form, png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(DataGridWindow, TheEllipsisEventFiresWithTheGridAsSender) {
  grid->FireEditButtonClick();  // unassigned: nothing
  std::vector<vcl::TObject*> senders;
  grid->OnEditButtonClick = vcl::TNotifyEvent([&](vcl::TObject* sender) { senders.push_back(sender); });
  grid->FireEditButtonClick();
  EXPECT_EQ(senders, (std::vector<vcl::TObject*>{grid}));
}

}  // namespace

namespace {

// Renderings of the demonstration grid for a look: columns in their own colours and fonts,
// right-aligned numbers through a display mask, titles, the ellipsis button, the open pick list
// under its cell with marks stacked over vowels (drawn into the picture at its place on the
// screen), and a background picture.
TEST_F(DataGridWindow, TheDemonstrationGridRendersItsColumnsEditorAndPickList) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orv_controls_tests";
  std::filesystem::create_directories(dir);
  TDataGridColumns* columns = grid->Columns();
  vcl::TFont font;
  font.Assign(*grid->Font());
  font.SetStyle(1u << vcl::fsBold);
  font.SetColor(vcl::clNavy);
  columns->Items(0)->SetFont(&font);
  columns->Items(1)->SetFormat(cfNumber);
  columns->Items(1)->SetDisplayMask("#,##0.00");
  font.SetStyle(1u << vcl::fsItalic);
  font.SetColor(vcl::clMaroon);
  columns->Items(3)->SetFont(&font);
  columns->Items(3)->SetColor(0xE0FFE0);
  columns->Items(3)->SetButtonStyle(cbsEllipsis);
  columns->Items(2)->SetEditMask("");
  columns->Items(2)->SetMaxLength(0);
  for (const char* s : {"ชิ้น", "กล่อง", "โหล", "ที่นี่", "ญี่ปุ่น ปู่", "แพ็คใหญ่พิเศษสำหรับร้านค้า"})
    columns->Items(2)->PickList()->Add(rtl::T(s));
  const char* names[] = {"ปากกา", "ดินสอ", "ยางลบ", "ไม้บรรทัด", "สมุด"};
  const char* amounts[] = {"12.5", "1250", "3.75", "99999.999", "0"};
  for (int row = 1; row < grid->RowCount(); ++row) {
    grid->SetCells(0, row, std::to_string(row));
    grid->SetCells(1, row, amounts[row - 1]);
    grid->SetCells(2, row, rtl::T("ชิ้น"));
    grid->SetCells(3, row, rtl::T(names[row - 1]));
  }
  auto save = [&](const std::string& name) {
    QImage shot = form->Widget()->grab().toImage();
    for (vcl::TControl* c : {static_cast<vcl::TControl*>(grid->InplaceEditor())}) {
      auto* e = dynamic_cast<TDataGridInplaceEdit*>(c);
      if (!e || !e->ListVisible()) continue;
      QPainter p(&shot);
      const vcl::TPoint at = form->ScreenToClient({e->PickListBox()->Left(), e->PickListBox()->Top()});
      p.drawPixmap(at.X, at.Y, e->PickListBox()->Widget()->grab());
    }
    const std::string png = (dir / name).string();
    ASSERT_TRUE(shot.save(QString::fromStdString(png)));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
  };
  grid->SetFocus();
  grid->FocusCell(3, 2);
  vcl::PressKey(*form, vcl::VK_F2);
  save("griddemo-ellipsis.png");
  grid->SetCells(2, 3, rtl::T("ที่นี่"));
  grid->FocusCell(2, 3);
  auto* editor = dynamic_cast<TDataGridInplaceEdit*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  ASSERT_TRUE(editor->ListVisible());
  vcl::PressKey(*form, vcl::VK_DOWN);
  save("griddemo-picklist.png");
  vcl::PressKey(*form, vcl::VK_ESCAPE);
  vcl::TBitmap picture;
  picture.SetSize(48, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) picture.Image().setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(255, 230, 200) : qRgb(200, 225, 255));
  grid->SetBGImage(&picture);
  grid->SetRowCount(5);
  form->Note->SetFocus();
  save("griddemo-background.png");
}

}  // namespace
