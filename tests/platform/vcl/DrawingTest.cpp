// The drawing calls on a bitmap's device context.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/DeviceContext.h"
#include "platform/vcl/WinApi.h"

using namespace vcl;

namespace {

// Draws on a 100 by 40 TBitmap through its canvas's device context with WinApi-style calls, then
// reads the pixels back. Each helper first sets the canvas handle to nullptr to end the painting,
// then turns Qt pixels into COLORREF values, with red in the low byte and blue in the third.
// Untouched pixels read as white, so counts of white pixels show where nothing was drawn. The
// tests cover text output, fills and clipping, raster operations, frame controls, colours and text
// widths.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes sure a Qt application exists before any image or font is used.
    EnsureQtApplication();
    bitmap.SetSize(100, 40);
  }
  COLORREF At(int x, int y) {
    bitmap.Canvas().SetHandle(nullptr);  // ends the painting so the pixels can be read
    const QRgb p = bitmap.Image().pixel(x, y);
    // For example, red 0x0A, green 0x14 and blue 0x1E give 0x1E140A.
    return static_cast<COLORREF>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
  }
  // Pixels of text: dark in all three channels (the letters are smoothed).
  int DarkIn(const TRect& r) {
    bitmap.Canvas().SetHandle(nullptr);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const QRgb p = bitmap.Image().pixel(x, y);
        // Smoothed letters have grey edges, so any pixel below 90 in all three channels counts as
        // text.
        if (qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90) ++n;
      }
    return n;
  }
  int CountOf(COLORREF colour, const TRect& r) {
    bitmap.Canvas().SetHandle(nullptr);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const QRgb p = bitmap.Image().pixel(x, y);
        if (static_cast<COLORREF>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16)) == colour) ++n;
      }
    return n;
  }
  TBitmap bitmap;
};

TEST_F(Drawing, ExtTextOutFillsAndClipsToItsRectangle) {
  HDC dc = bitmap.Canvas().Handle();
  // In COLORREF order, 0x0000FF is red.
  SetBkColor(dc, 0x0000FF);
  SetTextColor(dc, 0x000000);
  const TRect r = Rect(10, 5, 40, 25);
  const std::string text = rtl::T("ทดสอบภาษาไทย");
  // ETO_OPAQUE fills the rectangle with the background colour, and ETO_CLIPPED keeps the text
  // inside it, even though the text is wider.
  ExtTextOutA(dc, 12, 7, ETO_OPAQUE | ETO_CLIPPED, &r, text.data(), static_cast<int>(text.size()), nullptr);
  EXPECT_EQ(At(11, 6), 0x0000FFu);                   // filled inside
  // The right edge of 40 is exclusive, so columns 40 to 99 over all 40 rows, 2400 pixels, stay
  // white.
  EXPECT_EQ(CountOf(0xFFFFFF, Rect(40, 0, 100, 40)), 60 * 40);  // nothing right of the clip
  EXPECT_GT(DarkIn(r), 10);                                      // letters inside
  EXPECT_EQ(At(5, 5), 0xFFFFFFu);
}

TEST_F(Drawing, PatBltAndBitBltWithInvertedCopy) {
  HDC dc = bitmap.Canvas().Handle();
  PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
  FillRect(dc, Rect(20, 0, 30, 10), 0x1E140A);
  TBitmap target;
  target.SetSize(10, 10);
  // NOTSRCCOPY inverts each channel of the filled square, so red 0x0A becomes 245.
  BitBlt(target.Canvas().Handle(), 0, 0, 10, 10, dc, 20, 0, NOTSRCCOPY);
  target.Canvas().SetHandle(nullptr);
  const QRgb p = target.Image().pixel(5, 5);
  EXPECT_EQ(qRed(p), 255 - 0x0A);
  EXPECT_EQ(qGreen(p), 255 - 0x14);
  EXPECT_EQ(qBlue(p), 255 - 0x1E);
  // PatBlt with BLACKNESS filled the first square with black.
  EXPECT_EQ(At(5, 5), 0u);
}

