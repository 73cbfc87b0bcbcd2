/*
 * Drives keyboard, mouse and wheel input into control widgets by sending synthetic Qt events
 * synchronously, so each reaches the widget's handlers before the call returns. Key calls turn a
 * virtual key and shift state into a Qt key, modifiers and text. Mouse calls share one grab
 * record: a press stores the receiving widget and adds its button, moves and releases go to that
 * widget while any button stays down, and the last release clears the record. Wheel turns ignore
 * the grab and climb the parent chain until some widget accepts them.
 */
#include "platform/vcl/UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/QtText.h"

namespace vcl {

namespace {

QString KeyText(WORD vk, TShiftState shift) {
  // With Ctrl or Alt held, a key produces no text, as for a shortcut.
  if (shift & (ssCtrl | ssAlt)) return QString();
  switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_TAB: return QStringLiteral("\t");
    case VK_ESCAPE: return QString(QChar(27));
    case VK_BACK: return QString(QChar(8));
    case VK_SPACE: return QStringLiteral(" ");
    default: break;
  }
  // Letters arrive as upper-case key codes; without Shift, 32 is added, so 'A' becomes 'a'.
  // Shifted digits and all other keys carry no text.
  if (vk >= 'A' && vk <= 'Z') return QString(QChar((shift & ssShift) ? vk : vk + 32));
  if (vk >= '0' && vk <= '9' && !(shift & ssShift)) return QString(QChar(vk));
  return QString();
}

void SendKey(QWidget* w, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace

void PressKey(TWinControl& target, WORD vk, TShiftState shift) {
  int key = QtKeyOf(vk);
  // Shift with Tab is sent as Qt's backtab key, the form in which Qt delivers a backward tab.
  if (vk == VK_TAB && (shift & ssShift)) key = Qt::Key_Backtab;
  SendKey(target.Widget(), key, ModifiersOf(shift), KeyText(vk, shift));
}

void PressKey(TCustomForm& form, WORD vk, TShiftState shift) {
  TWinControl* target = form.FocusedControl();
  // With nothing focused, the form itself receives the key.
  PressKey(target ? *target : static_cast<TWinControl&>(form), vk, shift);
}

void TypeText(TWinControl& target, const AnsiString& text874) {
  for (char c : text874) {
    const auto u = static_cast<unsigned char>(c);
    const QString text = ToQString(std::string(1, c));
    int key = Qt::Key_unknown;
    // Both cases of a letter map to the same key code and differ only in the Shift modifier and
    // the text; characters not listed are sent as an unknown key with their text still attached.
    if (u >= 'a' && u <= 'z') key = Qt::Key_A + (u - 'a');
    else if (u >= 'A' && u <= 'Z') key = Qt::Key_A + (u - 'A');
    else if (u >= '0' && u <= '9') key = Qt::Key_0 + (u - '0');
    else if (u == ' ') key = Qt::Key_Space;
    else if (u == '\\') key = Qt::Key_Backslash;
    else if (u == '.') key = Qt::Key_Period;
    else if (u == ':') key = Qt::Key_Colon;
    const Qt::KeyboardModifiers mods = (u >= 'A' && u <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier;
    SendKey(target.Widget(), key, mods, text);
  }
}

namespace {

// The widget that took the last press and the buttons still held (the mouse grab).
struct Grab {
  QPointer<QWidget> widget;
  Qt::MouseButtons held;
};
Grab& CurrentGrab() {
  static Grab grab;
  return grab;
}

Qt::MouseButton QtButton(TMouseButton button) {
  switch (button) {
    case mbRight: return Qt::RightButton;
    case mbMiddle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// The widget under a client point of the control: a child widget that is no control of its own
// (a radio button, a scroll bar) takes it where it lies.
QWidget* ReceiverAt(TControl& target, int x, int y, QPoint& local) {
  QWidget* w = target.Widget();
  QWidget* receiver = w->childAt(x, y);
  local = QPoint(x, y);
  // A child that is itself a control's widget is not aimed at; the point then goes to the target's
  // own widget in its own coordinates.
  if (receiver && !dynamic_cast<NativeWidget*>(receiver)) {
    local = receiver->mapFrom(w, local);
    return receiver;
  }
  return w;
}

// Where a move or release goes: the grabbing widget in its own coordinates, else what is under it.
QWidget* GrabbedOrUnder(TControl& target, int x, int y, QPoint& local) {
  Grab& g = CurrentGrab();
  // The grab holds only while some button is down and its widget still exists, since the guarded
  // pointer is nulled when the widget is destroyed.
  if (g.widget && g.held != Qt::NoButton) {
    // Through the screen: the grabbing widget may lie in another window (a drop-down list) or
    // have left its window (its control was freed by the press).
    local = g.widget->mapFromGlobal(target.Widget()->mapToGlobal(QPoint(x, y)));
    return g.widget;
  }
  return ReceiverAt(target, x, y, local);
}

}  // namespace

void SendMouse(QWidget* receiver, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held,
               TShiftState shift) {
  const QPointF global = receiver->mapToGlobal(QPointF(local));
  QMouseEvent e(type, QPointF(local), global, button, held, ModifiersOf(shift));
  QCoreApplication::sendEvent(receiver, &e);
}

void MousePress(TControl& target, int x, int y, TMouseButton button, TShiftState shift) {
  QPoint local;
  QWidget* receiver = GrabbedOrUnder(target, x, y, local);
  Grab& g = CurrentGrab();
  const Qt::MouseButton b = QtButton(button);
  g.widget = receiver;
  // The new button is added before sending, so the press lists it among the held buttons: pressing
  // right while left is down reports left and right, and the press goes to the widget already
  // grabbing.
  g.held |= b;
  SendMouse(receiver, QEvent::MouseButtonPress, local, b, g.held, shift);
}

void MouseMove(TControl& target, int x, int y, TShiftState shift) {
  QPoint local;
  QWidget* receiver = GrabbedOrUnder(target, x, y, local);
  SendMouse(receiver, QEvent::MouseMove, local, Qt::NoButton, CurrentGrab().held, shift);
}

void MouseRelease(TControl& target, int x, int y, TMouseButton button, TShiftState shift) {
  QPoint local;
  QWidget* receiver = GrabbedOrUnder(target, x, y, local);
  Grab& g = CurrentGrab();
  const Qt::MouseButton b = QtButton(button);
  // The receiver was chosen before the button is cleared, so the release still reaches the
  // grabbing widget; the grab ends only when no button remains down.
  g.held &= ~b;
  if (g.held == Qt::NoButton) g.widget = nullptr;
  SendMouse(receiver, QEvent::MouseButtonRelease, local, b, g.held, shift);
}

void ClickAt(TControl& target, int x, int y, TMouseButton button, TShiftState shift) {
  MousePress(target, x, y, button, shift);
  MouseRelease(target, x, y, button, shift);
}

void DoubleClickAt(TControl& target, int x, int y, TShiftState shift) {
  ClickAt(target, x, y, mbLeft, shift);
  QPoint local;
  QWidget* receiver = ReceiverAt(target, x, y, local);
  Grab& g = CurrentGrab();
  // The click above has ended the grab, so it is set again to route the final release to the
  // widget that took the double click.
  g.widget = receiver;
  g.held = Qt::LeftButton;
  SendMouse(receiver, QEvent::MouseButtonDblClick, local, Qt::LeftButton, Qt::LeftButton, shift);
  MouseRelease(target, x, y, mbLeft, shift);
}

void Click(TControl& target, TMouseButton button) {
  // A width of 100 and a height of 40 give the point (50, 20).
  ClickAt(target, target.Width() / 2, target.Height() / 2, button);
}

void WheelAt(TControl& target, int x, int y, int notches, TShiftState shift) {
  QPoint local;
  QWidget* receiver = ReceiverAt(target, x, y, local);
  const QPointF global = receiver->mapToGlobal(QPointF(local));
  // A wheel turn that a widget leaves goes on to its parent, as Qt passes on the real ones.
  while (receiver) {
    // Each notch is 120 units of vertical angle, so notches of -2 give -240.
    QWheelEvent e(QPointF(local), global, QPoint(), QPoint(0, 120 * notches), CurrentGrab().held, ModifiersOf(shift),
                  Qt::NoScrollPhase, false);
    // Marked accepted before sending, so only a widget that declines the turn clears the flag and
    // lets it pass on.
    e.setAccepted(true);
    QCoreApplication::sendEvent(receiver, &e);
    // The climb stops at a top-level window even when nothing accepted the turn; the point is
    // carried into each parent's coordinates along the way.
    if (e.isAccepted() || receiver->isWindow()) break;
    local = receiver->mapToParent(local);
    receiver = receiver->parentWidget();
  }
}

bool RenderToPng(TControl& control, const std::string& hostPath) {
  QWidget* w = control.Widget();
  const QPixmap shot = w->grab();
  return shot.save(QString::fromStdString(hostPath), "PNG");
}

}  // namespace vcl
