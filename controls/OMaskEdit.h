#pragma once
// A mask edit in which Enter and the Up arrow move the focus like Tab and Shift+Tab.
#include "platform/vcl/Mask.h"

class TOMaskEdit : public vcl::TMaskEdit {
  VCL_CLASS(TOMaskEdit)
 public:
  explicit TOMaskEdit(vcl::TComponent* owner) : vcl::TMaskEdit(owner) {}

 protected:
  // Enter asks the owning window for the next control and never reaches the base.
  void KeyPress(char& key) override;
  // Up asks the owning window for the previous control, whatever modifiers are held.
  void KeyDown(vcl::WORD& key, vcl::TShiftState shift) override;

 private:
  void MoveFocus(vcl::WPARAM direction);
};
