// How a data grid paints, checked on the rendered pixels: text places by alignment, display
// masks (against a render of the same grid holding the formatted text), titles in every fixed
// row, the colours of the focused cell, and the background picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "controls/DataGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"

namespace {

// Qt's packed 0xAARRGGBB form of a TColor, comparable with QImage::pixel on the RGB32 shots.
QRgb Rgb(vcl::TColor c) { return vcl::ToQColor(c).rgb(); }

// The box of the pixels that differ from the background colour within a rectangle.
QRect Ink(const QImage& img, const vcl::TRect& r, QRgb background) {
  // Starts as a null rectangle, and each differing pixel is united into it, so it ends as their
  // bounding box, or stays null when every pixel matches the background.
  QRect box;
  // Bottom and Right are treated as exclusive bounds.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

// The same text drawn on its own at (0, 0) as the cell's text is drawn: its ink's offset.
QPoint InkOffset(const vcl::TFont& font, const rtl::AnsiString& text) {
  // A white canvas for one dark string, whose ink box is then measured against pure white.
  QImage img(200, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The painter lives in its own block so it has finished with the image before Ink reads it.
    QPainter p(&img);
    const QFont f = vcl::ToQFont(font);
    p.setFont(f);
    p.setPen(Qt::black);
    // The baseline sits at the ascent, so the string's box starts at (0, 0). The ink's top-left is
    // then the gap between where text is placed and where its first dark pixel lands, and the
    // alignment test adds this gap to its expected position.
    p.drawText(QPoint(0, QFontMetrics(f, &img).ascent()), vcl::ToQString(text));
  }
  return Ink(img, vcl::Rect(0, 0, 200, 60), qRgb(255, 255, 255)).topLeft();
}

// Each test gets a fresh 500 by 240 grid of four 110-wide columns and six rows, with no scroll
// bars so cell rectangles map straight onto the grab, and an edit below it that holds the focus.
class GridDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<vcl::TForm>(nullptr);
    form->SetBounds(0, 0, 520, 300);
    grid = new TDataGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 500, 240);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(110);
    grid->SetScrollBars(vcl::ssNone);
    other = new vcl::TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(0, 250, 100, 21);
    form->Show();
    // Focus goes to the edit so the grid paints in its unfocused state; a test that needs the
    // focused look calls grid->SetFocus itself.
    other->SetFocus();  // the grid unfocused
    // The current cell goes to the last column and row, away from the cells most tests inspect.
    grid->FocusCell(3, 5);
  }
  // grab renders the grid's widget offscreen, and converting to RGB32 makes each pixel comparable
  // with qRgb values.
  QImage Shot() { return grid->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The inside of a cell (without its edges, where grid lines and frames lie).
  static QImage Cell(const QImage& shot, const vcl::TRect& r) { return shot.copy(r.Left, r.Top, r.Width(), r.Height()); }

  // The grid and the edit are created with the form as owner and parent; only the form is held
  // here.
  std::unique_ptr<vcl::TForm> form;
  TDataGrid* grid = nullptr;
  vcl::TEdit* other = nullptr;
};

// The first inked pixel must sit where the alignment rule puts the text, plus InkOffset: left is 2
// pixels in, right is the text width plus 3 from the right edge, and centre is half the cell minus
// half the text. For a cell from 111 to 221 and a text 51 wide, the centre gives 111 + 55 - 25 =
// 141. The 111-wide case makes the width odd, so the integer halving must round down the same way.
TEST_F(GridDrawing, TextStandsWhereItsAlignmentPutsIt) {
  const rtl::AnsiString text = "Wide 123";
  struct Case {
    vcl::TAlignment alignment;
    int width;
  } cases[] = {{vcl::taLeftJustify, 110}, {vcl::taRightJustify, 110}, {vcl::taCenter, 110}, {vcl::taCenter, 111}};
  for (const auto& c : cases) {
    grid->SetColWidths(1, c.width);
    TColumn* column = grid->Columns()->Items(1);
    column->SetAlignment(c.alignment);
    grid->SetCells(1, 2, text);
    const QImage shot = Shot();
    const vcl::TRect r = grid->CellRect(1, 2);
    // A separate canvas with the column's font gives the text width the cell drawing should use.
    vcl::TCanvas measure;
    measure.Font().Assign(*column->Font());
    const int w = measure.TextWidth(text);
    int x = r.Left + 2;
    if (c.alignment == vcl::taRightJustify) x = r.Right - w - 3;
    if (c.alignment == vcl::taCenter) x = r.Left + (r.Right - r.Left) / 2 - w / 2;
    const QPoint offset = InkOffset(*column->Font(), text);
    const QRect ink = Ink(shot, r, Rgb(vcl::clWindow));
    EXPECT_EQ(ink.left(), x + offset.x()) << c.alignment << " " << c.width;
    // Every alignment puts the text 2 pixels below the cell's top.
    EXPECT_EQ(ink.top(), r.Top + 2 + offset.y()) << c.alignment;
  }
}

