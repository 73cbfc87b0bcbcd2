/*
 * Implements Windows-style drawing calls on Qt. A DeviceContext holds the selected text,
 * background, brush and pen colours, the font, the pen position and an optional clip region, and
 * it opens a QPainter on its paint device only when something is first drawn. The free functions
 * take an HDC that points to such a context, read its selected state and draw through Painter().
 * Most of them wrap the call in save/restore, so a clip, pen or composition mode set for one call
 * does not reach the next. Block transfers can only read from contexts whose device is a QImage.
 */
#include "platform/vcl/DeviceContext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include "platform/vcl/QtText.h"

namespace vcl {

namespace {
// COLORREF keeps red in the low byte, then green, then blue, so 0x0000FF becomes QColor(255, 0,
// 0); the top byte is ignored.
QColor Rgb(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
// A fresh context starts with the font of a default-constructed TFont.
QFont DefaultFont() {
  TFont f;
  return ToQFont(f);
}
}  // namespace

// The clip region is copied, and a null clip means drawing covers the whole device; no painter is
// opened yet.
DeviceContext::DeviceContext(QPaintDevice* device, const QRegion* clip)
    : font(std::make_unique<QFont>(DefaultFont())), device_(device) {
  if (clip) clip_ = std::make_unique<QRegion>(*clip);
}

DeviceContext::~DeviceContext() {
  // An open painter is ended so that painting on the device is finished when the context goes
  // away.
  if (painter_ && painter_->isActive()) painter_->end();
}

// The painter is created on the first call and begun again whenever it is inactive (for example
// after SetDevice), and the stored clip is applied each time it begins; with no device the painter
// is returned inactive.
QPainter& DeviceContext::Painter() {
  if (!painter_) painter_ = std::make_unique<QPainter>();
  if (!painter_->isActive() && device_) {
    painter_->begin(device_);
    if (clip_) painter_->setClipRegion(*clip_);
  }
  return *painter_;
}

// Ends painting on the old device; the next Painter() call begins on the new one.
void DeviceContext::SetDevice(QPaintDevice* device) {
  if (painter_ && painter_->isActive()) painter_->end();
  device_ = device;
}

// Without a stored clip the whole device is the clip, e.g. a 1x1 region for ScreenDC; without a
// device it is empty.
QRegion DeviceContext::ClipRegion() const {
  if (clip_) return *clip_;
  if (!device_) return QRegion();
  return QRegion(0, 0, device_->width(), device_->height());
}

// The region is stored so that it still applies when the painter is begun later.
void DeviceContext::SetClipRegion(const QRegion& region) {
  clip_ = std::make_unique<QRegion>(region);
  if (painter_ && painter_->isActive()) painter_->setClipRegion(region);
}

// One shared context on a 1x1 image, used where text must be measured without a window; both
// statics are built once, on the first call.
HDC ScreenDC() {
  static QImage image(1, 1, QImage::Format_RGB32);
  static DeviceContext dc(&image, nullptr);
  return &dc;
}

// Like the other setters, returns the previous value so the caller can put it back, and drops the
// top byte.
COLORREF SetTextColor(HDC dc, COLORREF color) {
  const COLORREF old = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  const COLORREF old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC dc, int mode) {
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

// The font is converted when selected, so later changes to the TFont do not reach the context.
void SelectFont(HDC dc, const TFont& font) { *dc->font = ToQFont(font); }

void SelectBrush(HDC dc, COLORREF color, bool nullBrush) {
  dc->brushColor = color & 0xFFFFFF;
  dc->brushNull = nullBrush;
}

void SelectPen(HDC dc, COLORREF color, int width) {
  dc->penColor = color & 0xFFFFFF;
  dc->penWidth = width;
}

// Per-character spacing (dx) is ignored. y is the top of the text cell: the baseline is drawn at y
// plus the font's ascent.
bool ExtTextOutA(HDC dc, int x, int y, UINT options, const TRect* rect, const char* text, int count,
                 const int* dx) {
  (void)dx;
  if (!dc) return false;
  QPainter& p = dc->Painter();
  p.save();
  if (rect && (options & ETO_OPAQUE)) p.fillRect(ToQRect(*rect), Rgb(dc->bkColor));
  if (rect && (options & ETO_CLIPPED)) p.setClipRect(ToQRect(*rect), Qt::IntersectClip);
  // A null text or a count of 0 or less gives an empty string: the opaque rectangle is still
  // filled, no text is drawn, and the call succeeds.
  const QString s = text && count > 0 ? ToQString(std::string_view(text, static_cast<std::size_t>(count))) : QString();
  p.setFont(*dc->font);
  const QFontMetrics fm(*dc->font, p.device());
  if (dc->bkMode == OPAQUE && !s.isEmpty())
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), Rgb(dc->bkColor));
  p.setPen(Rgb(dc->textColor));
  if (!s.isEmpty()) p.drawText(QPoint(x, y + fm.ascent()), s);
  p.restore();
  return true;
}

bool TextOutA(HDC dc, int x, int y, const char* text, int count) {
  return ExtTextOutA(dc, x, y, 0, nullptr, text, count, nullptr);
}

// Width is the advance of the text; height is one line, even for an empty string.
bool GetTextExtentPoint32A(HDC dc, const char* text, int count, TSize* size) {
  if (!dc || !size) return false;
  const QFontMetrics fm(*dc->font, dc->Device());
  const QString s = count > 0 ? ToQString(std::string_view(text, static_cast<std::size_t>(count))) : QString();
  size->cx = fm.horizontalAdvance(s);
  size->cy = fm.height();
  return true;
}

int GetTextHeight(HDC dc) { return QFontMetrics(*dc->font, dc->Device()).height(); }

// Returns 1 after filling and 0 when there is no context.
int FillRect(HDC dc, const TRect& rect, COLORREF color) {
  if (!dc) return 0;
  dc->Painter().fillRect(ToQRect(rect), Rgb(color));
  return 1;
}

// Only four raster operations are handled; any other draws nothing and returns false. PATCOPY with
// a null brush draws nothing but still succeeds.
bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop) {
  if (!dc) return false;
  QPainter& p = dc->Painter();
  const QRect r(x, y, width, height);
  switch (rop) {
    case BLACKNESS: p.fillRect(r, Qt::black); return true;
    case WHITENESS: p.fillRect(r, Qt::white); return true;
    case PATCOPY:
      if (!dc->brushNull) p.fillRect(r, Rgb(dc->brushColor));
      return true;
    case DSTINVERT: {
      p.save();
      // NotDestination ignores the fill colour, so every pixel in the rectangle is inverted.
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(r, Qt::black);
      p.restore();
      return true;
    }
    default: return false;
  }
}

