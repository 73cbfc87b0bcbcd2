#pragma once
// Input as a user gives it: keys and mouse clicks delivered to a control's window through Qt,
// so that they take the same way through the window procedures as real input. Used by tests.
#include "platform/vcl/Controls.h"

namespace vcl {

class TCustomForm;

// Press and release of one key on the control.
void PressKey(TWinControl& target, WORD vk, TShiftState shift = 0);
// The key goes to the control that has the form's focus (as the keyboard does).
void PressKey(TCustomForm& form, WORD vk, TShiftState shift = 0);
// Types the characters (874) one by one into the control.
void TypeText(TWinControl& target, const AnsiString& text874);
// Press and release of a mouse button at a client point of the control (its centre by default).
void ClickAt(TControl& target, int x, int y, TMouseButton button = mbLeft);
void Click(TControl& target, TMouseButton button = mbLeft);
// Saves what the control shows as a PNG file (a host path); false when it cannot be written.
bool RenderToPng(TControl& control, const std::string& hostPath);

}  // namespace vcl
