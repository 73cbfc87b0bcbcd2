#pragma once
// Colours, fonts, brushes, pens and bitmaps.
#include <memory>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Types.h"

class QImage;

namespace vcl {

// 0x00BBGGRR, or a system colour: 0x80000000 | its index.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOBK = 24;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);

// The RGB value (0x00BBGGRR) of a colour; system colours resolve to their current value.
COLORREF ColorToRGB(TColor color);
COLORREF GetSysColor(int index);
// The identifier of a colour ("clWhite") or its number, as a form description writes it.
AnsiString ColorToString(TColor color);
// Accepts an identifier or a number; EConvertError otherwise.
TColor StringToColor(std::string_view text);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = unsigned;  // bit i: TFontStyle i
enum TFontPitch { fpDefault, fpVariable, fpFixed };
constexpr int DEFAULT_CHARSET = 1;
constexpr int THAI_CHARSET = 222;

class TGraphicsObject : public TPersistent {
 public:
  // Called whenever an attribute actually changes.
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
  VCL_CLASS(TFont)
 public:
  TFont();
  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& name);
  // Negative: character height in pixels; positive: cell height.
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points at 96 pixels per inch.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  bool Bold() const { return style_ & (1u << fsBold); }
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  int Charset() const { return charset_; }
  void SetCharset(int charset);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The realised font: equal for two fonts that agree in all but the colour.
  int Handle() const;
  void Assign(const TPersistent& source) override;

 private:
  AnsiString name_ = "MS Sans Serif";
  int height_ = -11;
  TFontStyles style_ = 0;
  TFontPitch pitch_ = fpDefault;
  int charset_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
  VCL_CLASS(TBrush)
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s);
  void Assign(const TPersistent& source) override;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TPen : public TGraphicsObject {
  VCL_CLASS(TPen)
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  int Width() const { return width_; }
  void SetWidth(int w);
  void Assign(const TPersistent& source) override;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
};

class TCanvas;

// A picture in memory, 32 bits per pixel.
class TBitmap : public TGraphicsObject {
  VCL_CLASS(TBitmap)
 public:
  TBitmap();
  ~TBitmap() override;
  int Width() const;
  int Height() const;
  void SetSize(int width, int height);
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  TCanvas& Canvas();
  // The picture as hexadecimal PNG bytes, as a form description stores it ("" when empty).
  AnsiString Data() const;
  void SetData(const AnsiString& hex);
  void Assign(const TPersistent& source) override;
  QImage& Image();
  const QImage& Image() const;

 private:
  std::unique_ptr<QImage> image_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace vcl
