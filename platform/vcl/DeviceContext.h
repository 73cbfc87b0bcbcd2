#pragma once
// Device contexts over QPainter, and the drawing calls the controls make on them.
#include <memory>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

class QPainter;
class QPaintDevice;
class QRegion;
class QFont;

namespace vcl {

// Options of ExtTextOutA.
constexpr UINT ETO_OPAQUE = 2;
constexpr UINT ETO_CLIPPED = 4;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Raster operations of PatBlt and BitBlt.
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;
constexpr std::uint32_t SRCAND = 0x008800C6;
constexpr std::uint32_t SRCINVERT = 0x00660046;
constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
constexpr std::uint32_t PATCOPY = 0x00F00021;
constexpr std::uint32_t DSTINVERT = 0x00550009;
constexpr std::uint32_t BLACKNESS = 0x00000042;
constexpr std::uint32_t WHITENESS = 0x00FF0062;
// DrawFrameControl.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;
// Region kinds answered by the clipping calls.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// One drawing surface: a window being painted, a bitmap, or a measuring context.
class DeviceContext {
 public:
  // Paints on Device (a widget inside its paint event, or an image); Clip limits the painting.
  DeviceContext(QPaintDevice* device, const QRegion* clip);
  virtual ~DeviceContext();
  // Lets the native control paint itself under the clip of this moment (the default paint of a control).
  virtual void PaintNative() {}
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  QPainter& Painter();
  QPaintDevice* Device() const { return device_; }
  // The current clip in device coordinates (the whole device when none was set).
  QRegion ClipRegion() const;
  void SetClipRegion(const QRegion& region);

  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  COLORREF brushColor = 0xFFFFFF;
  bool brushNull = false;
  COLORREF penColor = 0x000000;
  int penWidth = 1;
  TPoint penPos;
  std::unique_ptr<QFont> font;

 protected:
  void SetDevice(QPaintDevice* device);

 private:
  QPaintDevice* device_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QRegion> clip_;
};

// A context for measuring text outside any painting (GetDC of the screen).
HDC ScreenDC();

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
// Selects a font into the context (the font's colour is not part of it).
void SelectFont(HDC dc, const TFont& font);
void SelectBrush(HDC dc, COLORREF color, bool nullBrush);
void SelectPen(HDC dc, COLORREF color, int width);

// Text in 874, at (X, Y) as the top-left of its first character cell.
bool ExtTextOutA(HDC dc, int x, int y, UINT options, const TRect* rect, const char* text, int count,
                 const int* dx);
bool TextOutA(HDC dc, int x, int y, const char* text, int count);
bool GetTextExtentPoint32A(HDC dc, const char* text, int count, TSize* size);
// Ascent plus descent of the selected font.
int GetTextHeight(HDC dc);
int FillRect(HDC dc, const TRect& rect, COLORREF color);
bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop);
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, std::uint32_t rop);
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                std::uint32_t rop);
bool DrawFrameControl(HDC dc, TRect* rect, UINT type, UINT state);
// Raised (Outer true: outer edge light) or sunken 3D edge of one pixel.
void Frame3D(HDC dc, TRect& rect, COLORREF topLeft, COLORREF bottomRight, int width);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
COLORREF GetNearestColor(HDC dc, COLORREF color);
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool MoveToEx(HDC dc, int x, int y, TPoint* old);
bool LineTo(HDC dc, int x, int y);
bool Polygon(HDC dc, const TPoint* points, int count);
bool DrawFocusRect(HDC dc, const TRect& rect);

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Text in a rectangle in the text colour, background mode respected; DT_CALCRECT only measures
// (the rectangle's right and bottom are set to the text's extent). Answers the text's height.
int DrawTextA(HDC dc, const char* text, int count, TRect* rect, UINT format);

}  // namespace vcl