namespace {
// Sets ok to false for any unlisted operation, and the caller then draws nothing.
QPainter::CompositionMode ModeOf(std::uint32_t rop, bool& ok) {
  ok = true;
  switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_Source;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    default: ok = false; return QPainter::CompositionMode_Source;
  }
}

// The pixels of a context's device, for a copy out of it.
QImage SourceImage(HDC source) {
  // Only an image device can be read; any other device gives a null image, and the copy fails.
  QPaintDevice* d = source->Device();
  if (auto* img = dynamic_cast<QImage*>(d)) return *img;
  return QImage();
}
}  // namespace

// The source rectangle is scaled onto the destination rectangle, e.g. 16x16 source pixels into
// 32x32 are doubled.
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                std::uint32_t rop) {
  if (!dest || !source) return false;
  bool ok = false;
  const auto mode = ModeOf(rop, ok);
  if (!ok) return false;
  const QImage src = SourceImage(source);
  if (src.isNull()) return false;
  QPainter& p = dest->Painter();
  p.save();
  p.setCompositionMode(mode);
  p.drawImage(QRect(x, y, width, height), src, QRect(sx, sy, sw, sh));
  p.restore();
  return true;
}

// Passes the same size for source and destination, so nothing is scaled.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, std::uint32_t rop) {
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

// Each pass draws one ring of lines and shrinks rect by one pixel on every side, so rect ends as
// the inner area: width 2 on (0,0,10,10) leaves (2,2,8,8). Right and Bottom are exclusive, hence
// the lines at Right-1 and Bottom-1.
void Frame3D(HDC dc, TRect& rect, COLORREF topLeft, COLORREF bottomRight, int width) {
  QPainter& p = dc->Painter();
  for (int i = 0; i < width; ++i) {
    const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
    p.setPen(Rgb(topLeft));
    p.drawLine(l, b, l, t);
    p.drawLine(l, t, r, t);
    p.setPen(Rgb(bottomRight));
    p.drawLine(r, t, r, b);
    p.drawLine(r, b, l, b);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
}

// Frames a copy of the rectangle, so *rect is left unchanged and the arrow is centred on the full
// button. Flat and pushed buttons get one shadow ring; raised buttons get an outer
// light/dark-shadow ring and an inner highlight/shadow ring.
bool DrawFrameControl(HDC dc, TRect* rect, UINT type, UINT state) {
  if (!dc || !rect) return false;
  QPainter& p = dc->Painter();
  TRect r = *rect;
  const bool pushed = state & DFCS_PUSHED;
  const bool flat = state & DFCS_FLAT;
  p.fillRect(ToQRect(r), Rgb(GetSysColor(COLOR_BTNFACE)));
  if (flat) {
    Frame3D(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), 1);
  } else if (pushed) {
    Frame3D(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), 1);
  } else {
    Frame3D(dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), 1);
    Frame3D(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
  }
  if (type == DFC_SCROLL && ((state & 0xFF) == DFCS_SCROLLCOMBOBOX || (state & 0xFF) == DFCS_SCROLLDOWN ||
                             (state & 0xFF) == DFCS_SCROLLUP)) {
    // The arrow: a filled triangle centred in the button, moved by one pixel when pushed.
    const int w = rect->Width(), h = rect->Height();
    // The arrow's half-width is a quarter of the shorter side, at least 2: a 16x20 button gives 4,
    // so the triangle is 8 pixels wide.
    const int size = std::max(2, std::min(w, h) / 4);
    int cx = rect->Left + w / 2 + (pushed ? 1 : 0);
    int cy = rect->Top + h / 2 + (pushed ? 1 : 0);
    const bool up = (state & 0xFF) == DFCS_SCROLLUP;
    QPolygon tri;
    if (up)
      tri << QPoint(cx - size, cy + size / 2) << QPoint(cx + size, cy + size / 2) << QPoint(cx, cy - size / 2 - 1);
    else
      tri << QPoint(cx - size, cy - size / 2) << QPoint(cx + size, cy - size / 2) << QPoint(cx, cy + size / 2 + 1);
    p.save();
    p.setPen(Qt::NoPen);
    // An inactive arrow is drawn in the grey-text colour.
    p.setBrush(state & DFCS_INACTIVE ? Rgb(GetSysColor(COLOR_GRAYTEXT)) : QColor(Qt::black));
    p.drawPolygon(tri);
    p.restore();
  }
  return true;
}

