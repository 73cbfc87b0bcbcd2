#pragma once
// The Qt side of a control: a widget whose input becomes window messages, whose painting goes
// through WM_PAINT, and whose own (native) handlers the controls' default handling calls.
#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

#include "platform/vcl/Controls.h"

namespace vcl {

class NativeWidget {
 public:
  explicit NativeWidget(TControl* control) : control_(control) {}
  virtual ~NativeWidget() = default;
  virtual QWidget* AsWidget() = 0;
  // The widget a paint event of the control is for: a scroll area's events come from its
  // viewport, which is then the only widget that may be painted on.
  virtual QWidget* PaintedWidget() { return AsWidget(); }
  // Where the client area begins in the widget: a scroll area's viewport lies inside its frame
  // and margins; every other widget's client area begins at its own corner.
  virtual QPoint ClientOffset() { return QPoint(0, 0); }
  // The widget's own handling of an event, as if the class library were not there.
  virtual void NativeKey(QKeyEvent* e) = 0;
  virtual void NativeMouse(QMouseEvent* e) = 0;
  virtual void NativeFocus(QFocusEvent* e) = 0;
  // True for widgets whose painting is Qt's own (edits, lists, buttons).
  virtual bool PaintsNatively() const { return false; }
  void PaintNativeNow(QPaintEvent* e) { inNativePaint_ = true; NativePaint(e); inNativePaint_ = false; }
  TControl* Control() const { return control_; }
  void Detach() { control_ = nullptr; }
  // Input of the widget is being handled (its control may be freed meanwhile).
  bool Dispatching() const { return dispatching_ > 0; }
  // Marks the handling of one input event for its lifetime.
  class DispatchScope {
   public:
    explicit DispatchScope(NativeWidget* n) : n_(n) { ++n_->dispatching_; }
    ~DispatchScope() { --n_->dispatching_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    NativeWidget* n_;
  };
  // Set while the class library itself moves the Qt focus.
  static bool& SettingFocus();

 protected:
  virtual void NativePaint(QPaintEvent* e) = 0;
  // Routing of Qt's events into the control's window procedure.
  bool RouteEvent(QEvent* e);
  void RoutePaint(QPaintEvent* e);
  bool inNativePaint_ = false;

 private:
  TControl* control_;
  int dispatching_ = 0;
};

template <class Base>
class Bridged : public Base, public NativeWidget {
 public:
  template <class... A>
  explicit Bridged(TControl* control, A&&... args) : Base(std::forward<A>(args)...), NativeWidget(control) {}
  QWidget* AsWidget() override { return this; }
  QWidget* PaintedWidget() override {
    if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>)
      return this->viewport();
    else
      return this;
  }
  QPoint ClientOffset() override {
    if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>) {
      const QMargins margins = this->viewportMargins();
      return this->contentsRect().topLeft() + QPoint(margins.left(), margins.top());
    } else {
      return QPoint(0, 0);
    }
  }
  void NativeKey(QKeyEvent* e) override {
    if (e->type() == QEvent::KeyPress)
      Base::keyPressEvent(e);
    else
      Base::keyReleaseEvent(e);
  }
  void NativeMouse(QMouseEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress: Base::mousePressEvent(e); break;
      case QEvent::MouseButtonRelease: Base::mouseReleaseEvent(e); break;
      case QEvent::MouseButtonDblClick: Base::mouseDoubleClickEvent(e); break;
      default: Base::mouseMoveEvent(e); break;
    }
  }
  void NativeFocus(QFocusEvent* e) override {
    if (e->type() == QEvent::FocusIn)
      Base::focusInEvent(e);
    else
      Base::focusOutEvent(e);
  }
  bool PaintsNatively() const override { return !std::is_same_v<Base, QWidget>; }

 protected:
  bool event(QEvent* e) override {
    if (Control() && RouteEvent(e)) return true;
    return Base::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (inNativePaint_ || !Control()) {
      Base::paintEvent(e);
      return;
    }
    RoutePaint(e);
  }
  void NativePaint(QPaintEvent* e) override { Base::paintEvent(e); }
};

// Mouse input of a child widget that is the control's client area (a list's viewport): its
// coordinates are client coordinates. Install on that child as an event filter.
class ClientAreaFilter : public QObject {
 public:
  ClientAreaFilter(TControl* control, QObject* parent) : QObject(parent), control_(control) {}
  void Detach() { control_ = nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TControl* control_;
};

// Qt's key to a virtual-key code, and back.
WORD VirtualKeyOf(const QKeyEvent& e);
int QtKeyOf(WORD vk);
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);
// The character a key press gives, as an 874 byte (0 for none).
unsigned char CharOf(const QKeyEvent& e, WORD vk);
QKeyEvent MakeKeyEvent(QEvent::Type type, WORD vk, char ch, TShiftState shift);
// A Qt mouse event equivalent to a mouse message.
QMouseEvent MakeMouseEvent(const TMessage& m, QWidget* widget);

}  // namespace vcl
