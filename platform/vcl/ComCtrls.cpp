#include "platform/vcl/ComCtrls.h"

#include <QProgressBar>

#include "platform/vcl/QtBridge.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

const ClassInfo& TProgressBar::StaticClassInfo() {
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
  n->setTextVisible(false);
  return n;
}

void TProgressBar::SyncWidget() {
  TWinControl::SyncWidget();
  auto* bar = static_cast<QProgressBar*>(Widget());
  bar->setRange(min_, max_);
  bar->setValue(position_);
}

void TProgressBar::CheckRange(int min, int max) const {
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
  position_ = std::clamp(v, min_, std::max(min_, max_));
  if (!WidgetAllocated()) return;
  static_cast<QProgressBar*>(Widget())->setValue(position_);
  Repaint();
}

}  // namespace vcl
