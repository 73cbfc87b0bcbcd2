/*
 * Draws through a device context using the canvas's current font, brush and pen. Handle applies
 * all three to the context before returning it, and every drawing method gets its context from
 * Handle, so a change to any of them shows in the next call. Without a context, the drawing calls
 * do nothing; only TextExtent still measures.
 */
#include "platform/vcl/Canvas.h"

#include "platform/vcl/TypeInfo.h"

namespace vcl {

const ClassInfo& TCanvas::StaticClassInfo() {
  static const ClassInfo info("TCanvas", &TPersistent::StaticClassInfo());
  return info;
}

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::SetHandle(HDC dc, bool owned) {
  // An owned context is freed when it is replaced, unless the same one is set again.
  if (dc_ && ownsDc_ && dc_ != dc) delete dc_;
  dc_ = dc;
  ownsDc_ = owned;
}

HDC TCanvas::Handle() {
  if (!dc_) return nullptr;
  SelectFont(dc_, font_);
  SetTextColor(dc_, ColorToRGB(font_.Color()));
  SelectBrush(dc_, ColorToRGB(brush_.Color()), brush_.Style() == bsClear);
  SetBkColor(dc_, ColorToRGB(brush_.Color()));
  SetBkMode(dc_, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
  SelectPen(dc_, ColorToRGB(pen_.Color()), pen_.Width());
  return dc_;
}

void TCanvas::FillRect(const TRect& rect) {
  HDC dc = Handle();
  // A clear brush fills nothing.
  if (dc && brush_.Style() != bsClear) vcl::FillRect(dc, rect, ColorToRGB(brush_.Color()));
}

void TCanvas::FrameRect(const TRect& rect) {
  HDC dc = Handle();
  if (!dc) return;
  const COLORREF c = ColorToRGB(brush_.Color());
  // Draws four one-pixel strips in the brush colour, not the pen. For the rectangle (0,0,10,5)
  // these are the rows at y 0 and 4 and the columns at x 0 and 9.
  vcl::FillRect(dc, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, c);
  vcl::FillRect(dc, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, c);
  vcl::FillRect(dc, {rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, c);
  vcl::FillRect(dc, {rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, c);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (HDC dc = Handle()) vcl::Rectangle(dc, left, top, right, bottom);
}

void TCanvas::MoveTo(int x, int y) {
  if (HDC dc = Handle()) MoveToEx(dc, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  if (HDC dc = Handle()) vcl::LineTo(dc, x, y);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  if (HDC dc = Handle()) ExtTextOutA(dc, x, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
  HDC dc = Handle();
  if (!dc) return;
  UINT options = ETO_CLIPPED;
  // Text is clipped to the rectangle, and the rectangle's background is filled unless the brush is
  // clear.
  if (brush_.Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(dc, x, y, options, &rect, text.data(), static_cast<int>(text.size()), nullptr);
}

TSize TCanvas::TextExtent(const AnsiString& text) {
  TSize size;
  HDC dc = Handle();
  if (!dc) {
    // Falls back to the screen context with this canvas's font, so text can be measured before any
    // context is set.
    dc = ScreenDC();
    SelectFont(dc, font_);
  }
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

int TCanvas::TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const AnsiString& text) { return TextExtent(text).cy; }

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  HDC dc = Handle();
  HDC src = source.Handle();
  // StretchBlt scales when the two rectangles differ in size, and it uses the canvas's CopyMode.
  if (dc && src)
    StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), src, sourceRect.Left, sourceRect.Top,
               sourceRect.Width(), sourceRect.Height(), CopyMode);
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  // Source and target both have the bitmap's full size, so nothing is scaled.
  CopyRect(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  CopyRect(rect, bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  if (HDC dc = Handle()) vcl::DrawFocusRect(dc, rect);
}

}  // namespace vcl
