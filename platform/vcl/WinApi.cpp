/*
 * Answers window-system calls from Qt widgets and a few process-wide variables: screen and frame
 * metrics, cursor shape and position, mouse capture, window placement and painting, focus,
 * modifier keys, beeps and a millisecond clock. Some results can be fixed from outside: a screen
 * size, a pointer position with its widget, and a tick source. Capture is only recorded here, and
 * nothing is passed on to Qt.
 */
#include "platform/vcl/WinApi.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <optional>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtBridge.h"

namespace vcl {

namespace {
TSize g_screenSize{0, 0};
}  // namespace

void SetScreenSize(int width, int height) { g_screenSize = {width, height}; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      // A size set through SetScreenSize wins when both sides are positive; otherwise the primary
      // screen answers, or 1024 by 768 when there is none.
      if (g_screenSize.cx > 0 && g_screenSize.cy > 0) return index == SM_CXSCREEN ? g_screenSize.cx : g_screenSize.cy;
      EnsureQtApplication();
      const QScreen* s = QGuiApplication::primaryScreen();
      if (!s) return index == SM_CXSCREEN ? 1024 : 768;
      return index == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    // Frame, border and caption sizes are fixed numbers, not read from the platform; an unknown
    // index gives 0.
    default: return 0;
  }
}

