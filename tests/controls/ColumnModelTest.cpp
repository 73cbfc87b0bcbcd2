// The column objects of the data grid: settings that follow the grid until they are set, fonts
// that follow the grid's font, copies between columns and grids, resets, what a form stores of
// them, and the grid's column count kept equal to the number of column objects.
#include <gtest/gtest.h>

#include <memory>

#include "controls/SystemControls.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/TypeInfo.h"
#include "tests/controls/GridDemo.h"
#include "tests/support/ExpectError.h"

namespace {

using vcl::goEditing;
using vcl::HasOption;

// A collection that counts the notices reaching its change hook; nullptr stands for all columns.
class TCountingColumns : public TDataGridColumns {
 public:
  using TDataGridColumns::TDataGridColumns;
  std::vector<vcl::TCollectionItem*> notices;

 protected:
  void Update(vcl::TCollectionItem* item) override {
    notices.push_back(item);
    TDataGridColumns::Update(item);
  }
};

class TCountingGrid : public TDataGrid {
 public:
  explicit TCountingGrid(vcl::TComponent* owner) : TDataGrid(owner) {}
  TCountingColumns& Counting() { return static_cast<TCountingColumns&>(*Columns()); }

 protected:
  TDataGridColumns* NewColumns() override { return new TCountingColumns(this); }
};

// A derived column with its own title class, in a grid that makes its columns of that class.
class TTaggedTitle : public TColumnTitle {
 public:
  using TColumnTitle::TColumnTitle;
};
class TTaggedColumn : public TColumn {
 public:
  using TColumn::TColumn;

 protected:
  TColumnTitle* NewTitle() override { return new TTaggedTitle(this); }
};
class TTaggedGrid : public TDataGrid {
 public:
  explicit TTaggedGrid(vcl::TComponent* owner) : TDataGrid(owner) {}

 protected:
  TDataGridColumns* NewColumns() override {
    return new TDataGridColumns(this, &TDataGridColumns::ColumnOf<TTaggedColumn>);
  }
};

void WithoutEditing(TDataGrid& grid) { grid.SetOptions(grid.Options() & ~(1u << goEditing)); }

// The properties of a column as a form stores them ("" when none).
std::string Stored(TColumn& column) {
  std::string out;
  for (const vcl::PropInfo* p : column.GetClassInfo().Properties())
    if (p->IsStored(column) && p->kind != vcl::PropKind::Object && p->kind != vcl::PropKind::Strings)
      out += p->name + " ";
  for (const vcl::PropInfo* p : column.Title()->GetClassInfo().Properties())
    if (p->IsStored(*column.Title())) out += "Title." + p->name + " ";
  if (column.PickList()->Count() > 0) out += "PickList ";
  if (column.Overrides() & ColumnOverride(coFont)) out += "Font ";
  return out;
}

class ColumnModel : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSystemControls(); }
  vcl::TForm owner{nullptr};
};

TEST_F(ColumnModel, ReadOnlyFollowsTheGridsEditingUntilItIsSet) {
  auto* grid = new TDataGrid(&owner);
  ASSERT_TRUE(HasOption(grid->Options(), goEditing));
  TColumn& followed = *grid->Columns()->Items(1);
  TColumn& set = *grid->Columns()->Items(2);
  EXPECT_FALSE(followed.ReadOnly());
  set.SetReadOnly(false);
  EXPECT_EQ(Stored(set), "") << "equal to the fallback: explicit but not written";
  WithoutEditing(*grid);
  EXPECT_TRUE(followed.ReadOnly()) << "follows the grid";
  EXPECT_FALSE(set.ReadOnly()) << "keeps what it was given";
  EXPECT_EQ(Stored(followed), "");
  EXPECT_EQ(Stored(set), "ReadOnly ");
  grid->SetOptions(grid->Options() | (1u << goEditing));
  EXPECT_EQ(Stored(set), "") << "written only while it differs from the grid";
}

