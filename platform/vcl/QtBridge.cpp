/*
 * Turns Qt's input and paint events of a bridged widget into the class library's window messages.
 * RouteEvent and ClientAreaFilter hold a DispatchScope and pass key, mouse, wheel and focus events
 * to the control through SendMessageA and Perform, each inside Guarded so an exception reaches the
 * application instead of Qt; posted messages are run after each event. RoutePaint sends WM_PAINT
 * with a DeviceContext, or, for widgets Qt paints, with a layered context composited around Qt's
 * own painting. The converters at the end go both ways, building Qt events back from messages.
 */
#include "platform/vcl/QtBridge.h"

#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include "platform/vcl/Application.h"
#include "platform/vcl/DeviceContext.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

// One flag shared by all bridged widgets; while it is set, FocusIn and FocusOut are swallowed, so
// focus the library moves itself is not reported back to it.
bool& NativeWidget::SettingFocus() {
  static bool setting = false;
  return setting;
}

namespace {

struct KeyPair {
  int qt;
  WORD vk;
};
// Return and Enter both give VK_RETURN, Tab and Backtab both VK_TAB; QtKeyOf skips Backtab and
// Enter so the reverse lookup picks Tab and Return.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},     {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
};

// A paint context for widgets that paint themselves: the class library's drawing goes to layers
// over and under the native painting, which keeps to the clip of the moment it was asked for.
class NativePaintContext : public DeviceContext {
 public:
  // The base context starts with no device and the paint event's region as clip; both layers are
  // the widget's size and start transparent, so only what the library draws covers anything.
  NativePaintContext(QWidget* w, QPaintEvent* e)
      : DeviceContext(nullptr, &e->region()),
        widget_(w),
        event_(e),
        under_(w->size(), QImage::Format_ARGB32_Premultiplied),
        over_(w->size(), QImage::Format_ARGB32_Premultiplied) {
    under_.fill(Qt::transparent);
    over_.fill(Qt::transparent);
    SetDevice(&under_);
  }
  // Called by the library's paint code where Qt's own painting belongs: the clip of that moment is
  // what the native painting covers, and every later drawing lands on the over layer.
  void PaintNative() override {
    native_ = true;
    nativeClip_ = ClipRegion();
    SetDevice(&over_);
  }
  // Layer order: Qt's painting goes on the widget first, then the under layer only where the
  // native clip left uncovered, then the over layer on top; without a PaintNative call the under
  // layer is drawn whole.
  void Finish(NativeWidget& n) {
    SetDevice(nullptr);
    if (native_) n.PaintNativeNow(event_);
    QPainter p(widget_);
    const QRegion uncovered = QRegion(widget_->rect()).subtracted(nativeClip_);
    if (!native_) {
      p.drawImage(0, 0, under_);
    } else if (!uncovered.isEmpty()) {
      p.setClipRegion(uncovered);
      p.drawImage(0, 0, under_);
      p.setClipping(false);
    }
    p.drawImage(0, 0, over_);
  }

 private:
  QWidget* widget_;
  QPaintEvent* event_;
  QImage under_;
  QImage over_;
  QRegion nativeClip_;
  bool native_ = false;
};

// Runs a piece of the window procedure for Qt; an escaping error goes to the application.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
    // With no Application the exception is swallowed.
    if (Application)
      Application->HandleException(nullptr);
  }
}

