/*
 * Streams and paints panels. Every setter stores its value and invalidates, so the next Paint
 * shows it. Paint fills the client area, draws the optional border, then the outer and inner
 * bevels, each narrowing the rectangle, and finally draws the caption within what is left.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/TypeInfo.h"

namespace vcl {

static const EnumNames kBevelNames{{"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
static const EnumNames kPanelBorderNames{{"bsNone", "bsSingle"}};
static const EnumNames kPanelAlignmentNames{{"taLeftJustify", "taRightJustify", "taCenter"}};

const ClassInfo& TCustomPanel::StaticClassInfo() {
  using P = TCustomPanel;
  static const ClassInfo info(
      "TCustomPanel", &TCustomControl::StaticClassInfo(),
      PropList<P>()
          .Enum("Alignment", kPanelAlignmentNames, &P::Alignment, &P::SetAlignment, taCenter)
          .Enum("BevelInner", kBevelNames, &P::BevelInner, &P::SetBevelInner, bvNone)
          .Enum("BevelOuter", kBevelNames, &P::BevelOuter, &P::SetBevelOuter, bvRaised)
          .Int("BevelWidth", &P::BevelWidth, &P::SetBevelWidth, 1)
          .Enum("BorderStyle", kPanelBorderNames, &P::BorderStyle, &P::SetBorderStyle, bsNoneBorder)
          .Build());
  return info;
}

const ClassInfo& TPanel::StaticClassInfo() {
  static const ClassInfo info("TPanel", &TCustomPanel::StaticClassInfo());
  return info;
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

// Each setter only stores and invalidates; nothing is drawn until the next paint.
void TCustomPanel::SetBevelInner(TPanelBevel b) {
  bevelInner_ = b;
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TPanelBevel b) {
  bevelOuter_ = b;
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int w) {
  bevelWidth_ = w;
  Invalidate();
}
void TCustomPanel::SetBorderStyle(TBorderStyle s) {
  borderStyle_ = s;
  Invalidate();
}
void TCustomPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

// Draws from the outside in on one rectangle. Frame3D and the bvSpace case both work on r, so the
// inner bevel and the caption use the rectangle left by the outer layers.
void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().SetColor(Color());
  c.FillRect(r);
  HDC dc = c.Handle();
  if (borderStyle_ == bsSingleBorder) Frame3D(dc, r, 0x000000, 0x000000, 1);
  // A raised bevel puts the highlight colour top-left and the shadow bottom-right, and a lowered
  // one swaps them. bvSpace draws nothing and just shrinks r by the bevel width on every side.
  auto bevel = [&](TPanelBevel b) {
    if (b == bvNone) return;
    if (b == bvSpace) {
      r = {r.Left + bevelWidth_, r.Top + bevelWidth_, r.Right - bevelWidth_, r.Bottom - bevelWidth_};
      return;
    }
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    Frame3D(dc, r, b == bvRaised ? light : dark, b == bvRaised ? dark : light, bevelWidth_);
  };
  bevel(bevelOuter_);
  bevel(bevelInner_);
  const AnsiString t = Caption();
  if (t.empty()) return;
  c.Brush().SetStyle(bsClear);
  dc = c.Handle();
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // taLeftJustify adds no flag because DT_LEFT is zero.
  if (alignment_ == taCenter) format |= DT_CENTER;
  else if (alignment_ == taRightJustify) format |= DT_RIGHT;
  DrawTextA(dc, t.data(), static_cast<int>(t.size()), &r, format);
}

}  // namespace vcl
