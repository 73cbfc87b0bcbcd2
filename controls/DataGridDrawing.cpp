// How a data grid paints itself: each cell in its column's look, the titles in the fixed rows,
// and the background picture tiled over the client area behind the non-fixed cells.
#include <algorithm>

#include "controls/DataGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/vcl/WinApi.h"

using vcl::TRect;

void WriteCellText(vcl::TCanvas& canvas, const TRect& rect, int dx, int dy, const rtl::AnsiString& text,
                   vcl::TAlignment alignment, bool transparent) {
  vcl::HDC dc = canvas.Handle();
  if (!dc) return;
  // Every colour is a solid colour of a true-colour device, so one way serves them all.
  int x = rect.Left + dx;
  switch (alignment) {
    case vcl::taLeftJustify: break;
    case vcl::taRightJustify: x = rect.Right - canvas.TextWidth(text) - 3; break;
    case vcl::taCenter: x = rect.Left + (rect.Right - rect.Left) / 2 - canvas.TextWidth(text) / 2; break;
  }
  dc = canvas.Handle();
  const vcl::UINT options = vcl::ETO_CLIPPED | (transparent ? 0 : vcl::ETO_OPAQUE);
  vcl::ExtTextOutA(dc, x, rect.Top + dy, options, &rect, text.data(), static_cast<int>(text.size()), nullptr);
}

namespace {
// The cell's text through the column's display mask; a text the mask cannot take stays.
rtl::AnsiString Masked(TColumn& column, const rtl::AnsiString& text) {
  if (column.DisplayMask().empty() || text.empty()) return text;
  try {
    switch (column.Format()) {
      case cfNumber: return rtl::FormatFloat(column.DisplayMask(), rtl::StrToFloat(text));
      case cfDate: return rtl::FormatDateTime(column.DisplayMask(), rtl::StrToDateTime(text));
      case cfString: break;
    }
  } catch (...) {
  }
  return text;
}
}  // namespace

void TDataGrid::DrawCell(int col, int row, const TRect& rect, vcl::TGridDrawState state) {
  vcl::TCanvas& canvas = Canvas();
  rtl::AnsiString text = Cells(col, row);
  vcl::TAlignment alignment = vcl::taLeftJustify;
  const bool background = !bgImage_->Empty();
  TColumn* column = ColumnObject(col);
  if (column) {
    alignment = column->Alignment();
    if ((state & vcl::gdFocused) || (vcl::HasOption(Options(), vcl::goRowSelect) && (state & vcl::gdSelected))) {
      // The column's face in the colours the base gave the cell.
      const vcl::TColor kept = canvas.Font().Color();
      canvas.Font().Assign(*column->Font());
      canvas.Font().SetColor(kept);
    } else {
      canvas.Font().Assign(*column->Font());
      canvas.Brush().SetColor(column->Color());
    }
    text = Masked(*column, text);
    if (row < FixedRows()) {
      TColumnTitle* title = column->Title();
      if (!title->Caption().empty()) text = title->Caption();
      alignment = title->Alignment();
      canvas.Font().Assign(*title->Font());
    }
  }
  if (col < FixedCols() || row < FixedRows()) canvas.Brush().SetColor(FixedColor());
  if (!DefaultDrawing()) {
    vcl::TStringGrid::DrawCell(col, row, rect, state);
    return;
  }
  if (background && col >= FixedCols() && row >= FixedRows()) {
    DrawBackground(rect, state);
    canvas.Brush().SetStyle(vcl::bsClear);
    if (state & (vcl::gdFocused | vcl::gdSelected)) canvas.Font().SetColor(vcl::clHighlightText);
  }
  WriteCellText(canvas, rect, 2, 2, text, alignment, background);
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

void TDataGrid::DrawBackground(const TRect& rect, vcl::TGridDrawState state) {
  const int w = bgImage_->Width(), h = bgImage_->Height();
  if (w < 1 || h < 1) return;
  vcl::TCanvas& canvas = Canvas();
  const std::uint32_t kept = canvas.CopyMode;
  if (state & vcl::gdSelected) canvas.CopyMode = vcl::NOTSRCCOPY;
  // The lattice's tiles run from 0 to the client size div the picture's, both inclusive; only
  // those the rectangle overlaps are visited.
  if (rect.Right > 0 && rect.Bottom > 0 && !rect.IsEmpty()) {
    const int firstI = std::max(0, rect.Left / w), lastI = std::min(ClientWidth() / w, (rect.Right - 1) / w);
    const int firstJ = std::max(0, rect.Top / h), lastJ = std::min(ClientHeight() / h, (rect.Bottom - 1) / h);
    for (int i = firstI; i <= lastI; ++i)
      for (int j = firstJ; j <= lastJ; ++j) {
        const TRect d = vcl::Rect(std::max(rect.Left, i * w), std::max(rect.Top, j * h), std::min(rect.Right, (i + 1) * w),
                                  std::min(rect.Bottom, (j + 1) * h));
        if (d.IsEmpty()) continue;
        const TRect s = vcl::Rect(d.Left - i * w, d.Top - j * h, d.Right - i * w, d.Bottom - j * h);
        canvas.CopyRect(d, bgImage_->Canvas(), s);
      }
  }
  canvas.CopyMode = kept;
}

void TDataGrid::Paint() {
  vcl::TStringGrid::Paint();
  if (bgImage_->Empty()) return;
  // The extent of the cells, one pixel of grid line after each.
  int width = 0, height = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (c < FixedCols() || c >= LeftCol()) width += ColWidths(c) + 1;
  for (int r = 0; r < RowCount(); ++r)
    if (r < FixedRows() || r >= TopRow()) height += RowHeights(r) + 1;
  if (ClientWidth() > width) DrawBackground(vcl::Rect(width + 1, 0, ClientWidth(), height), 0);
  if (height < ClientHeight()) DrawBackground(vcl::Rect(0, height, ClientWidth(), ClientHeight()), 0);
}

void TDataGrid::TopLeftChanged() {
  vcl::TStringGrid::TopLeftChanged();
  // The picture stays fixed to the client area while the cells move over it.
  if (!bgImage_->Empty()) vcl::InvalidateRgn(this, nullptr, false);
}