// Each explicit setting in turn: set to the value it already answers (explicit from then on,
// one notice, not written), set again (no notice), then the grid changes under it.
TEST_F(ColumnModel, AValueEqualToTheFallbackBecomesExplicitWithoutBeingWritten) {
  struct Case {
    const char* name;
    TColumnOverride member;
    std::function<void(TColumn&)> setToCurrent;
    std::function<void(TDataGrid&)> changeGrid;  // null: the fallback never changes
    std::function<bool(TColumn&)> kept;
    const char* writtenAfter;
  };
  const Case cases[] = {
      {"Color", coColor, [](TColumn& c) { c.SetColor(c.Color()); }, [](TDataGrid& g) { g.SetColor(vcl::clYellow); },
       [](TColumn& c) { return c.Color() == vcl::clWindow; }, "Color "},
      {"ReadOnly", coReadOnly, [](TColumn& c) { c.SetReadOnly(c.ReadOnly()); }, WithoutEditing,
       [](TColumn& c) { return !c.ReadOnly(); }, "ReadOnly "},
      {"Alignment", coAlignment, [](TColumn& c) { c.SetAlignment(c.Alignment()); }, nullptr,
       [](TColumn& c) { return c.Alignment() == vcl::taLeftJustify; }, ""},
      {"Title.Alignment", coTitleAlignment, [](TColumn& c) { c.Title()->SetAlignment(c.Title()->Alignment()); },
       nullptr, [](TColumn& c) { return c.Title()->Alignment() == vcl::taLeftJustify; }, ""},
      {"Title.Caption", coTitleCaption, [](TColumn& c) { c.Title()->SetCaption(c.Title()->Caption()); }, nullptr,
       [](TColumn& c) { return c.Title()->Caption().empty(); }, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* grid = new TCountingGrid(&owner);
    TColumn& column = *grid->Columns()->Items(1);
    auto& notices = grid->Counting().notices;
    notices.clear();
    EXPECT_FALSE(column.Overrides() & ColumnOverride(k.member));
    k.setToCurrent(column);
    EXPECT_TRUE(column.Overrides() & ColumnOverride(k.member));
    EXPECT_EQ(notices, (std::vector<vcl::TCollectionItem*>{&column}));
    k.setToCurrent(column);
    EXPECT_EQ(notices.size(), 1u) << "an explicit value set again sends nothing";
    EXPECT_EQ(Stored(column), "");
    if (k.changeGrid) k.changeGrid(*grid);
    EXPECT_TRUE(k.kept(column));
    EXPECT_EQ(Stored(column), k.writtenAfter);
    delete grid;
  }
}

TEST_F(ColumnModel, AColourOnlyChangeOfTheGridFontReachesTheTitleFontNotTheColumnFont) {
  auto* grid = new TDataGrid(&owner);
  TColumn& column = *grid->Columns()->Items(1);
  const vcl::TColor before = column.Font()->Color();
  grid->Font()->SetColor(vcl::clRed);
  EXPECT_EQ(column.Title()->Font()->Color(), vcl::clRed);
  EXPECT_EQ(column.Font()->Color(), before) << "the realised font is unchanged: no copy";
  EXPECT_EQ(column.Overrides(), 0) << "following the grid makes nothing explicit";
  // Another attribute changes: the column copies the whole grid font, colour included.
  grid->Font()->SetHeight(-16);
  EXPECT_EQ(column.Font()->Height(), -16);
  EXPECT_EQ(column.Font()->Color(), vcl::clRed);
  EXPECT_EQ(column.Overrides(), 0);
  EXPECT_NE(column.Font(), grid->Font()) << "the column answers its own font object";

  // Changing an attribute of the answered font makes it the column's own; the title, which
  // follows the grid font, is brought to it at once and stays unset.
  column.Font()->SetStyle(1u << vcl::fsBold);
  EXPECT_TRUE(column.Overrides() & ColumnOverride(coFont));
  grid->Font()->SetHeight(-20);
  EXPECT_EQ(column.Font()->Height(), -16);
  EXPECT_TRUE(column.Font()->Bold());
  EXPECT_EQ(column.Title()->Font()->Height(), -20);
  EXPECT_FALSE(column.Overrides() & ColumnOverride(coTitleFont));

  // A title font given a font identical to it stays unset; a different one becomes its own.
  vcl::TFont same;
  same.Assign(*column.Title()->Font());
  column.Title()->SetFont(&same);
  EXPECT_FALSE(column.Overrides() & ColumnOverride(coTitleFont));
  same.SetName("Tahoma");
  column.Title()->SetFont(&same);
  EXPECT_TRUE(column.Overrides() & ColumnOverride(coTitleFont));
  grid->Font()->SetHeight(-9);
  EXPECT_EQ(column.Title()->Font()->Name(), "Tahoma");
}

TEST_F(ColumnModel, AColumnWithoutAGridAnswersItsOwnFallbacks) {
  TColumn column(nullptr);
  EXPECT_EQ(column.Grid(), nullptr);
  EXPECT_EQ(column.Color(), vcl::clWindow);
  EXPECT_TRUE(column.ReadOnly());
  EXPECT_EQ(column.DropDownRows(), 7u);
  EXPECT_EQ(column.ButtonStyle(), cbsAuto);
  EXPECT_EQ(column.InternalCol(), 0);
  // Its title's unset font follows the column's font.
  column.Font()->SetHeight(-15);
  EXPECT_EQ(column.Title()->Font()->Height(), -15);
  EXPECT_FALSE(column.Overrides() & ColumnOverride(coTitleFont));
  // The pick list is never none: made empty on the first read, freed by setting none.
  ASSERT_NE(column.PickList(), nullptr);
  EXPECT_EQ(column.PickList()->Count(), 0);
  rtl::TStringList items{"one", "two"};
  column.SetPickList(&items);
  EXPECT_EQ(column.PickList()->Count(), 2);
  column.SetPickList(nullptr);
  EXPECT_EQ(column.PickList()->Count(), 0);
}

TEST_F(ColumnModel, FormatAndDisplayMaskNotices) {
  auto* grid = new TCountingGrid(&owner);
  TColumn& column = *grid->Columns()->Items(0);
  auto& notices = grid->Counting().notices;
  notices.clear();
  column.SetDisplayMask("#,##0.00");
  column.SetFormat(cfString);
  EXPECT_EQ(column.DisplayMask(), "#,##0.00") << "the same format keeps the mask";
  column.SetDisplayMask("#,##0.00");
  EXPECT_EQ(notices.size(), 2u) << "a mask is always noticed, an unchanged format never";
  column.SetFormat(cfNumber);
  EXPECT_EQ(column.DisplayMask(), "");
  EXPECT_EQ(notices.size(), 3u);
  column.SetEditMask("999");
  column.SetMaxLength(3);
  column.SetLimitToList(true);
  column.SetDropDownRows(4);
  EXPECT_EQ(notices.size(), 3u) << "plain fields send no notice";
}

TEST_F(ColumnModel, TheResetsForgetWhatWasSetButKeepTheEditingFields) {
  vcl::TPopupMenu menu(&owner);
  auto* grid = new TCountingGrid(&owner);
  TColumn& column = *grid->Columns()->Items(1);
  column.SetColor(vcl::clAqua);
  column.SetAlignment(vcl::taCenter);
  column.SetReadOnly(true);
  column.Font()->SetHeight(-18);
  column.Title()->SetCaption("Code");
  column.Title()->SetAlignment(vcl::taRightJustify);
  column.Title()->Font()->SetHeight(-14);
  column.PickList()->Add("one");
  column.SetButtonStyle(cbsEllipsis);
  column.SetEditMask("999");
  column.SetMaxLength(3);
  column.SetLimitToList(true);
  column.SetFormat(cfNumber);
  column.SetDisplayMask("0.00");
  column.SetDropDownRows(3);
  column.SetPopupMenu(&menu);

  auto& notices = grid->Counting().notices;
  notices.clear();
  column.ResetToDefaults();
  EXPECT_EQ(column.Overrides(), 0);
  EXPECT_EQ(column.Color(), grid->Color());
  EXPECT_EQ(column.Alignment(), vcl::taLeftJustify);
  EXPECT_FALSE(column.ReadOnly());
  EXPECT_EQ(column.Font()->Height(), grid->Font()->Height());
  EXPECT_EQ(column.Title()->Caption(), "");
  EXPECT_EQ(column.Title()->Font()->Height(), grid->Font()->Height());
  EXPECT_EQ(column.PickList()->Count(), 0);
  EXPECT_EQ(column.ButtonStyle(), cbsAuto);
  EXPECT_EQ(column.EditMask(), "999");
  EXPECT_EQ(column.MaxLength(), 3);
  EXPECT_TRUE(column.LimitToList());
  EXPECT_EQ(column.Format(), cfNumber);
  EXPECT_EQ(column.DisplayMask(), "0.00");
  EXPECT_EQ(column.DropDownRows(), 3u);
  EXPECT_EQ(column.PopupMenu(), &menu);
  // Both fonts had been set: the title and the column each end with an all-columns notice.
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices.back(), nullptr);
  EXPECT_EQ(Stored(column), "EditMask MaxLength LimitToList Format DropDownRows PopupMenu DisplayMask ");

  // The title alone: its own marks go, the column's stay.
  column.SetColor(vcl::clAqua);
  column.Title()->SetCaption("Code");
  notices.clear();
  column.Title()->ResetToDefaults();
  EXPECT_EQ(column.Overrides(), ColumnOverride(coColor));
  EXPECT_EQ(notices, (std::vector<vcl::TCollectionItem*>{&column})) << "title font not set: an item notice";
}