namespace {
HCURSOR g_cursor = IDC_ARROW;
std::optional<TPoint> g_pointer;
QPointer<QWidget> g_pointerWidget;
HWND g_capture = nullptr;
int g_beeps = 0;
std::uint32_t (*g_tickSource)() = nullptr;

Qt::CursorShape ShapeOf(HCURSOR c) {
  // A cursor identifier and its matching cr constant give the same shape; anything else shows the
  // arrow.
  switch (c) {
    case IDC_IBEAM:
    case crIBeam: return Qt::IBeamCursor;
    case IDC_WAIT:
    case crHourGlass: return Qt::WaitCursor;
    case IDC_CROSS:
    case crCross: return Qt::CrossCursor;
    case IDC_SIZEWE:
    case crSizeWE: return Qt::SizeHorCursor;
    case IDC_HAND:
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

QWidget* WidgetOf(HWND wnd) { return wnd ? wnd->Widget() : nullptr; }
}  // namespace

HCURSOR LoadCursorA(void* instance, HCURSOR id) {
  (void)instance;
  switch (id) {
    case crDefault:
    case crArrow: return IDC_ARROW;
    case crIBeam: return IDC_IBEAM;
    case crHourGlass: return IDC_WAIT;
    case crCross: return IDC_CROSS;
    case crSizeWE: return IDC_SIZEWE;
    case crHandPoint: return IDC_HAND;
    // Codes with no mapping are returned unchanged, and the instance is ignored.
    default: return id;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = g_cursor;
  g_cursor = cursor;
  if (QGuiApplication::instance()) {
    QWidget* w = g_pointerWidget;
    // The widget recorded by PointerAt is preferred; the widget under the real cursor is used only
    // when there is none.
    if (!w) w = QApplication::widgetAt(QCursor::pos());
    if (w) w->setCursor(ShapeOf(cursor));
  }
  return old;
}

HCURSOR GetCursor() { return g_cursor; }

bool GetCursorPos(TPoint* point) {
  if (!point) return false;
  // Once SetCursorPos or PointerAt has set a position, that position is returned from then on
  // instead of the real cursor's.
  if (g_pointer) {
    *point = *g_pointer;
    return true;
  }
  const QPoint p = QCursor::pos();
  *point = {p.x(), p.y()};
  return true;
}

bool SetCursorPos(int x, int y) {
  g_pointer = TPoint{x, y};
  QCursor::setPos(x, y);
  return true;
}

void PointerAt(QWidget* widget, TPoint screen) {
  g_pointerWidget = widget;
  g_pointer = screen;
}

HWND SetCapture(HWND wnd) {
  const HWND old = g_capture;
  g_capture = wnd;
  return old;
}

HWND GetCapture() { return g_capture; }

bool ReleaseCapture() {
  g_capture = nullptr;
  return true;
}

void ReleaseCaptureOf(TControl* control) {
  // Clears the capture only when it belongs to this control, leaving any other window's capture in
  // place.
  if (g_capture && static_cast<TControl*>(g_capture) == control) g_capture = nullptr;
}

bool ClientToScreen(HWND wnd, TPoint* point) {
  if (!wnd || !point) return false;
  *point = wnd->ClientToScreen(*point);
  return true;
}

bool ScreenToClient(HWND wnd, TPoint* point) {
  if (!wnd || !point) return false;
  *point = wnd->ScreenToClient(*point);
  return true;
}

bool PtInRect(const TRect* rect, TPoint point) { return rect && rect->Contains(point); }

bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  (void)insertAfter;
  if (!wnd) return false;
  QWidget* w = WidgetOf(wnd);
  if (!(flags & SWP_NOMOVE)) {
    if (w->isWindow()) {
      w->move(x, y);
      wnd->SetBounds(x, y, wnd->Width(), wnd->Height());
    } else {
      wnd->SetBounds(x, y, wnd->Width(), wnd->Height());
    }
  }
  if (!(flags & SWP_NOSIZE)) wnd->SetBounds(wnd->Left(), wnd->Top(), cx, cy);
  if (w->isWindow() && !(flags & SWP_NOMOVE)) w->move(x, y);
  // insertAfter is ignored: without SWP_NOZORDER, the widget is simply raised to the top.
  if (!(flags & SWP_NOZORDER)) w->raise();
  if (flags & SWP_SHOWWINDOW) {
    wnd->SetVisible(true);
    // The no-activate attribute is set before show() because Qt reads it when the widget is shown.
    if (flags & SWP_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
  }
  // With both the show and hide flags, the hide is applied last and wins.
  if (flags & SWP_HIDEWINDOW) {
    wnd->SetVisible(false);
    w->hide();
  }
  return true;
}

HWND GetParent(HWND wnd) { return wnd ? wnd->Parent() : nullptr; }

// A control whose widget has not been allocated counts as hidden.
bool IsWindowVisible(HWND wnd) { return wnd && wnd->WidgetAllocated() && wnd->Widget()->isVisible(); }

bool GetClientRect(HWND wnd, TRect* rect) {
  if (!wnd || !rect) return false;
  *rect = wnd->ClientRect();
  return true;
}

bool GetWindowRect(HWND wnd, TRect* rect) {
  if (!wnd || !rect) return false;
  const TPoint o = wnd->ClientOrigin();
  *rect = Bounds(o.X, o.Y, wnd->Width(), wnd->Height());
  return true;
}

bool InvalidateRect(HWND wnd, const TRect* rect, bool erase) {
  (void)erase;
  if (!wnd || !wnd->WidgetAllocated()) return false;
  // The rectangle is in the widget's own coordinates; a null one repaints the whole widget, and
  // the erase flag has no effect.
  if (rect)
    wnd->Widget()->update(rect->Left, rect->Top, rect->Width(), rect->Height());
  else
    wnd->Widget()->update();
  return true;
}

bool InvalidateRgn(HWND wnd, const void* region, bool erase) {
  (void)region;
  // The region is not examined; the whole window is invalidated.
  return InvalidateRect(wnd, nullptr, erase);
}

bool UpdateWindow(HWND wnd) {
  if (!wnd) return false;
  wnd->Repaint();
  return true;
}

HWND SetFocus(HWND wnd) {
  const HWND old = GetFocus();
  // The previous focus is returned even when no control is given or the control has no parent
  // form; in those cases focus stays where it was.
  if (!wnd) return old;
  if (TCustomForm* form = wnd->ParentForm()) form->FocusControl(wnd);
  return old;
}

HWND GetFocus() {
  TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
  return form ? form->FocusedControl() : nullptr;
}

short GetKeyState(int vk) {
  const TShiftState s = KeyboardShiftState();
  // Only 16, 17 and 18, read here as Shift, Ctrl and Alt, can report down, and the toggle bit is
  // never set.
  const bool down = (vk == 16 && (s & ssShift)) || (vk == 17 && (s & ssCtrl)) || (vk == 18 && (s & ssAlt));
  // 0x8000 sets the sign bit of the short, so a held key reads as negative.
  return down ? static_cast<short>(0x8000) : 0;
}

bool MessageBeep(UINT type) {
  (void)type;
  // Each beep is counted so that BeepCount can report how many were requested.
  ++g_beeps;
  QApplication::beep();
  return true;
}

int BeepCount() { return g_beeps; }

std::uint32_t GetTickCount() {
  if (g_tickSource) return g_tickSource();
  // Without an injected source, the count is milliseconds since the first such call, cut to 32
  // bits so that it wraps after about 49.7 days.
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<std::uint32_t>(timer.elapsed());
}

void SetTickCountSource(std::uint32_t (*source)()) { g_tickSource = source; }

}  // namespace vcl
