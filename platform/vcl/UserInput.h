#pragma once
// Input as a user gives it: keys and mouse clicks delivered to a control's window through Qt,
// so that they take the same way through the window procedures as real input. Used by tests.
#include <QEvent>
#include <QPoint>

#include "platform/vcl/Controls.h"

namespace vcl {

class TCustomForm;

// Press and release of one key on the control.
void PressKey(TWinControl& target, WORD vk, TShiftState shift = 0);
// The key goes to the control that has the form's focus (as the keyboard does).
void PressKey(TCustomForm& form, WORD vk, TShiftState shift = 0);
// Types the characters (874) one by one into the control.
void TypeText(TWinControl& target, const AnsiString& text874);
// Press and release of a mouse button at a client point of the control (its centre by default),
// with Shift, Ctrl or Alt held as the shift state says.
void ClickAt(TControl& target, int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
void Click(TControl& target, TMouseButton button = mbLeft);
// A double click at a client point: press, release, the second press as a double click, release.
void DoubleClickAt(TControl& target, int x, int y, TShiftState shift = 0);
// The steps of a drag, each on its own. The press goes to what lies under the point (a child
// widget such as a scroll bar included); while a button is held, moves and the release go to
// what took the press, in its coordinates, as the mouse grab does. Points are the control's
// client coordinates.
void MousePress(TControl& target, int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
void MouseMove(TControl& target, int x, int y, TShiftState shift = 0);
void MouseRelease(TControl& target, int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
// One mouse event of TYPE straight to a widget at a point of its own, BUTTON being the one that
// changes (Qt::NoButton for a move) and HELD the buttons down after it; no grab is followed.
void SendMouse(QWidget* receiver, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held,
               TShiftState shift = 0);
// Turns the mouse wheel over a client point: notches > 0 away from the user, < 0 towards.
void WheelAt(TControl& target, int x, int y, int notches, TShiftState shift = 0);
// Saves what the control shows as a PNG file (a host path); false when it cannot be written.
bool RenderToPng(TControl& control, const std::string& hostPath);

}  // namespace vcl