TEST_F(ColumnModel, ACopyTakesOnlyWhatTheSourceHasSetAndLeavesTheEditingFieldsAlone) {
  vcl::TPopupMenu menu(&owner);
  auto* grid = new TCountingGrid(&owner);
  TColumn& source = *grid->Columns()->Items(1);
  TColumn& onFallback = *grid->Columns()->Items(2);
  TColumn& copy = *grid->Columns()->Items(3);
  source.SetColor(vcl::clAqua);
  source.SetReadOnly(true);
  source.Font()->SetHeight(-18);
  source.Title()->SetCaption("Code");
  source.PickList()->Add("one");
  source.SetButtonStyle(cbsNone);
  source.SetDropDownRows(3);
  source.SetPopupMenu(&menu);
  source.SetEditMask("999");
  source.SetMaxLength(3);
  source.SetLimitToList(true);
  source.SetFormat(cfDate);
  source.SetDisplayMask("dd/mm/yyyy");
  copy.SetEditMask("AAA");
  copy.SetMaxLength(9);
  copy.SetFormat(cfNumber);
  copy.SetDisplayMask("0.0");
  copy.SetAlignment(vcl::taCenter);

  auto& notices = grid->Counting().notices;
  notices.clear();
  copy.Assign(source);
  EXPECT_EQ(notices, (std::vector<vcl::TCollectionItem*>{nullptr})) << "one all-columns notice at the end";
  EXPECT_EQ(copy.Overrides(), source.Overrides());
  EXPECT_EQ(copy.Color(), vcl::clAqua);
  EXPECT_TRUE(copy.ReadOnly());
  EXPECT_EQ(copy.Font()->Height(), -18);
  EXPECT_EQ(copy.Alignment(), vcl::taLeftJustify) << "reset: the source's alignment was not set";
  EXPECT_EQ(copy.Title()->Caption(), "Code");
  EXPECT_EQ(copy.PickList()->Text(), "one\r\n");
  EXPECT_EQ(copy.ButtonStyle(), cbsNone);
  EXPECT_EQ(copy.DropDownRows(), 3u);
  EXPECT_EQ(copy.PopupMenu(), &menu);
  EXPECT_EQ(copy.EditMask(), "AAA");
  EXPECT_EQ(copy.MaxLength(), 9);
  EXPECT_FALSE(copy.LimitToList());
  EXPECT_EQ(copy.Format(), cfNumber);
  EXPECT_EQ(copy.DisplayMask(), "0.0");

  // A source on its fallback colour leaves the copy on its own fallback.
  copy.Assign(onFallback);
  EXPECT_FALSE(copy.Overrides() & ColumnOverride(coColor));
  grid->SetColor(vcl::clYellow);
  EXPECT_EQ(copy.Color(), vcl::clYellow);

  vcl::TFont notAColumn;
  try {
    copy.Assign(notAColumn);
    FAIL();
  } catch (const vcl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TColumn");
  }
  try {
    copy.Title()->Assign(copy);
    FAIL();
  } catch (const vcl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TColumn to a TColumnTitle");
  }
}

