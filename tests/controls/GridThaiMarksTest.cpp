// Thai above vowels and tone marks in the data grid's cells and titles, in its cell editor and in
// the editor's pick list, at the grid's row height and font: drawn whole and apart from the letters.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "controls/DataGrid.h"
#include "controls/DataGridInplaceEdit.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"
#include "tests/support/MarkInk.h"

namespace {

using vcl::ssAlt;

rtl::AnsiString To874(const QString& text) { return rtl::T(text.toStdString()); }

QImage Grab(QWidget* widget, const QRect& r = QRect()) {
  return (r.isNull() ? widget->grab() : widget->grab(r)).toImage().convertToFormat(QImage::Format_RGB32);
}
QRect ToQRect(const vcl::TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The columns of a picture in which a colour occurs (a selection's extent), all rows.
QImage ColumnsHolding(const QImage& picture, QColor colour) {
  int left = picture.width(), right = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == colour) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right < left ? picture : picture.copy(left, 0, right - left + 1, picture.height());
}

// A grid as the windows build one: row height 20, the window's font; column 2 has a pick list.
class GridThaiMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::SetScreenSize(1024, 768);
    form = std::make_unique<vcl::TForm>(nullptr);
    form->SetBounds(50, 50, 460, 320);
    grid = new TDataGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(8, 8, 440, 200);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(100);
    for (const char* word : markink::Words()) grid->Columns()->Items(2)->PickList()->Add(rtl::T(word));
    form->Show();
    grid->SetFocus();
  }
  void TearDown() override {
    vcl::SetScreenSize(0, 0);
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The editor on a cell holding TEXT, opened with F2 as a user opens it.
  TDataGridInplaceEdit* Edit(int col, int row, const QString& text) {
    grid->SetEditorMode(false);
    grid->SetFocus();
    grid->SetCells(col, row, To874(text));
    grid->FocusCell(col, row);
    vcl::PressKey(*form, vcl::VK_F2);
    auto* e = dynamic_cast<TDataGridInplaceEdit*>(grid->InplaceEditor());
    EXPECT_NE(e, nullptr);
    return e;
  }
  QFont GridFont() const { return vcl::ToQFont(*grid->Font()); }

  std::unique_ptr<vcl::TForm> form;
  TDataGrid* grid = nullptr;
};

TEST_F(GridThaiMarks, CellsAndTitlesShowThem) {
  ASSERT_EQ(grid->RowHeights(2), 20);
  {
    SCOPED_TRACE("cell");
    markink::ExpectMarksShown([&](const QString& t) {
      grid->SetCells(2, 2, To874(t));
      return Grab(grid->Widget(), ToQRect(grid->CellRect(2, 2)));
    }, GridFont(), Qt::black);
  }
  SCOPED_TRACE("title");
  markink::ExpectMarksShown([&](const QString& t) {
    grid->Columns()->Items(3)->Title()->SetCaption(To874(t));
    return Grab(grid->Widget(), ToQRect(grid->CellRect(3, 0)));
  }, GridFont(), Qt::black);
}

TEST_F(GridThaiMarks, TheCellEditorShowsThemSelectedAndWhileTyping) {
  {
    SCOPED_TRACE("selected on opening");
    const QPalette colours = Edit(1, 2, QString())->Widget()->palette();
    markink::ExpectMarksShown([&](const QString& t) {
      TDataGridInplaceEdit* e = Edit(1, 2, t);
      EXPECT_EQ(e->Height(), 20);
      return ColumnsHolding(Grab(e->Widget()), colours.color(QPalette::Highlight));
    }, GridFont(), colours.color(QPalette::HighlightedText));
  }
  SCOPED_TRACE("caret at the start");
  markink::ExpectMarksShown([&](const QString& t) {
    TDataGridInplaceEdit* e = Edit(1, 2, t);
    vcl::PressKey(*form, vcl::VK_HOME);
    return Grab(e->Widget());
  }, GridFont(), Qt::black);
}

TEST_F(GridThaiMarks, ThePickListShowsThemInEveryItemAndTheSelection) {
  TDataGridInplaceEdit* e = Edit(2, 1, QString());
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  ASSERT_TRUE(e->ListVisible());
  TPopupListbox* list = e->PickListBox();
  auto* view = dynamic_cast<QAbstractScrollArea*>(list->Widget());
  ASSERT_NE(view, nullptr);
  const int count = static_cast<int>(markink::Words().size());
  ASSERT_EQ(list->Count(), count);
  // Each word in a plain item and in the selected one.
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected item" : "item");
    const int item = 1;
    markink::ExpectMarksShown([&](const QString& t) {
      list->Items()->Put(item, To874(t));
      list->SetItemIndex(selected ? item : 0);
      return Grab(view->viewport(), ToQRect(list->ItemRect(item)));
    }, vcl::ToQFont(*list->Font()), vcl::ToQColor(selected ? vcl::clHighlightText : vcl::clWindowText));
  }
}

}  // namespace