void DeliverKey(TControl* control, QKeyEvent* e) {
  auto* wnd = dynamic_cast<TWinControl*>(control);
  if (!wnd) return;
  const WORD vk = VirtualKeyOf(*e);
  const TShiftState shift = ShiftOf(e->modifiers());
  SetKeyboardShiftState(shift);
  // Repeat count 1 in the low bits plus the Alt flag; Alt also selects the WM_SYS message
  // variants.
  const LPARAM data = 1 | ((shift & ssAlt) ? KF_ALTDOWN_BIT : 0);
  const bool sys = shift & ssAlt;
  if (e->type() == QEvent::KeyRelease) {
    // Bits 30 and 31 mark the key as previously down and the transition as a release, as in a
    // Windows key-up.
    SendMessageA(wnd, sys ? WM_SYSKEYUP : WM_KEYUP, vk, data | (LPARAM(3) << 30));
    return;
  }
  // As the Windows loop translates a key before dispatching it, the character is queued first,
  // so that the key-down handling can still take it out.
  const unsigned char ch = CharOf(*e, vk);
  if (ch) PostMessageA(wnd, sys ? WM_SYSCHAR : WM_CHAR, ch, data);
  // The dialog-key check comes first; a key the form used is not dispatched, and its character
  // is taken out again.
  const bool used = vk && !sys && SendMessageA(wnd, CN_KEYDOWN, vk, data) != 0;
  // A key whose CN_KEYDOWN reply is non-zero gets no WM_KEYDOWN; with Alt held the CN_KEYDOWN
  // check is skipped and WM_SYSKEYDOWN goes out.
  if (!used && vk) SendMessageA(wnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, data);
  if (used && ch) {
    MSG m;
    // Drains every pending character of this window; a WM_QUIT met while draining is posted again
    // so it is not lost, and draining stops.
    while (PeekMessageA(&m, wnd, WM_CHAR, WM_CHAR, PM_REMOVE) || PeekMessageA(&m, wnd, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE))
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
  }
  // Runs what handling posted, including the queued character when the key was not used.
  DispatchPostedMessages();
}

// The key state of a mouse message (MK_ flags): the left and right buttons held, Shift and Ctrl.
WPARAM MouseKeys(TShiftState shift) {
  WPARAM keys = 0;
  if (shift & ssLeft) keys |= MK_LBUTTON;
  if (shift & ssRight) keys |= MK_RBUTTON;
  if (shift & ssShift) keys |= MK_SHIFT;
  if (shift & ssCtrl) keys |= MK_CONTROL;
  return keys;
}

void DeliverMouse(TControl* control, QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const LPARAM xy = MakeLParam(p.x(), p.y());
  const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
  // Button bits are kept out of the keyboard state; they travel in the MK_ flags instead.
  SetKeyboardShiftState(shift & (ssShift | ssCtrl | ssAlt));
  const WPARAM keys = MouseKeys(shift);
  UINT msg = 0;
  const bool right = e->button() == Qt::RightButton;
  const bool middle = e->button() == Qt::MiddleButton;
  switch (e->type()) {
    // A middle double-click goes out as a second WM_MBUTTONDOWN; any event other than press,
    // double-click and release becomes WM_MOUSEMOVE.
    case QEvent::MouseButtonPress: msg = middle ? WM_MBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN; break;
    case QEvent::MouseButtonDblClick: msg = middle ? WM_MBUTTONDOWN : right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK; break;
    case QEvent::MouseButtonRelease: msg = middle ? WM_MBUTTONUP : right ? WM_RBUTTONUP : WM_LBUTTONUP; break;
    default:
      msg = WM_MOUSEMOVE;
      break;
  }
  const QPoint g = e->globalPosition().toPoint();
  PointerAt(control->Widget(), {g.x(), g.y()});
  // Every move first asks the control for its cursor, with 1 in the low word and WM_MOUSEMOVE in
  // the high word of LParam.
  if (msg == WM_MOUSEMOVE) control->Perform(WM_SETCURSOR, 0, 1 | (LPARAM(WM_MOUSEMOVE) << 16));
  // Messages go to the window holding the capture, in its client coordinates.
  if (HWND capture = GetCapture(); capture && static_cast<TControl*>(capture) != control) {
    // The screen point is turned into the capturing window's client coordinates, since the event's
    // own position is relative to another widget.
    const TPoint c = capture->ScreenToClient({g.x(), g.y()});
    capture->Perform(msg, keys, MakeLParam(c.X, c.Y));
  } else {
    control->Perform(msg, keys, xy);
  }
  DispatchPostedMessages();
}

}  // namespace