TEST_F(ColumnModel, AGridsColumnsCanBeAssignedFromAnotherGrid) {
  auto form = std::make_unique<TGridDemo>(nullptr);
  form->LoadDescription();
  auto* other = new TDataGrid(form.get());
  other->Columns()->Items(0)->SetEditMask("kept?");
  other->SetColumns(form->Grid->Columns());
  ASSERT_EQ(other->Columns()->Count(), 4);
  EXPECT_EQ(other->ColCount(), 4);
  TColumn& code = *other->Columns()->Items(1);
  EXPECT_EQ(code.Title()->Caption(), rtl::T("รหัส"));
  EXPECT_EQ(code.Color(), vcl::clInfoBk);
  EXPECT_EQ(code.Alignment(), vcl::taRightJustify);
  EXPECT_EQ(code.PopupMenu(), form->CodeMenu);
  EXPECT_EQ(other->Columns()->Items(3)->Title()->Alignment(), vcl::taCenter);
  // Fresh columns filled by the column copy: the editing fields have their creation values.
  for (int i = 0; i < 4; ++i) {
    TColumn& c = *other->Columns()->Items(i);
    EXPECT_EQ(c.EditMask(), "") << i;
    EXPECT_EQ(c.MaxLength(), 0) << i;
    EXPECT_EQ(c.Format(), cfString) << i;
    EXPECT_EQ(c.InternalCol(), i) << i;
  }
  EXPECT_EQ(form->Grid->Columns()->Items(2)->EditMask(), "999;0;_") << "the source is unchanged";
}

