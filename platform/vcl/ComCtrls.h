#pragma once
// The progress bar.
#include "platform/vcl/Controls.h"

namespace vcl {

class TProgressBar : public TWinControl {
  VCL_CLASS(TProgressBar)
 public:
  explicit TProgressBar(TComponent* owner);
  int Min() const { return min_; }
  // A minimum above the maximum (or a maximum below the minimum) raises EInvalidOperation
  // "TProgressBar property out of range" and changes nothing.
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  // Held within Min..Max; the bar repaints at once.
  void SetPosition(int v);
  int Step() const { return step_; }
  void SetStep(int v) { step_ = v; }
  void StepBy(int delta) { SetPosition(position_ + delta); }

 protected:
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;

 private:
  void CheckRange(int min, int max) const;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int step_ = 10;
};

}  // namespace vcl
