/*
 * Declares the panel controls. TCustomPanel keeps the bevel, border and alignment settings that
 * its Paint uses, and TPanel adds only its own class info.
 */
#pragma once
// Panels: a bevelled area holding other controls.
#include "platform/vcl/Controls.h"

namespace vcl {

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
// Streamed as "bsNone" and "bsSingle", under the names listed in the panel's class info.
enum TBorderStyle { bsNoneBorder, bsSingleBorder };

class TCustomPanel : public TCustomControl {
  VCL_CLASS(TCustomPanel)
 public:
  explicit TCustomPanel(TComponent* owner);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel b);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  // A single black line around the panel.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);

 protected:
  void Paint() override;

 private:
  TPanelBevel bevelInner_ = bvNone;
  TPanelBevel bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  TBorderStyle borderStyle_ = bsNoneBorder;
  TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
  VCL_CLASS(TPanel)
 public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

}  // namespace vcl