bool ClientAreaFilter::eventFilter(QObject* watched, QEvent* e) {
  (void)watched;
  // Acts only while the control is attached and is still the one its native widget serves;
  // otherwise the event goes on to Qt untouched.
  if (!control_ || !control_->Native() || control_->Native()->Control() != control_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const NativeWidget::DispatchScope scope(control_->Native());
      Guarded([&] { DeliverMouse(control_, static_cast<QMouseEvent*>(e)); });
      // Mouse events are consumed here, so the child's own handling never sees them.
      return true;
    }
    default:
      return false;
  }
}

bool NativeWidget::RouteEvent(QEvent* e) {
  // The control is copied first and the scope keeps Dispatching true while the handlers run, since
  // they may free the control.
  TControl* c = control_;
  const DispatchScope scope(this);
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      Guarded([&] { DeliverKey(c, static_cast<QKeyEvent*>(e)); });
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      Guarded([&] { DeliverMouse(c, static_cast<QMouseEvent*>(e)); });
      return true;
    case QEvent::Wheel:
      // Widgets that paint themselves scroll themselves; the others hear of it as
      // WM_MOUSEWHEEL, and what they leave goes on to their parent.
      if (PaintsNatively()) return false;
      Guarded([&] {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint g = we->globalPosition().toPoint();
        const TShiftState shift = ShiftOf(we->modifiers(), we->buttons());
        const WPARAM keys = MouseKeys(shift);
        SetKeyboardShiftState(shift & (ssShift | ssCtrl | ssAlt));
        // The delta passes through int16 to uint16 so a negative value fills only the high word,
        // e.g. -120 becomes 0xFF88 and never sign-extends over the key flags.
        const WPARAM delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(we->angleDelta().y()));
        // A zero reply means the control left the wheel unused; ignoring the event lets Qt hand it
        // to the parent widget.
        if (c->Perform(WM_MOUSEWHEEL, keys | (delta << 16), MakeLParam(g.x(), g.y())) == 0) e->ignore();
        DispatchPostedMessages();
      });
      return true;
    case QEvent::ContextMenu:
      // A control without a menu of its own in the class library (the grid and its editor)
      // shows none of Qt's either; its right-click is the class library's WM_RBUTTONUP.
      if (!c->NativeContextMenu()) {
        // Accepting stops Qt from showing a menu; returning false lets the widget's own menu
        // appear.
        e->accept();
        return true;
      }
      return false;
    case QEvent::FocusIn:
      if (SettingFocus()) return true;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TCustomForm* form = w->ParentForm())
          Guarded([&] {
            // The form moves focus only when the control lacks it and can take it, which avoids
            // refocusing an already focused control.
            if (form->FocusedControl() != w && w->CanFocus()) form->FocusControl(w);
          });
      return true;
    case QEvent::FocusOut:
      if (SettingFocus()) return true;
      // Losing focus goes straight to the widget's own handling.
      NativeFocus(static_cast<QFocusEvent*>(e));
      return true;
    default:
      return false;
  }
}

void NativeWidget::RoutePaint(QPaintEvent* e) {
  QWidget* w = PaintedWidget();
  Guarded([&] {
    if (PaintsNatively()) {
      NativePaintContext dc(w, e);
      // The context's address travels in WParam as a DeviceContext pointer; both contexts live
      // only for this call.
      control_->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<DeviceContext*>(&dc)), 0);
      dc.Finish(*this);
    } else {
      DeviceContext dc(w, &e->region());
      control_->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    }
  });
}

WORD VirtualKeyOf(const QKeyEvent& e) {
  const int k = e.key();
  for (const KeyPair& p : kKeys)
    if (p.qt == k) return p.vk;
  // Letters, digits and F1 to F12 map by offset, e.g. Qt::Key_F5 gives VK_F1 + 4.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<WORD>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<WORD>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
  if (k == Qt::Key_Minus) return 0xBD;
  if (k == Qt::Key_Period) return 0xBE;
  if (k == Qt::Key_Comma) return 0xBC;
  if (k == Qt::Key_Slash) return 0xBF;
  if (k == Qt::Key_Backslash) return 0xDC;
  return 0xE5;  // a key of an input method, without a Windows code of its own
}

