// The grid's scroll bars and mouse wheel: bars beside the client area where the cells do not
// fit, telling the grid of their use as WM_VSCROLL and WM_HSCROLL; the wheel moves the current
// row.
#include <QScrollBar>
#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

namespace {

// The grid's window with its two scroll bars as child widgets.
class GridWidget : public Bridged<QWidget> {
 public:
  explicit GridWidget(TCustomGrid* grid) : Bridged<QWidget>(grid) {
    vert = MakeBar(Qt::Vertical, WM_VSCROLL);
    horz = MakeBar(Qt::Horizontal, WM_HSCROLL);
  }
  QScrollBar* vert;
  QScrollBar* horz;

 private:
  QScrollBar* MakeBar(Qt::Orientation o, UINT msg) {
    auto* bar = new QScrollBar(o, this);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar, msg](int action) {
      WORD code = SB_ENDSCROLL;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
        default: return;
      }
      Send(msg, code, bar->sliderPosition());
    });
    return bar;
  }
  void Send(UINT msg, WORD code, int pos) {
    TControl* c = Control();
    if (!c) return;
    try {
      c->Perform(msg, static_cast<WPARAM>(code) | (static_cast<WPARAM>(std::max(0, pos)) << 16), 0);
    } catch (...) {
      if (Application) Application->HandleException(c);
    }
  }
};

GridWidget* GridWidgetOf(TControl* c) { return c->WidgetAllocated() ? dynamic_cast<GridWidget*>(c->Native()) : nullptr; }

// Whether cells of the given sizes, with a grid line after each, fit into the length.
bool AllFit(const std::vector<int>& sizes, int line, int length) {
  long total = -line;
  for (int s : sizes) total += s + line;
  return total <= length;
}

// The greatest first scrolling index from which the last cells still fill the length left
// beside the fixed ones.
int LastFirstScrolling(const std::vector<int>& sizes, int fixed, int line, int length) {
  int avail = length;
  for (int i = 0; i < fixed; ++i) avail -= sizes[static_cast<std::size_t>(i)] + line;
  int first = static_cast<int>(sizes.size()) - 1;
  int used = sizes[static_cast<std::size_t>(first)];
  while (first - 1 >= fixed && used + line + sizes[static_cast<std::size_t>(first - 1)] <= avail) {
    --first;
    used += line + sizes[static_cast<std::size_t>(first)];
  }
  return std::max(fixed, first);
}

}  // namespace

std::unique_ptr<NativeWidget> TCustomGrid::CreateNative() { return std::make_unique<GridWidget>(this); }

void TCustomGrid::SyncWidget() {
  TCustomControl::SyncWidget();
  UpdateScrollBars();
}

void TCustomGrid::VisibleChanged() {
  TCustomControl::VisibleChanged();
  UpdateScrollBars();
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollBars();
}

void TCustomGrid::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  UpdateScrollBars();
}

int TCustomGrid::ClientWidth() const {
  return std::max(0, Width() - (vertShown_ ? GetSystemMetrics(SM_CXVSCROLL) : 0));
}

int TCustomGrid::ClientHeight() const {
  return std::max(0, Height() - (horzShown_ ? GetSystemMetrics(SM_CYHSCROLL) : 0));
}

int TCustomGrid::MaxTopRow() const { return LastFirstScrolling(rowHeights_, fixedRows_, gridLineWidth_, ClientHeight()); }

int TCustomGrid::MaxLeftCol() const { return LastFirstScrolling(colWidths_, fixedCols_, gridLineWidth_, ClientWidth()); }

void TCustomGrid::UpdateScrollBars() {
  // A hidden grid (the transfer's field map) keeps no bars and spends nothing on them.
  bool vert = false, horz = false;
  if (!IsLoading() && Visible() && scrollBars_ != ssNone) {
    const bool canVert = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const bool canHorz = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    horz = canHorz && !AllFit(colWidths_, gridLineWidth_, Width());
    vert = canVert && !AllFit(rowHeights_, gridLineWidth_, Height() - (horz ? bar : 0));
    if (vert && canHorz && !horz) horz = !AllFit(colWidths_, gridLineWidth_, Width() - bar);
  }
  const bool changed = vert != vertShown_ || horz != horzShown_;
  if (!changed && !vert && !horz && (IsLoading() || !Visible())) return;
  vertShown_ = vert;
  horzShown_ = horz;
  if (GridWidget* w = GridWidgetOf(this)) {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    w->vert->setGeometry(Width() - bar, 0, bar, std::max(0, Height() - (horz ? bar : 0)));
    w->horz->setGeometry(0, Height() - bar, std::max(0, Width() - (vert ? bar : 0)), bar);
    w->vert->setVisible(vert);
    w->horz->setVisible(horz);
  }
  // A larger client area may show the last cells with fewer scrolled off.
  if (Visible() && !IsLoading()) {
    if (topRow_ > MaxTopRow()) SetTopRow(MaxTopRow());
    if (leftCol_ > MaxLeftCol()) SetLeftCol(MaxLeftCol());
  }
  SyncScrollPos();
  if (changed) {
    Invalidate();
    MoveEditorToCurrentCell();
  }
}

void TCustomGrid::SyncScrollPos() {
  GridWidget* w = GridWidgetOf(this);
  if (!w) return;
  const bool tracking = HasOption(options_, goThumbTracking);
  auto set = [tracking](QScrollBar* bar, bool shown, int min, int max, int page, int value) {
    if (!shown) return;
    const QSignalBlocker block(bar);
    bar->setTracking(tracking);
    bar->setRange(min, max);
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(1);
    bar->setValue(value);
  };
  set(w->vert, vertShown_, fixedRows_, MaxTopRow(), VisibleRowCount(), topRow_);
  set(w->horz, horzShown_, fixedCols_, MaxLeftCol(), VisibleColCount(), leftCol_);
}

void TCustomGrid::ModifyScrollBar(bool vertical, WORD code, int pos) {
  const int current = vertical ? topRow_ : leftCol_;
  const int min = vertical ? fixedRows_ : fixedCols_;
  const int max = vertical ? MaxTopRow() : MaxLeftCol();
  const int page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
  int next = current;
  switch (code) {
    case SB_LINEUP: next = current - 1; break;
    case SB_LINEDOWN: next = current + 1; break;
    case SB_PAGEUP: next = current - page; break;
    case SB_PAGEDOWN: next = current + page; break;
    case SB_THUMBPOSITION: next = pos; break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the grid follows the thumb when it is let go.
      if (HasOption(options_, goThumbTracking)) next = pos;
      break;
    case SB_TOP: next = min; break;
    case SB_BOTTOM: next = max; break;
    default: return;
  }
  next = std::clamp(next, min, std::max(min, max));
  if (vertical)
    SetTopRow(next);
  else
    SetLeftCol(next);
  SyncScrollPos();
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  (void)shift;
  (void)mousePos;
  // Each notch moves the current row by one, up for a turn away from the user.
  wheelDelta_ += wheelDelta;
  while (wheelDelta_ >= 120) {
    wheelDelta_ -= 120;
    if (row_ > fixedRows_) MoveCurrent(col_, row_ - 1, true);
  }
  while (wheelDelta_ <= -120) {
    wheelDelta_ += 120;
    if (row_ < rowCount_ - 1) MoveCurrent(col_, row_ + 1, true);
  }
  return true;
}

}  // namespace vcl
