/*
 * Enter and Up send WM_NEXTDLGCTL to the owning window, with wParam 0 for the next control and 1
 * for the previous. The key is then zeroed, so the mask edit never handles it.
 */
#include "controls/OMaskEdit.h"

#include "platform/vcl/Messages.h"
#include "platform/vcl/TypeInfo.h"

VCL_DEFINE_CLASS(TOMaskEdit, vcl::TMaskEdit)

void TOMaskEdit::MoveFocus(vcl::WPARAM direction) {
  // The owner is the form that created the field from its description.
  if (auto* window = dynamic_cast<vcl::TWinControl*>(Owner()))
    vcl::SendMessageA(window->Handle(), vcl::WM_NEXTDLGCTL, direction, 0);
}

void TOMaskEdit::KeyPress(char& key) {
  if (key == '\r') {
    MoveFocus(0);
    key = 0;
  }
  if (key != 0) vcl::TMaskEdit::KeyPress(key);
}

void TOMaskEdit::KeyDown(vcl::WORD& key, vcl::TShiftState shift) {
  if (key == vcl::VK_UP) {
    MoveFocus(1);
    key = 0;
  }
  if (key != 0) vcl::TMaskEdit::KeyDown(key, shift);
}