// Removes the rectangle from the current clip (the whole device when none is set) and reports the
// result as empty, one rectangle or several.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return 0;
  const QRegion next = dc->ClipRegion().subtracted(QRegion(left, top, right - left, bottom - top));
  dc->SetClipRegion(next);
  return next.isEmpty() ? NULLREGION : next.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Keeps only the part of the current clip inside the rectangle, with the same result codes.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return 0;
  const QRegion next = dc->ClipRegion().intersected(QRegion(left, top, right - left, bottom - top));
  dc->SetClipRegion(next);
  return next.isEmpty() ? NULLREGION : next.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  (void)dc;
  return color & 0xFFFFFF;  // a true-colour device shows every colour as it is
}

// Right and bottom are exclusive: (0,0,10,10) outlines pixels 0 to 9. It uses the selected pen and
// fills with the brush unless a null brush is selected.
bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
  QPainter& p = dc->Painter();
  p.save();
  p.setPen(QPen(Rgb(dc->penColor), dc->penWidth));
  p.setBrush(dc->brushNull ? QBrush(Qt::NoBrush) : QBrush(Rgb(dc->brushColor)));
  p.drawRect(left, top, right - left - 1, bottom - top - 1);
  p.restore();
  return true;
}

// Only moves the current position and draws nothing.
bool MoveToEx(HDC dc, int x, int y, TPoint* old) {
  if (old) *old = dc->penPos;
  dc->penPos = {x, y};
  return true;
}

// Draws from the current position and then moves there, so successive calls draw a connected line.
bool LineTo(HDC dc, int x, int y) {
  QPainter& p = dc->Painter();
  p.save();
  p.setPen(QPen(Rgb(dc->penColor), dc->penWidth));
  p.drawLine(dc->penPos.X, dc->penPos.Y, x, y);
  p.restore();
  dc->penPos = {x, y};
  return true;
}

// Outlines with the selected pen and fills with the brush unless a null brush is selected; the
// last point is joined back to the first.
bool Polygon(HDC dc, const TPoint* points, int count) {
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].X, points[i].Y);
  QPainter& p = dc->Painter();
  p.save();
  p.setPen(QPen(Rgb(dc->penColor), dc->penWidth));
  p.setBrush(dc->brushNull ? QBrush(Qt::NoBrush) : QBrush(Rgb(dc->brushColor)));
  p.drawPolygon(poly);
  p.restore();
  return true;
}

// Vertical alignment is honoured only with DT_SINGLELINE, and multi-line text is always
// top-aligned. DT_CALCRECT draws nothing: it measures in an unbounded width (the rectangle's own
// width when words break), sets Right and Bottom, and returns the height. Empty text still counts
// as one line.
int DrawTextA(HDC dc, const char* text, int count, TRect* rect, UINT format) {
  if (!dc || !rect) return 0;
  const QString s = count > 0 ? ToQString(std::string_view(text, static_cast<std::size_t>(count))) : QString();
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
  }
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  const QFontMetrics fm(*dc->font, dc->Device());
  if (format & DT_CALCRECT) {
    const QRect r = fm.boundingRect(QRect(rect->Left, rect->Top, (format & DT_WORDBREAK) ? rect->Width() : 100000, 100000),
                                    flags, s);
    rect->Right = rect->Left + r.width();
    rect->Bottom = rect->Top + (s.isEmpty() ? fm.height() : r.height());
    return rect->Height();
  }
  QPainter& p = dc->Painter();
  p.save();
  if (!(format & DT_NOCLIP)) p.setClipRect(ToQRect(*rect), Qt::IntersectClip);
  p.setFont(*dc->font);
  p.setPen(Rgb(dc->textColor));
  QRect bounding;
  // The return value is the height of the text actually laid out, taken from the bounding
  // rectangle.
  p.drawText(ToQRect(*rect), flags, s, &bounding);
  p.restore();
  return bounding.height();
}

// A black dotted outline that stays one pixel inside the right and bottom edges.
bool DrawFocusRect(HDC dc, const TRect& rect) {
  QPainter& p = dc->Painter();
  p.save();
  QPen pen(Qt::black);
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
  p.restore();
  return true;
}

}  // namespace vcl
