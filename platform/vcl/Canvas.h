#pragma once
// A canvas: font, brush and pen over a device context, with the drawing operations controls use.
#include "platform/vcl/DeviceContext.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TCanvas : public TPersistent {
  VCL_CLASS(TCanvas)
 public:
  TCanvas();
  ~TCanvas() override;
  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }
  // The raster operation of CopyRect and Draw (SRCCOPY at start).
  std::uint32_t CopyMode = SRCCOPY;
  // The device context with the canvas's font, brush and pen selected in; null when none is attached.
  HDC Handle();
  // An owned context is deleted when the canvas lets it go.
  void SetHandle(HDC dc, bool owned = false);
  bool HandleAllocated() const { return dc_ != nullptr; }

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const AnsiString& text);
  // Text clipped to Rect, the rectangle filled first unless the brush is clear.
  void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
  int TextWidth(const AnsiString& text);
  int TextHeight(const AnsiString& text);
  TSize TextExtent(const AnsiString& text);
  // Copies Source's rectangle onto this canvas with CopyMode.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  void Draw(int x, int y, TBitmap& bitmap);
  void StretchDraw(const TRect& rect, TBitmap& bitmap);
  void DrawFocusRect(const TRect& rect);

 private:
  HDC dc_ = nullptr;
  bool ownsDc_ = false;
  TFont font_;
  TBrush brush_;
  TPen pen_;
};

}  // namespace vcl