// Each mask is checked by rendering the cell twice: once with the raw value and the mask, and once
// with the expected string and no mask. Equal pixels mean the mask produced exactly that string,
// while unparsable values, the empty cell and a cfString column must come out unchanged.
TEST_F(GridDrawing, DisplayMasksFormatNumbersAndDatesAndLeaveTheRest) {
  // DateToStr writes the date in the platform's short date setting rather than a fixed layout.
  const rtl::AnsiString date = rtl::DateToStr(rtl::EncodeDate(2002, 12, 31)) + " 18:30";
  struct Case {
    const char* name;
    TColumnFormat format;
    const char* mask;
    rtl::AnsiString cell;
    rtl::AnsiString shown;
  } cases[] = {
      {"number", cfNumber, "#,##0.00", "12.5", "12.50"},
      {"big number", cfNumber, "#,##0.00", "1234567.125", "1,234,567.12"},
      {"not a number", cfNumber, "#,##0.00", "abc", "abc"},
      {"empty", cfNumber, "#,##0.00", "", ""},
      {"date", cfDate, "yyyy-mm-dd hh:nn", date, "2002-12-31 18:30"},
      {"not a date", cfDate, "yyyy-mm-dd", "soon", "soon"},
      {"text ignores its mask", cfString, "#,##0.00", "12.5", "12.5"},
  };
  TColumn* column = grid->Columns()->Items(2);
  // Right alignment keeps both renders anchored at the same edge.
  column->SetAlignment(vcl::taRightJustify);
  for (const auto& c : cases) {
    column->SetFormat(c.format);
    column->SetDisplayMask(c.mask);
    grid->SetCells(2, 1, c.cell);
    const QImage masked = Cell(Shot(), grid->CellRect(2, 1));
    // Without a mask, the second render draws the cell's text as it stands.
    column->SetDisplayMask("");
    grid->SetCells(2, 1, c.shown);
    const QImage plain = Cell(Shot(), grid->CellRect(2, 1));
    // QImage equality compares size, format and every pixel.
    EXPECT_EQ(masked, plain) << c.name;
  }
}

// With two fixed rows, both rows of column 1 must show the centred bold caption instead of their
// own texts "own 0" and "own 1".
TEST_F(GridDrawing, EveryFixedRowShowsTheTitleInItsFontAndAlignment) {
  grid->SetFixedRows(2);
  TColumn* column = grid->Columns()->Items(1);
  column->Title()->SetCaption("Head");
  column->Title()->SetAlignment(vcl::taCenter);
  vcl::TFont bold;
  bold.Assign(*grid->Font());
  // The style is a bit set, so bold is the bit at position fsBold.
  bold.SetStyle(1u << vcl::fsBold);
  column->Title()->SetFont(&bold);
  grid->SetCells(1, 0, "own 0");
  grid->SetCells(1, 1, "own 1");
  QImage shot = Shot();
  const QImage row0 = Cell(shot, grid->CellRect(1, 0)), row1 = Cell(shot, grid->CellRect(1, 1));
  EXPECT_EQ(row0, row1) << "both rows show the caption";
  // The caption as the cell's own text in a column without title: the same pixels.
  column->Title()->SetCaption("");
  // Matching the earlier caption pixels means a fixed cell's own text is still drawn in the
  // title's font and alignment.
  grid->SetCells(1, 0, "Head");
  shot = Shot();
  EXPECT_EQ(Cell(shot, grid->CellRect(1, 0)), row0);
  EXPECT_NE(Cell(shot, grid->CellRect(1, 1)), row1) << "an empty caption shows the cell's own text";
}

TEST_F(GridDrawing, TheFocusedCellKeepsTheBaseColoursAndAnUnfocusedOneTakesTheColumns) {
  TColumn* column = grid->Columns()->Items(1);
  column->SetColor(vcl::clYellow);
  vcl::TFont red;
  red.Assign(*grid->Font());
  red.SetColor(vcl::clRed);
  column->SetFont(&red);
  grid->SetCells(1, 1, "MMMM");
  grid->SetCells(1, 2, "MMMM");
  grid->FocusCell(1, 1);
  // Samples 5 pixels in from the bottom-right corner, clear of the cell's edges where frames lie.
  auto inside = [](const vcl::TRect& r) { return QPoint(r.Right - 5, r.Bottom - 5); };
  // A pixel counts as red when red is above 200 and green below 80. clRed ink (255, 0, 0) passes,
  // while the yellow background (255, 255, 0) fails on green, so only the column font's ink is
  // found.
  auto hasRed = [&](const QImage& shot, const vcl::TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 80) return true;
    return false;
  };
  // Unfocused grid: the current cell and the others in the column's colours.
  QImage shot = Shot();
  for (int row : {1, 2}) {
    const vcl::TRect r = grid->CellRect(1, row);
    EXPECT_EQ(shot.pixel(inside(r)), Rgb(vcl::clYellow)) << row;
    EXPECT_TRUE(hasRed(shot, r)) << row;
  }
  // Once the grid has focus, the current cell (1, 1) changes look while (1, 2) keeps the column's
  // yellow.
  grid->SetFocus();
  shot = Shot();
  const vcl::TRect focused = grid->CellRect(1, 1), plain = grid->CellRect(1, 2);
  EXPECT_EQ(shot.pixel(inside(focused)), Rgb(vcl::clWindow)) << "the base's colour";
  EXPECT_FALSE(hasRed(shot, focused)) << "the base's font colour";
  EXPECT_EQ(shot.pixel(inside(plain)), Rgb(vcl::clYellow));
  // A fixed column's cell: the column's font, FixedColor.
  grid->SetFixedColor(vcl::clSilver);
  grid->Columns()->Items(0)->SetFont(&red);
  grid->SetCells(0, 2, "MMMM");
  shot = Shot();
  const vcl::TRect fixedCell = grid->CellRect(0, 2);
  EXPECT_EQ(shot.pixel(inside(fixedCell)), Rgb(vcl::clSilver));
  EXPECT_TRUE(hasRed(shot, fixedCell));
}

