/*
 * Implements TCustomForm as a top-level Qt window. The geometry is kept as a client size plus
 * frame and caption sizes taken from system metrics. Window flags are derived from the border
 * style and icons. Showing and hiding keep Screen's active form up to date. Focus moves send
 * Windows-style focus, enter and exit messages. ShowModal runs through the current modal handler.
 * A form joins Screen in its constructor and leaves it in its destructor. LoadDescription reads
 * the description registered for the class and then runs OnCreate. FormWidget turns Qt's close
 * request into a WM_CLOSE message to the form.
 */
#include "platform/vcl/Forms.h"

#include <QCloseEvent>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/PendingWork.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"
#include "platform/vcl/WindowTitle.h"

namespace vcl {

namespace {

// The position of each name is the index the description reader and writer use for it.
const EnumNames kBorderIconNames{{"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
const EnumNames kBorderStyleNames{{"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
const EnumNames kPositionNames{{"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                                "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};

class FormWidget : public Bridged<QWidget> {
 public:
  explicit FormWidget(TControl* c) : Bridged<QWidget>(c) {}

 protected:
  bool event(QEvent* e) override {
    // The base handling runs first, and its result is returned unchanged.
    const bool done = Bridged<QWidget>::event(e);
    // After Qt has named the window (at its creation, before it is mapped, and at every
    // change of the title), an empty title is written over the name Qt puts in its place.
    switch (e->type()) {
      case QEvent::WinIdChange:
      case QEvent::Show:
      case QEvent::WindowTitleChange:
        if (windowTitle().isEmpty()) ShowEmptyTitle(this);
        break;
      default:
        break;
    }
    return done;
  }
  void closeEvent(QCloseEvent* e) override {
    // Qt never closes the window itself. WM_CLOSE leads to Close, which may hide the form, refuse
    // or end a modal run. Exceptions from handlers go to Application instead of into Qt's event
    // loop.
    e->ignore();
    if (TControl* c = Control()) {
      try {
        c->Perform(WM_CLOSE, 0, 0);
      } catch (...) {
        Application->HandleException(c);
      }
    }
  }
};

}  // namespace

const ClassInfo& TCustomForm::StaticClassInfo() {
  // Width, Height and ParentFont are never stored; the size travels as ClientWidth and
  // ClientHeight. Visible defaults to false. BorderIcons defaults to 7, the first three names.
  static const ClassInfo info(
      "TCustomForm", &TWinControl::StaticClassInfo(),
      PropList<TCustomForm>()
          .Int("Width", &TCustomForm::Width, &TCustomForm::SetWidth)
          .Stored([](TCustomForm&) { return false; })
          .Int("Height", &TCustomForm::Height, &TCustomForm::SetHeight)
          .Stored([](TCustomForm&) { return false; })
          .Bool("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible, false)
          .Bool("ParentFont", &TCustomForm::ParentFont, &TCustomForm::SetParentFont)
          .Stored([](TCustomForm&) { return false; })
          .Ref<TWinControl>("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
          .Set("BorderIcons", kBorderIconNames, &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons, 7)
          .Enum("BorderStyle", kBorderStyleNames, &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, bsSizeable)
          .Int("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
          .Int("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
          .Enum("Position", kPositionNames, &TCustomForm::Position, &TCustomForm::SetPosition, poDesigned)
          .Event("OnActivate", &TCustomForm::OnActivate)
          .Event("OnClose", &TCustomForm::OnClose)
          .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
          .Event("OnCreate", &TCustomForm::OnCreate)
          .Event("OnDeactivate", &TCustomForm::OnDeactivate)
          .Event("OnDestroy", &TCustomForm::OnDestroy)
          .Event("OnShow", &TCustomForm::OnShow)
          .Build());
  return info;
}

const ClassInfo& TForm::StaticClassInfo() {
  static const ClassInfo info("TForm", &TCustomForm::StaticClassInfo());
  return info;
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // Forms start hidden with their own font. Joining Screen makes the form visible to the search
  // that reactivates another form on hide.
  InitVisible(false);
  SetParentFont(false);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Exceptions from OnDestroy are swallowed, so destruction continues.
  SetDestroying();
  try {
    OnDestroy(this);
  } catch (...) {
  }
  if (modal_) modalResult_ = mrCancel;
  Screen->RemoveForm(this);
  // The focus pointers are cleared before the controls go, so removing them does not walk the old
  // focus chain. Deleting from the last control keeps the indices valid.
  focused_ = activeControl_ = nullptr;
  // Controls and components go while this is still a form.
  while (ControlCount() > 0) delete Controls(ControlCount() - 1);
  DestroyComponents();
}

void TCustomForm::LoadDescription() {
  const char* text = FindFormResource(ClassName());
  // Throws EReadError when no description is registered under this class name.
  if (!text) throw EReadError("No form description for " + ClassName());
  LoadDescriptionText(text);
}

void TCustomForm::LoadDescriptionText(std::string_view text) {
  // OnCreate runs only after the whole description is read and loading has ended.
  ReadFormText(*this, text);
  DoCreate();
}

void TCustomForm::DoCreate() { OnCreate(this); }

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // SetVisible only recorded the flag while loading. Clearing it and setting it again does the
  // real show and placement.
  if (Visible()) {
    InitVisible(false);
    SetVisible(true);
  }
}

int TCustomForm::FrameWidth() const {
  // This is the frame width of one side. Sizeable styles use SM_CXFRAME; the other bordered styles
  // use the dialog frame.
  switch (borderStyle_) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return GetSystemMetrics(SM_CXFRAME);
    default: return GetSystemMetrics(SM_CXDLGFRAME);
  }
}

int TCustomForm::CaptionHeight() const {
  if (borderStyle_ == bsNone) return 0;
  // Tool windows use a fixed 16-pixel caption.
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) return 16;
  return GetSystemMetrics(SM_CYCAPTION);
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  // Outer size becomes client size, clamped at 0. For example, if SM_CXFRAME were 4 and
  // SM_CYCAPTION 19, a 300 × 200 sizeable form would get a 292 × 173 client area.
  clientWidth_ = std::max(0, width - 2 * FrameWidth());
  clientHeight_ = std::max(0, height - 2 * FrameWidth() - CaptionHeight());
  TWinControl::SetBounds(left, top, width, height);
}

void TCustomForm::SetClientWidth(int v) {
  clientWidth_ = v;
  // The outer size is derived from the client size, and SetBounds derives the same client size
  // back from it. The Qt widget is then resized.
  SetBounds(Left(), Top(), v + 2 * FrameWidth(), Height());
  UpdateGeometry();
}

void TCustomForm::SetClientHeight(int v) {
  clientHeight_ = v;
  SetBounds(Left(), Top(), Width(), v + 2 * FrameWidth() + CaptionHeight());
  UpdateGeometry();
}

void TCustomForm::UpdateGeometry() {
  // The Qt widget holds the client size. Sizeable styles can be resized by the user; other styles
  // get a fixed size. The window is moved only while hidden, since Place positions it on show.
  if (!WidgetAllocated()) return;
  QWidget* w = Widget();
  if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(clientWidth_, clientHeight_);
  } else {
    w->setFixedSize(clientWidth_, clientHeight_);
  }
  if (!w->isVisible()) w->move(Left(), Top());
  Realign();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  SyncWindowFlags();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  // Keeps the client area across the change, so the outer bounds grow or shrink around it.
  // TWinControl::SetBounds is called directly so that the client size is not recomputed.
  const int cw = clientWidth_, ch = clientHeight_;
  borderStyle_ = style;
  clientWidth_ = cw;
  clientHeight_ = ch;
  TWinControl::SetBounds(Left(), Top(), cw + 2 * FrameWidth(), ch + 2 * FrameWidth() + CaptionHeight());
  SyncWindowFlags();
  UpdateGeometry();
}

std::unique_ptr<NativeWidget> TCustomForm::CreateNative() { return std::make_unique<FormWidget>(this); }

void TCustomForm::SyncWidget() {
  TWinControl::SyncWidget();
  if (!WidgetAllocated()) return;
  SyncWindowFlags();
  Widget()->setWindowTitle(ToQString(Caption()));
}

void TCustomForm::SyncWindowFlags() {
  if (!WidgetAllocated()) return;
  QWidget* w = Widget();
  // CustomizeWindowHint makes only the listed buttons appear. bsDialog never gets minimise or
  // maximise buttons. Setting the flags hides a shown widget in Qt, hence the show; flags are set
  // only when they change.
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint;
  if (borderStyle_ == bsNone) f |= Qt::FramelessWindowHint;
  else f |= Qt::WindowTitleHint;
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) f |= Qt::Tool;
  if (borderIcons_ & (1u << biSystemMenu)) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((borderIcons_ & (1u << biMinimize)) && borderStyle_ != bsDialog) f |= Qt::WindowMinimizeButtonHint;
  if ((borderIcons_ & (1u << biMaximize)) && borderStyle_ != bsDialog) f |= Qt::WindowMaximizeButtonHint;
  const bool shown = w->isVisible();
  if (w->windowFlags() != f) {
    w->setWindowFlags(f);
    if (shown) w->show();
  }
}

void TCustomForm::TextChanged() {
  if (WidgetAllocated()) Widget()->setWindowTitle(ToQString(Caption()));
}

void TCustomForm::Place() {
  int x = Left(), y = Top();
  // Centring uses the outer size. For example, a 400 × 300 form on a 1024 × 768 screen goes to
  // (312, 234).
  auto centreOn = [&](int ox, int oy, int ow, int oh) {
    x = ox + (ow - Width()) / 2;
    y = oy + (oh - Height()) / 2;
  };
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      centreOn(0, 0, Screen->Width(), Screen->Height());
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* over = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      // poOwnerFormCenter falls back to the main form. The screen is used when there is no main
      // form or this form is the main form.
      if (!over) over = Application->MainForm();
      if (over && over != this)
        centreOn(over->Left(), over->Top(), over->Width(), over->Height());
      else
        centreOn(0, 0, Screen->Width(), Screen->Height());
      break;
    }
    default:
      break;
  }
  // The bounds are updated only when they changed, but the widget is always moved.
  if (x != Left() || y != Top()) TWinControl::SetBounds(x, y, Width(), Height());
  Widget()->move(x, y);
}

void TCustomForm::SetVisible(bool v) {
  // While loading, the flag is only recorded; Loaded shows the form later.
  if (IsLoading()) {
    InitVisible(v);
    return;
  }
  QWidget* w = Widget();
  // Returns early only when both the flag and the Qt widget already agree.
  if (v == Visible() && v == w->isVisible()) return;
  InitVisible(v);
  if (v) {
    // Flags, size and position are set before show, so the window appears in its final place.
    // OnShow runs before OnActivate. Focus then goes to ActiveControl if it can take it, else to
    // the first control, but only when nothing has focus yet.
    SyncWindowFlags();
    UpdateGeometry();
    Place();
    w->show();
    w->raise();
    w->activateWindow();
    TCustomForm* previous = Screen->ActiveForm();
    if (previous && previous != this) previous->active_ = false;
    Screen->SetActiveForm(this);
    active_ = true;
    OnShow(this);
    Activate();
    if (activeControl_ && activeControl_->CanFocus())
      FocusControl(activeControl_);
    else if (!focused_)
      SelectFirst();
  } else {
    w->hide();
    active_ = false;
    if (Screen->ActiveForm() == this) {
      Screen->SetActiveForm(nullptr);
      // The window below becomes active again; that is no new activation.
      for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != this && f->Visible()) {
          Screen->SetActiveForm(f);
          f->active_ = true;
          if (f->focused_ && f->focused_->WidgetAllocated()) {
            NativeWidget::SettingFocus() = true;
            f->focused_->Widget()->setFocus(Qt::OtherFocusReason);
            NativeWidget::SettingFocus() = false;
          }
          break;
        }
      }
    }
  }
}

void TCustomForm::Activate() { OnActivate(this); }

void TCustomForm::SetActiveControl(TWinControl* control) {
  // While loading or hidden, the control is only remembered; SetVisible focuses it on show.
  if (IsLoading() || !Visible()) {
    activeControl_ = control;
    return;
  }
  if (control && !control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FocusControl(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
  // Passing the form itself means no active control.
  if (control == this) control = nullptr;
  activeControl_ = control;
  if (!Visible()) return;
  if (control == focused_) return;
  TWinControl* old = focused_;
  focused_ = control;
  // The old control gets WM_KILLFOCUS carrying the new one. A handler may move the focus again,
  // which the next check detects.
  if (old) old->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(control), 0);
  if (focused_ != control) return;  // a handler moved the focus elsewhere
  if (control) {
    NativeWidget::SettingFocus() = true;
    control->Widget()->setFocus(Qt::OtherFocusReason);
    NativeWidget::SettingFocus() = false;
    control->Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  // Exit and enter go to every control between the old and the new focus and their common
  // parent: focus moving into a child (a grid's editor) does not leave the parent.
  auto chain = [this](TWinControl* c) {
    std::vector<TWinControl*> out;
    for (; c && c != this; c = c->Parent()) out.push_back(c);
    return out;
  };
  // Each chain runs from a control up to, but not including, the form. For example, moving from
  // Edit1 in Panel1 to Editor in Grid1 in Panel1 gives Edit1 CM_EXIT, then Grid1 and Editor
  // CM_ENTER, outermost first. Panel1 gets neither.
  const auto from = chain(old), to = chain(control);
  for (TWinControl* c : from)
    if (std::find(to.begin(), to.end(), c) == to.end()) c->Perform(CM_EXIT, 0, 0);
  for (auto it = to.rbegin(); it != to.rend(); ++it)
    if (std::find(from.begin(), from.end(), *it) == from.end() && focused_ == control) (*it)->Perform(CM_ENTER, 0, 0);
}

void TCustomForm::SelectFirst() {
  // Does nothing when FindNextControl finds no control.
  if (TWinControl* first = FindNextControl(nullptr, true, true)) FocusControl(first);
}

void TCustomForm::ControlRemoved(TControl* c) {
  // Clears the pointer when c is the focused control or any of its parents. Removing a container
  // therefore drops focus that lies inside it.
  for (TControl* p = focused_; p; p = p->Parent())
    if (p == c) {
      focused_ = nullptr;
      break;
    }
  for (TControl* p = activeControl_; p; p = p->Parent())
    if (p == c) {
      activeControl_ = nullptr;
      break;
    }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // During a modal run, Close only sets mrCancel. ShowModal then ends, calls OnClose and hides the
  // form; CloseQuery is not asked.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  OnClose(this, action);
  // caHide is the default and caNone cancels; any other action hides the form. Closing the main
  // form ends the application.
  if (action == caNone) return;
  Hide();
  if (Application->MainForm() == this) Application->Terminate();
}

int TCustomForm::ShowModal() {
  if (Visible()) throw EInvalidOperation("Cannot make a visible window modal");
  // What the program has pending is done before it waits for the user.
  rtl::FinishPendingWork();
  modalResult_ = mrNone;
  modal_ = true;
  Widget()->setWindowModality(Qt::ApplicationModal);
  int result = mrCancel;
  try {
    Show();
    result = CurrentModalHandler().RunModal(*this);
    // A run that ended without a result counts as mrCancel. OnClose's action is ignored, and the
    // form is always hidden. On an exception, the modal state is cleared and the form hidden
    // before the rethrow.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    result = modalResult_;
    TCloseAction action = caHide;
    OnClose(this, action);
  } catch (...) {
    modal_ = false;
    Hide();
    throw;
  }
  modal_ = false;
  Hide();
  return result;
}

bool TCustomForm::DialogKey(WORD key, TShiftState shift) {
  switch (key) {
    case VK_TAB:
      // Ctrl+Tab is left unhandled. Shift+Tab moves backwards.
      if (shift & ssCtrl) return false;
      SelectNext(focused_, !(shift & ssShift), true);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // Arrow keys act only when something has focus. Right and down move forwards.
      if (!focused_) return false;
      SelectNext(focused_, key == VK_RIGHT || key == VK_DOWN, false);
      return true;
    case VK_RETURN:
    case VK_ESCAPE: {
      // The first focusable control in tab order that wants the key is clicked. With Ctrl or Alt
      // held, the key is left unhandled.
      if (shift & (ssCtrl | ssAlt)) return false;
      std::vector<TWinControl*> all;
      GetTabOrderList(all);
      for (TWinControl* c : all)
        if (c->WantsDialogKey(key) && c->CanFocus()) {
          c->Click();
          return true;
        }
      return false;
    }
    default:
      return false;
  }
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_NEXTDLGCTL:
      // A zero low word in LParam means WParam gives the direction, with 0 meaning forwards.
      // Otherwise WParam is the control to focus.
      if ((m.LParam & 0xFFFF) == 0) {
        SelectNext(focused_ ? focused_ : activeControl_, m.WParam == 0, true);
      } else if (auto* target = reinterpret_cast<TWinControl*>(m.WParam)) {
        if (target->CanFocus()) FocusControl(target);
      }
      m.Result = 0;
      return;
    case CM_CANCELMODE:
      // A mouse press elsewhere or a menu: the focused control ends its mouse mode.
      if (focused_ && reinterpret_cast<TControl*>(m.LParam) != focused_) focused_->Perform(CM_CANCELMODE, 0, m.LParam);
      return;
    case CM_DIALOGKEY:
      // Result is 1 when the form handled the key.
      m.Result = DialogKey(static_cast<WORD>(m.WParam), KeyDataToShiftState(m.LParam)) ? 1 : 0;
      return;
    case WM_CLOSE:
      Close();
      return;
    default:
      TWinControl::WndProc(m);
  }
}

}  // namespace vcl
