/*
 * Implements TBitBtn, a push button drawn by its Qt widget with the first image of its glyph as
 * its icon. Also implements TSpeedButton, which paints itself through its canvas in Paint. Both
 * cut their glyph bitmap into NumGlyphs images of equal width, keep that count between 1 and 4,
 * and store Glyph only when it is not empty. A change of glyph resyncs the bit button's icon or
 * invalidates the speed button.
 */
#include "platform/vcl/Buttons.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "platform/vcl/Forms.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

// The names are listed in the order of TBitBtnKind's values.
static const EnumNames kKindNames{
    {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"}};

const ClassInfo& TBitBtn::StaticClassInfo() {
  static const ClassInfo info(
      "TBitBtn", &TButton::StaticClassInfo(),
      PropList<TBitBtn>()
          .Obj("Glyph", &TBitBtn::Glyph)
          .Stored([](TBitBtn& b) { return !b.Glyph()->Empty(); })
          .Enum("Kind", kKindNames, &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom)
          .Int("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1)
          .Build());
  return info;
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
  glyph_.OnChange = TNotifyEvent([this](TObject*) { SyncGlyph(); });
}

void TBitBtn::SetNumGlyphs(int n) {
  // Out-of-range counts are clamped: 0 becomes 1 and 6 becomes 4.
  numGlyphs_ = std::clamp(n, 1, 4);
  SyncGlyph();
}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  // Only kinds with a fixed answer set a modal result. bkCustom, bkHelp and bkClose change
  // nothing, and no kind undoes what an earlier kind set.
  switch (k) {
    case bkOK: SetModalResult(mrOk); SetDefault(true); break;
    case bkCancel: SetModalResult(mrCancel); SetCancel(true); break;
    case bkYes: SetModalResult(mrYes); break;
    case bkNo: SetModalResult(mrNo); break;
    case bkAbort: SetModalResult(mrAbort); break;
    case bkRetry: SetModalResult(mrRetry); break;
    case bkIgnore: SetModalResult(mrIgnore); break;
    case bkAll: SetModalResult(mrAll); break;
    default: break;
  }
}

void TBitBtn::SyncWidget() {
  TButton::SyncWidget();
  SyncGlyph();
}

void TBitBtn::SyncGlyph() {
  // With no widget yet there is nothing to set; SyncWidget calls this again.
  if (!WidgetAllocated()) return;
  auto* b = static_cast<QPushButton*>(Widget());
  if (glyph_.Empty()) {
    b->setIcon(QIcon());
    return;
  }
  const QImage& all = glyph_.Image();
  // A glyph 64 pixels wide with NumGlyphs 4 gives images 16 pixels wide. Only the first, at x 0 to
  // 15, becomes the icon.
  const int w = all.width() / numGlyphs_;
  // The bottom-left pixel's colour is transparent, as in a glyph of the platform.
  QImage first = all.copy(0, 0, w, all.height()).convertToFormat(QImage::Format_ARGB32);
  // Every pixel of this colour, anywhere in the image, becomes fully transparent.
  const QRgb key = first.pixel(0, first.height() - 1);
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x)
      if (first.pixel(x, y) == key) first.setPixel(x, y, qRgba(0, 0, 0, 0));
  b->setIcon(QIcon(QPixmap::fromImage(first)));
  b->setIconSize(first.size());
}

const ClassInfo& TSpeedButton::StaticClassInfo() {
  static const ClassInfo info(
      "TSpeedButton", &TGraphicControl::StaticClassInfo(),
      PropList<TSpeedButton>()
          .Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false)
          .Obj("Glyph", &TSpeedButton::Glyph)
          .Stored([](TSpeedButton& b) { return !b.Glyph()->Empty(); })
          .Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1)
          .Build());
  return info;
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
  glyph_.OnChange = TNotifyEvent([this](TObject*) { Invalidate(); });
}

void TSpeedButton::SetNumGlyphs(int n) {
  numGlyphs_ = std::clamp(n, 1, 4);
  Invalidate();
}

void TSpeedButton::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only an enabled left click presses the button, while a release of any button lets it go.
  if (button == mbLeft && Enabled()) {
    pressed_ = true;
    Repaint();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (pressed_) {
    pressed_ = false;
    Repaint();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Paint() {
  TCanvas& c = Canvas();
  HDC dc = c.Handle();
  TRect r = ClientRect();
  if (flat_ && !pressed_) {
    FillRect(dc, r, ColorToRGB(Color()));
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
  }
  // A pressed button draws its glyph and text one pixel right and one pixel down.
  const int shift = pressed_ ? 1 : 0;
  int textLeft = r.Left;
  if (!glyph_.Empty()) {
    const int w = glyph_.Width() / numGlyphs_;
    // With no caption the image is centred: a Width of 23 and an image 16 wide give x 3. Otherwise
    // the image sits 4 pixels from the left and the text starts right after it.
    const int gx = Caption().empty() ? (Width() - w) / 2 : 4;
    c.CopyRect(Bounds(gx + shift, (Height() - glyph_.Height()) / 2 + shift, w, glyph_.Height()), glyph_.Canvas(),
               Rect(0, 0, w, glyph_.Height()));
    textLeft = gx + w;
  }
  const AnsiString t = Caption();
  if (t.empty()) return;
  c.Brush().SetStyle(bsClear);
  if (!Enabled()) c.Font().SetColor(clGrayText);
  // The context is taken again so that the clear brush and grey font just set are applied to it.
  dc = c.Handle();
  TRect tr = Rect(textLeft + shift, shift, Width() + shift, Height() + shift);
  DrawTextA(dc, t.data(), static_cast<int>(t.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace vcl