// The picture is 37 by 23 with red x*6, green y*10 and blue 90, so every position in a tile has
// its own colour. Its sizes do not divide the cell sizes, which exposes any shift of the tiling.
// The grid shrinks to three columns and four rows.
class GridBackground : public GridDrawing {
 protected:
  void SetUp() override {
    GridDrawing::SetUp();
    picture.SetSize(37, 23);
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) picture.Image().setPixel(x, y, qRgb(x * 6, y * 10, 90));
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetBGImage(&picture);
  }
  // The expected colour at a client point, with the picture repeated from the client origin: (40,
  // 25) maps to picture (3, 2), that is qRgb(18, 20, 90).
  QRgb Tile(int x, int y) { return picture.Image().pixel(x % 37, y % 23) & 0xFFFFFF; }
  vcl::TBitmap picture;
};

TEST_F(GridBackground, ThePictureIsTiledBehindTheCellsInvertedWhenSelectedAndFixedCellsArePlain) {
  grid->SetFixedColor(vcl::clSilver);
  // The grid has no focus, so (2, 2) is drawn as selected rather than focused.
  grid->FocusCell(2, 2);  // selected: the grid has no focus
  const QImage shot = Shot();
  int tested = 0;
  for (int row = 0; row < grid->RowCount(); ++row)
    for (int col = 0; col < grid->ColCount(); ++col) {
      const vcl::TRect r = grid->CellRect(col, row);
      const bool fixed = col < grid->FixedCols() || row < grid->FixedRows();
      // Samples stay 2 pixels inside each cell and step 3 down and 7 across, skipping the grid
      // lines.
      for (int y = r.Top + 2; y < r.Bottom - 2; y += 3)
        for (int x = r.Left + 2; x < r.Right - 2; x += 7) {
          const QRgb got = shot.pixel(x, y) & 0xFFFFFF;
          const QRgb want = fixed ? Rgb(vcl::clSilver) & 0xFFFFFF
                            : (col == 2 && row == 2) ? ~Tile(x, y) & 0xFFFFFF
                                                     : Tile(x, y);
          ASSERT_EQ(got, want) << col << "," << row << " at " << x << "," << y;
          ++tested;
        }
    }
  // Guards against the loops sampling nothing and passing with no checks made.
  EXPECT_GT(tested, 100);
  // Right of the last column and below the last row: the picture, over the whole client area.
  const vcl::TRect last = grid->CellRect(2, 3);
  // Points right of the last column and below the last row, out to the far client corner.
  for (QPoint p : {QPoint(last.Right + 5, 10), QPoint(grid->ClientWidth() - 1, last.Bottom - 1),
                   QPoint(10, last.Bottom + 3), QPoint(grid->ClientWidth() - 1, grid->ClientHeight() - 1)})
    EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, Tile(p.x(), p.y())) << p.x() << "," << p.y();
}

// With 30 rows of 30 pixels the grid scrolls. After TopRow 5, the cell of row 7 must show the
// picture at its own client position, so the picture does not move with the cells.
TEST_F(GridBackground, ScrollingMovesTheCellsOverAPictureThatStays) {
  grid->SetRowCount(30);
  grid->SetDefaultRowHeight(30);
  grid->SetTopRow(5);
  const QImage shot = Shot();
  const vcl::TRect r = grid->CellRect(1, 7);
  const QPoint p(r.Left + 9, r.Top + 9);
  EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, Tile(p.x(), p.y()));
}

// A 0 by 0 bitmap must leave both a cell and the empty corner in clWindow, as with no picture set.
TEST_F(GridBackground, APictureWithoutPixelsCountsAsNone) {
  vcl::TBitmap empty;
  empty.SetSize(0, 0);
  grid->SetBGImage(&empty);
  const QImage shot = Shot();
  const vcl::TRect r = grid->CellRect(1, 1);
  EXPECT_EQ(shot.pixel(r.Left + 9, r.Top + 9), Rgb(vcl::clWindow));
  EXPECT_EQ(shot.pixel(grid->ClientWidth() - 1, grid->ClientHeight() - 1), Rgb(vcl::clWindow));
}

}  // namespace
