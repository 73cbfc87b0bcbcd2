#pragma once
// The Windows functions the controls call directly: metrics, cursor, capture, coordinates,
// window position, invalidation, focus, beep and tick count.
#include "platform/vcl/Types.h"

class QWidget;

namespace vcl {

class TControl;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
int GetSystemMetrics(int index);
// The screen's size that SM_CXSCREEN and SM_CYSCREEN (and so the screen object) answer: the
// primary display's, or the size a test gives (0 by 0 gives the display's back).
void SetScreenSize(int width, int height);

// Cursors: LoadCursorA(none, IDC_...) answers the cursor; the IDC_ values are the cursor ids.
constexpr HCURSOR IDC_ARROW = 32512;
constexpr HCURSOR IDC_IBEAM = 32513;
constexpr HCURSOR IDC_WAIT = 32514;
constexpr HCURSOR IDC_CROSS = 32515;
constexpr HCURSOR IDC_SIZEWE = 32644;
constexpr HCURSOR IDC_HAND = 32649;
// Also accepts the class library's cursor numbers (crHourGlass and the others).
HCURSOR LoadCursorA(void* instance, HCURSOR id);
// Sets the mouse cursor of the window under the mouse; answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Where the last mouse input left the pointer (the system's pointer before any input).
bool GetCursorPos(TPoint* point);
bool SetCursorPos(int x, int y);
// The window layer tells where each mouse input found the pointer: its screen position and
// the widget under it, which SetCursor gives its cursor.
void PointerAt(QWidget* widget, TPoint screen);

// Mouse capture: the window that receives the mouse messages while a button is held.
HWND SetCapture(HWND wnd);
HWND GetCapture();
bool ReleaseCapture();
void ReleaseCaptureOf(TControl* control);

bool ClientToScreen(HWND wnd, TPoint* point);
bool ScreenToClient(HWND wnd, TPoint* point);
bool PtInRect(const TRect* rect, TPoint point);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
const HWND HWND_TOP = nullptr;
// Moves, sizes, shows or hides a window; coordinates are the parent's client coordinates
// (screen coordinates for a window without parent).
bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HWND GetParent(HWND wnd);
bool IsWindowVisible(HWND wnd);
bool GetClientRect(HWND wnd, TRect* rect);
bool GetWindowRect(HWND wnd, TRect* rect);

// Marks a part (none: all) of the window for repainting.
bool InvalidateRect(HWND wnd, const TRect* rect, bool erase);
bool InvalidateRgn(HWND wnd, const void* region, bool erase);
bool UpdateWindow(HWND wnd);

// The keyboard focus: the focused control of the active form.
HWND SetFocus(HWND wnd);
HWND GetFocus();
// The state of a key: the high bit set while Shift (16), Ctrl (17) or Alt (18) is held.
short GetKeyState(int vk);

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
bool MessageBeep(UINT type);
// How many beeps were given since the program started (for tests and the log of a session).
int BeepCount();
// Milliseconds since the program started; tests may hold the clock still.
std::uint32_t GetTickCount();
void SetTickCountSource(std::uint32_t (*source)());

}  // namespace vcl
