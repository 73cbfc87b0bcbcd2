/*
 * Plain value types for points, sizes and rectangles, and the handle aliases that let window-style
 * calls take controls and drawing contexts directly. Also packs two signed 16-bit coordinates into
 * one message parameter and reads them back.
 */
#pragma once
// Geometry and handle types shared by the window, message and drawing layers.
#include <cstdint>

namespace vcl {

class TWinControl;
class DeviceContext;

using HWND = TWinControl*;
using HDC = DeviceContext*;
using HCURSOR = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = unsigned;
using WORD = std::uint16_t;
using COLORREF = std::uint32_t;

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // Right and Bottom are exclusive: in Rect(0, 0, 10, 10), the point (9, 9) lies inside and (10,
  // 0) does not.
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
// Bounds(10, 20, 30, 40) gives Left 10, Top 20, Right 40 and Bottom 60.
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Two signed 16-bit values packed as in a mouse message: x low, y high.
inline LPARAM MakeLParam(int lo, int hi) {
  // Each half is cut to 16 bits first: lo -1 and hi 2 give 0x2FFFF, and LoSigned and HiSigned read
  // these back as -1 and 2.
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(lo))) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16));
}
inline int LoSigned(LPARAM v) { return static_cast<std::int16_t>(v & 0xFFFF); }
inline int HiSigned(LPARAM v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

}  // namespace vcl
