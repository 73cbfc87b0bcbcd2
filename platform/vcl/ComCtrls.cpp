/*
 * Implements a progress bar that keeps Min, Max, Position and Step itself and mirrors them onto a
 * Qt progress bar once the widget exists. The setters check the range, pull the position back
 * inside it, and then push everything to the widget.
 */
#include "platform/vcl/ComCtrls.h"

#include <QProgressBar>

#include "platform/vcl/QtBridge.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

const ClassInfo& TProgressBar::StaticClassInfo() {
  // The property defaults here match the field initialisers: 100, 0, 0 and 10.
  static const ClassInfo info("TProgressBar", &TWinControl::StaticClassInfo(),
                              PropList<TProgressBar>()
                                  .Int("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100)
                                  .Int("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0)
                                  .Int("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0)
                                  .Int("Step", &TProgressBar::Step, &TProgressBar::SetStep, 10)
                                  .Build());
  return info;
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

std::unique_ptr<NativeWidget> TProgressBar::CreateNative() {
  auto n = std::make_unique<Bridged<QProgressBar>>(this);
  // The percentage text is hidden, so only the bar shows.
  n->setTextVisible(false);
  return n;
}

namespace {

// Qt draws a range without width as an endless busy bar; here such a bar stays empty.
void ShowOn(QProgressBar& bar, int min, int max, int position) {
  // For example, Min = Max = 5 shows a range of 0 to 1 at value 0.
  if (min == max) {
    bar.setRange(0, 1);
    bar.setValue(0);
    return;
  }
  bar.setRange(min, max);
  bar.setValue(position);
}

}  // namespace

void TProgressBar::SyncWidget() {
  TWinControl::SyncWidget();
  ShowOn(*static_cast<QProgressBar*>(Widget()), min_, max_, position_);
}

void TProgressBar::CheckRange(int min, int max) const {
  // While a description loads, Min may exceed Max for a moment as the properties arrive one at a
  // time.
  if (min > max && !IsLoading()) throw EInvalidOperation(ClassName() + " property out of range");
}

void TProgressBar::SetMin(int v) {
  CheckRange(v, max_);
  min_ = v;
  if (position_ < min_) position_ = min_;
  if (WidgetAllocated()) SyncWidget();
}

void TProgressBar::SetMax(int v) {
  CheckRange(min_, v);
  max_ = v;
  if (position_ > max_) position_ = max_;
  if (WidgetAllocated()) SyncWidget();
}

void TProgressBar::SetPosition(int v) {
  // The upper bound is max(min, max), so a Min above Max, which is possible while loading, still
  // gives a valid clamp. For example, Min 50 and Max 20 give a position of 50.
  position_ = std::clamp(v, min_, std::max(min_, max_));
  if (!WidgetAllocated()) return;
  ShowOn(*static_cast<QProgressBar*>(Widget()), min_, max_, position_);
  Repaint();
}

}  // namespace vcl