// The demonstration window's description holds exactly what differs from the defaults; written
// back, its columns come out as they were read, and read again they answer the same settings.
TEST_F(ColumnModel, DescriptionsAreWrittenAndReadBackWithDefaultsOmitted) {
  auto form = std::make_unique<TGridDemo>(nullptr);
  form->LoadDescription();
  const std::string original = vcl::FindFormResource("TGridDemo");
  const std::string written = vcl::WriteFormText(*form);
  auto columnsOf = [](const std::string& text, const char* grid) {
    const std::size_t at = text.find(std::string("object ") + grid + ":");
    const std::size_t from = text.find("Columns = <", at);
    return text.substr(from, text.find(">\n", from) - from);
  };
  EXPECT_EQ(columnsOf(written, "Grid"), columnsOf(original, "Grid")) << written;
  EXPECT_EQ(columnsOf(written, "Entry"), columnsOf(original, "Entry")) << "untouched columns are empty items";

  // Settings of every kind, written and read back.
  TColumn& name = *form->Grid->Columns()->Items(3);
  name.SetButtonStyle(cbsEllipsis);
  name.SetFormat(cfDate);
  name.SetDisplayMask("dd/mm/yy");
  name.SetDropDownRows(12);
  name.SetLimitToList(true);
  name.PickList()->Add(rtl::T("กรุงเทพ"));
  name.PickList()->Add("Chiang Mai");
  name.Font()->SetHeight(-16);
  name.Title()->Font()->SetStyle(1u << vcl::fsBold);
  name.SetReadOnly(true);
  auto again = std::make_unique<TGridDemo>(nullptr);
  again->LoadDescriptionText(vcl::WriteFormText(*form));
  TColumn& read = *again->Grid->Columns()->Items(3);
  EXPECT_EQ(read.ButtonStyle(), cbsEllipsis);
  EXPECT_EQ(read.Format(), cfDate);
  EXPECT_EQ(read.DisplayMask(), "dd/mm/yy");
  EXPECT_EQ(read.DropDownRows(), 12u);
  EXPECT_TRUE(read.LimitToList());
  EXPECT_EQ(read.PickList()->Text(), rtl::T("กรุงเทพ\r\nChiang Mai\r\n"));
  EXPECT_EQ(read.Font()->Height(), -16);
  EXPECT_TRUE(read.Title()->Font()->Bold());
  EXPECT_TRUE(read.ReadOnly());
  EXPECT_EQ(read.PopupMenu(), again->NameMenu);
  EXPECT_EQ(read.Title()->Caption(), rtl::T("ชื่อ"));
  EXPECT_EQ(read.Overrides(), name.Overrides()) << "what was stored is explicit again";
  EXPECT_EQ(vcl::WriteFormText(*again), vcl::WriteFormText(*form));

  // An explicit empty caption is not written; the column is an empty item again.
  TColumn& first = *form->Grid->Columns()->Items(0);
  first.Title()->SetCaption("");
  EXPECT_TRUE(first.Overrides() & ColumnOverride(coTitleCaption));
  EXPECT_EQ(Stored(first), "");
}