int QtKeyOf(WORD vk) {
  for (const KeyPair& p : kKeys)
    if (p.vk == vk && p.qt != Qt::Key_Backtab && p.qt != Qt::Key_Enter) return p.qt;
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  // Only the twelve codes from VK_F1 map back; anything else unmatched is Qt::Key_unknown.
  if (vk >= VK_F1 && vk < VK_F1 + 12) return Qt::Key_F1 + (vk - VK_F1);
  return Qt::Key_unknown;
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Mouse-button bits of the shift state have no modifier and are dropped.
Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  return m;
}

unsigned char CharOf(const QKeyEvent& e, WORD vk) {
  const bool ctrl = e.modifiers() & Qt::ControlModifier;
  switch (vk) {
    // Ctrl+Return gives 10, plain Return 13.
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    default: break;
  }
  // Ctrl with a letter gives its control character (Ctrl+V 22), as the Windows loop translates it.
  if (ctrl && !(e.modifiers() & Qt::AltModifier) && vk >= 'A' && vk <= 'Z') return static_cast<unsigned char>(vk - 'A' + 1);
  const QString t = e.text();
  if (t.isEmpty()) return 0;
  const QChar c = t.at(0);
  // Control characters in the text pass through as they are; any other text with Ctrl gives no
  // character.
  if (c.unicode() < 0x20) return static_cast<unsigned char>(c.unicode());
  if (ctrl) return 0;
  const AnsiString b = FromQString(QString(c));
  // Conversion must give exactly one byte; a '?' that came from any other character is taken as
  // unmappable and gives 0.
  if (b.size() != 1 || (b[0] == '?' && c != QLatin1Char('?'))) return 0;
  return static_cast<unsigned char>(b[0]);
}

QKeyEvent MakeKeyEvent(QEvent::Type type, WORD vk, char ch, TShiftState shift) {
  const auto u = static_cast<unsigned char>(ch);
  int key = QtKeyOf(vk);
  QString text;
  // Backspace, Return and Escape take their key from the character; other control characters keep
  // the key from vk and carry no text.
  if (u == 8) {
    key = Qt::Key_Backspace;
  } else if (u == 13) {
    key = Qt::Key_Return;
    text = QStringLiteral("\r");
  } else if (u == 27) {
    key = Qt::Key_Escape;
  } else if (u >= 32) {
    text = ToQString(std::string(1, ch));
    // A printable character whose vk has no Qt key gets one from its ASCII letter, e.g. 'b' gives
    // Qt::Key_B, and 0 otherwise; a space is always Qt::Key_Space.
    if (key == Qt::Key_unknown) key = u < 128 && std::isalpha(u) ? Qt::Key_A + (std::toupper(u) - 'A') : 0;
    if (u == 32) key = Qt::Key_Space;
  }
  return QKeyEvent(type, key, ModifiersOf(shift), text);
}

QMouseEvent MakeMouseEvent(const TMessage& m, QWidget* widget) {
  // LParam halves are read signed, so points left of or above the widget stay negative.
  const QPointF local(LoSigned(m.LParam), HiSigned(m.LParam));
  const QPointF global = widget->mapToGlobal(local);
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (m.Msg) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    // Only left and right button messages become presses and releases; every other message becomes
    // a move with no button.
    default: break;
  }
  Qt::MouseButtons buttons;
  // Buttons held and modifiers come from WParam's MK_ flags; Alt is not carried.
  if (m.WParam & MK_LBUTTON) buttons |= Qt::LeftButton;
  if (m.WParam & MK_RBUTTON) buttons |= Qt::RightButton;
  Qt::KeyboardModifiers mods;
  if (m.WParam & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (m.WParam & MK_CONTROL) mods |= Qt::ControlModifier;
  return QMouseEvent(type, local, global, button, buttons, mods);
}

}  // namespace vcl