TEST_F(Drawing, ExcludedRectanglesAreNotPainted) {
  HDC dc = bitmap.Canvas().Handle();
  // Only 0 to 79 stays open, so the full fill stops at column 79.
  EXPECT_EQ(ExcludeClipRect(dc, 80, 0, 100, 40), SIMPLEREGION);
  FillRect(dc, Rect(0, 0, 100, 40), 0x00FF00);
  EXPECT_EQ(At(79, 20), 0x00FF00u);
  EXPECT_EQ(At(80, 20), 0xFFFFFFu);
}

TEST_F(Drawing, FrameControlsDrawTheComboArrowAndThePushButton) {
  HDC dc = bitmap.Canvas().Handle();
  TRect combo = Rect(0, 0, 16, 20);
  DrawFrameControl(dc, &combo, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  TRect push = Rect(50, 0, 80, 20);
  DrawFrameControl(dc, &push, DFC_BUTTON, DFCS_BUTTONPUSH);
  // The combo arrow is the dark pixels in the middle of its 16 by 20 box.
  EXPECT_GT(DarkIn(Rect(4, 6, 12, 14)), 4);  // the arrow
  // The push button has a highlight at its top-left, a shadow at its bottom-right and face colour
  // inside.
  EXPECT_EQ(At(51, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(78, 18), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(65, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Drawing, APushedFlatComboButtonSinksItsArrowByOnePixel) {
  HDC dc = bitmap.Canvas().Handle();
  TRect up = Rect(0, 0, 16, 20);
  DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  TRect down = Rect(20, 0, 36, 20);
  DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT | DFCS_PUSHED);
  // Raised: light inner edge top-left, shadow bottom-right. Pushed flat: one shadow line around.
  EXPECT_EQ(At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(14, 18), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(15, 19), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(20, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(35, 19), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(21, 1), GetSysColor(COLOR_BTNFACE));
  auto arrowBox = [&](const TRect& r) {
    // The box starts inverted, left and top far out and right and bottom below zero, so the first
    // black pixel sets all four sides.
    TRect box = Rect(1000, 1000, -1, -1);
    // A margin of 2 on each side keeps the edges out of the search, so only the arrow is measured.
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x)
        if (At(x, y) == 0x000000u) box = Rect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                                              std::max(box.Bottom, y + 1));
    return box;
  };
  const TRect a = arrowBox(Rect(0, 0, 16, 20)), b = arrowBox(Rect(20, 0, 36, 20));
  ASSERT_GT(a.Width(), 2);
  // Taken relative to each box, the pushed arrow is one pixel right and one down, at the same
  // size.
  EXPECT_EQ(b.Left - 20, a.Left + 1);
  EXPECT_EQ(b.Top, a.Top + 1);
  EXPECT_EQ(b.Width(), a.Width());
  EXPECT_EQ(b.Height(), a.Height());
}

TEST_F(Drawing, ColoursAndTextMeasures) {
  HDC dc = bitmap.Canvas().Handle();
  // On this bitmap any colour maps to itself.
  EXPECT_EQ(GetNearestColor(dc, 0x123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  // 8421440 is 0x808040 written in decimal.
  EXPECT_EQ(ColorToRGB(8421440), 0x808040u);
  TCanvas& c = bitmap.Canvas();
  // Tone marks and upper vowels take no width of their own.
  EXPECT_EQ(c.TextWidth(rtl::T("ปู่")), c.TextWidth(rtl::T("ป")));
  EXPECT_GT(c.TextWidth(rtl::T("ปป")), c.TextWidth(rtl::T("ป")));
  EXPECT_GT(c.TextHeight("X"), 8);
  // A vertical scroll bar is 16 pixels wide.
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
}

TEST_F(Drawing, CanvasCopyModeDrawsABitmapInverted) {
  TBitmap tile;
  tile.SetSize(4, 4);
  tile.Canvas().Brush().SetColor(clBlack);
  tile.Canvas().FillRect(Rect(0, 0, 4, 4));
  TCanvas& c = bitmap.Canvas();
  c.CopyMode = NOTSRCCOPY;
  // With NOTSRCCOPY the black tile lands white.
  c.CopyRect(Rect(0, 0, 4, 4), tile.Canvas(), Rect(0, 0, 4, 4));
  // CopyMode is set back before Draw, which then draws the tile black as it is.
  c.CopyMode = SRCCOPY;
  c.Draw(10, 0, tile);
  EXPECT_EQ(At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(At(11, 1), 0x000000u);
}

}  // namespace