TEST_F(ColumnModel, ADerivedGridMakesItsOwnColumnsAndTitles) {
  auto* grid = new TTaggedGrid(&owner);
  grid->SetColCount(3);
  grid->Columns()->Add();
  ASSERT_EQ(grid->Columns()->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(dynamic_cast<TTaggedColumn*>(grid->Columns()->Items(i)), nullptr) << i;
    EXPECT_NE(dynamic_cast<TTaggedTitle*>(grid->Columns()->Items(i)->Title()), nullptr) << i;
  }
}

TEST_F(ColumnModel, CreatingAndDestroyingColumnsKeepsColCountInStep) {
  auto* grid = new TDataGrid(&owner);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid->Columns()->Items(i)->InternalCol(), i);
  TColumn* added = grid->Columns()->Add();
  EXPECT_EQ(added->InternalCol(), 5);
  EXPECT_EQ(grid->ColCount(), 6);
  added->SetIndex(0);
  EXPECT_EQ(added->InternalCol(), 5) << "moving a column keeps its creation index";
  delete added;
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->Columns()->Count(), 5);
  EXPECT_EQ(grid->UpdateLock(), 0);
  EXPECT_EQ(MessageOf<rtl::EListError>([&] { grid->Columns()->Items(5); }), "List index out of bounds (5)");

  // In design mode a new column keeps InternalCol 0.
  auto* designed = new TDataGrid(&owner);
  designed->SetDesigning(true);
  EXPECT_EQ(designed->Columns()->Add()->InternalCol(), 0);
  EXPECT_EQ(designed->ColCount(), 6);
  designed->SetDesigning(false);
}

// Kept as built on purpose: a column object destroyed from the middle takes one grid column
// away at the end, so the last column's texts go and the column objects behind it describe the
// grid column before theirs; the cell texts stay where they are.
TEST_F(ColumnModel, AColumnDestroyedFromTheMiddleShiftsSettingsOntoItsNeighbour) {
  auto form = std::make_unique<TGridDemo>(nullptr);
  form->LoadDescription();
  TDataGrid& grid = *form->Grid;
  for (int col = 0; col < 4; ++col) grid.SetCells(col, 1, "c" + std::to_string(col));
  delete grid.Columns()->Items(1);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.Cells(1, 1), "c1") << "the texts stay in their grid columns";
  EXPECT_EQ(grid.Cells(2, 1), "c2");
  EXPECT_EQ(grid.GetEditMask(1, 1), "999;0;_") << "the amount's settings now describe grid column 1";
  EXPECT_EQ(grid.Columns()->Items(2)->Title()->Caption(), rtl::T("ชื่อ"));
  grid.SetColCount(4);
  EXPECT_EQ(grid.Cells(3, 1), "") << "the last column's texts went with it";
}

}  // namespace
