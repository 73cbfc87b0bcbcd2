#include "platform/vcl/UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/QtText.h"

namespace vcl {

namespace {

QString KeyText(WORD vk, TShiftState shift) {
  if (shift & (ssCtrl | ssAlt)) return QString();
  switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_TAB: return QStringLiteral("\t");
    case VK_ESCAPE: return QString(QChar(27));
    case VK_BACK: return QString(QChar(8));
    case VK_SPACE: return QStringLiteral(" ");
    default: break;
  }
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
  if (vk == VK_TAB && (shift & ssShift)) key = Qt::Key_Backtab;
  SendKey(target.Widget(), key, ModifiersOf(shift), KeyText(vk, shift));
}

void PressKey(TCustomForm& form, WORD vk, TShiftState shift) {
  TWinControl* target = form.FocusedControl();
  PressKey(target ? *target : static_cast<TWinControl&>(form), vk, shift);
}

void TypeText(TWinControl& target, const AnsiString& text874) {
  for (char c : text874) {
    const auto u = static_cast<unsigned char>(c);
    const QString text = ToQString(std::string(1, c));
    int key = Qt::Key_unknown;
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

void ClickAt(TControl& target, int x, int y, TMouseButton button) {
  QWidget* w = target.Widget();
  // A child widget of the control (a radio button) takes the click where it lies.
  QWidget* receiver = w->childAt(x, y);
  QPoint local(x, y);
  if (receiver && !dynamic_cast<NativeWidget*>(receiver)) {
    local = receiver->mapFrom(w, local);
  } else {
    receiver = w;
  }
  const Qt::MouseButton b = button == mbRight ? Qt::RightButton : Qt::LeftButton;
  const QPointF global = receiver->mapToGlobal(QPointF(local));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, b, b, Qt::NoModifier);
  QCoreApplication::sendEvent(receiver, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, b, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(receiver, &release);
}

void Click(TControl& target, TMouseButton button) {
  ClickAt(target, target.Width() / 2, target.Height() / 2, button);
}

bool RenderToPng(TControl& control, const std::string& hostPath) {
  QWidget* w = control.Widget();
  const QPixmap shot = w->grab();
  return shot.save(QString::fromStdString(hostPath), "PNG");
}

}  // namespace vcl
