#pragma once
// Bitmap buttons (a push button with a glyph) and speed buttons (flat, not focusable).
#include "platform/vcl/StdCtrls.h"

namespace vcl {

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
  VCL_CLASS(TBitBtn)
 public:
  explicit TBitBtn(TComponent* owner);
  TBitmap* Glyph() { return &glyph_; }
  // The glyph holds this many images side by side: up, disabled, clicked, down.
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n);
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind k);

 protected:
  void SyncWidget() override;
  void SyncGlyph();

 private:
  TBitmap glyph_;
  int numGlyphs_ = 1;
  TBitBtnKind kind_ = bkCustom;
};

class TSpeedButton : public TGraphicControl {
  VCL_CLASS(TSpeedButton)
 public:
  explicit TSpeedButton(TComponent* owner);
  TBitmap* Glyph() { return &glyph_; }
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  bool Pressed() const { return pressed_; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TBitmap glyph_;
  int numGlyphs_ = 1;
  bool flat_ = false;
  bool pressed_ = false;
};

}  // namespace vcl
