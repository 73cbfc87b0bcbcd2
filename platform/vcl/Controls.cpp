/*
 * Implements the control layer over Qt widgets. TControl keeps bounds, text, font, colour and
 * visibility, creates its native widget on the first Widget() call, and copies its state onto it.
 * Windows-style messages pass through Perform, WndProc and DefaultHandler, becoming mouse events,
 * clicks and popup menus, and are also passed on to natively painting widgets. TWinControl adds
 * children, tab order, focus through the parent form, keyboard and dialog-key handling, and edge
 * alignment. TCustomControl and TGraphicControl paint through a canvas that is bound to the paint
 * context only for the duration of a call.
 */
#include "platform/vcl/Controls.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

namespace {
// The keyboard shift state is stored here by SetKeyboardShiftState and read back through
// KeyboardShiftState.
TShiftState g_shift = 0;
const EnumNames kAlignNames{{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};

// A drop-down's window: on top of all others, placed where it is asked to be (not by the window
// manager), never activated.
Qt::WindowFlags DesktopWindowFlags() {
  return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint |
         Qt::X11BypassWindowManagerHint;
}

// Mouse key data carries the Shift, Ctrl and button bits, but not Alt, so Alt is taken from the
// stored keyboard state.
TShiftState MouseShift(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (KeyboardShiftState() & ssAlt) s |= ssAlt;
  return s;
}
}  // namespace

TShiftState KeyboardShiftState() { return g_shift; }
void SetKeyboardShiftState(TShiftState shift) { g_shift = shift; }
TShiftState KeyDataToShiftState(LPARAM keyData) {
  // Shift and Ctrl come from the stored state, while Alt comes from a bit in the key data.
  TShiftState s = g_shift & (ssShift | ssCtrl);
  if (keyData & KF_ALTDOWN_BIT) s |= ssAlt;
  return s;
}

// ---- TControl

const ClassInfo& TControl::StaticClassInfo() {
  // Color is written only when it is neither inherited nor the default, and Font only when
  // ParentFont is off.
  static const ClassInfo info(
      "TControl", &TComponent::StaticClassInfo(),
      PropList<TControl>()
          .Int("Left", &TControl::Left, &TControl::SetLeft)
          .Int("Top", &TControl::Top, &TControl::SetTop)
          .Int("Width", &TControl::Width, &TControl::SetWidth)
          .Int("Height", &TControl::Height, &TControl::SetHeight)
          .Enum("Align", kAlignNames, &TControl::Align, &TControl::SetAlign, alNone)
          .Str("Caption", &TControl::GetText, &TControl::SetText)
          .Int("Color", &TControl::Color, &TControl::SetColor)
          .Stored([](TControl& c) { return !c.ParentColor() && c.Color() != c.DefaultColor(); })
          .Int("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
          .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
          .Obj("Font", &TControl::Font)
          .Stored([](TControl& c) { return !c.ParentFont(); })
          .Str("Hint", [](TControl& c) { return c.Hint; }, [](TControl& c, const AnsiString& v) { c.Hint = v; })
          .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false)
          .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
          .Ref<TPopupMenu>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
          .Bool("Visible", &TControl::Visible, &TControl::SetVisible, true)
          .Event("OnClick", &TControl::OnClick)
          .Event("OnDblClick", &TControl::OnDblClick)
          .Event("OnMouseDown", &TControl::OnMouseDown)
          .Event("OnMouseMove", &TControl::OnMouseMove)
          .Event("OnMouseUp", &TControl::OnMouseUp)
          .Build());
  return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  EnsureQtApplication();
  // Any change to the font runs FontChanged.
  font_.OnChange = TNotifyEvent([this](TObject*) { FontChanged(); });
}

TControl::~TControl() {
  // The popup menu link is dropped, so the menu never notifies this control after it is freed.
  SetDestroying();
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  if (parent_) parent_->RemoveControl(this);
  DestroyWidget();
}

void TControl::DestroyWidget() {
  if (!native_) return;
  native_->Detach();
  ReleaseCaptureOf(this);
  if (native_->Dispatching()) {
    // Freed by a handler of the widget's own input: the widget goes once Qt is done with it,
    // out of its parent, which may go at once.
    QWidget* w = native_.release()->AsWidget();
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
    return;
  }
  // When no input is being dispatched, the widget is destroyed at once.
  native_.reset();
}

// The widget is built on first use, and with it the parent's widget through parent_->Widget().
// SyncWidget then copies this control's state onto the new widget.
QWidget* TControl::Widget() {
  if (!native_) {
    native_ = CreateNative();
    QWidget* w = native_->AsWidget();
    if (parent_ && !desktopWindow_) w->setParent(parent_->Widget());
    if (desktopWindow_) {
      w->setWindowFlags(DesktopWindowFlags());
      w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // Only windowed controls take focus, and only by a click; other focus moves go through the
    // form.
    w->setFocusPolicy(IsWindowed() ? Qt::ClickFocus : Qt::NoFocus);
    // The pointer is tracked without a button held, as every window sees its mouse moves.
    w->setMouseTracking(true);
    SyncWidget();
  }
  return native_->AsWidget();
}

bool TControl::WidgetAllocated() const { return native_ != nullptr; }

std::unique_ptr<NativeWidget> TControl::CreateNative() { return std::make_unique<Bridged<QWidget>>(this); }

void TControl::SyncWidget() {
  if (!native_) return;
  QWidget* w = native_->AsWidget();
  UpdateGeometry();
  w->setFont(ToQFont(font_));
  w->setEnabled(enabled_);
  // Visibility is set only for a parented widget that is not a desktop window, and at design time
  // hidden controls still show.
  if (parent_ && !desktopWindow_) w->setVisible(visible_ || IsDesigning());
}

void TControl::SetDesktopWindow(bool on) {
  if (on == desktopWindow_) return;
  desktopWindow_ = on;
  if (!native_) return;
  QWidget* w = native_->AsWidget();
  // setParent hides a Qt widget, so the widget is shown again afterwards only if it was visible
  // before.
  const bool shown = visible_ && w->isVisible();
  if (on) {
    w->setParent(nullptr, DesktopWindowFlags());
    w->setAttribute(Qt::WA_ShowWithoutActivating);
  } else if (parent_) {
    w->setParent(parent_->Widget(), Qt::Widget);
  }
  UpdateGeometry();
  w->setVisible(shown);
}

void TControl::UpdateGeometry() {
  if (!native_) return;
  // A negative width or height reaches Qt as 0.
  native_->AsWidget()->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
}

TCustomForm* TControl::ParentForm() const {
  // The walk climbs to the topmost parent; the result is null when that parent is not a form.
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Only a direct self-parent is rejected.
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_) {
    parent_->InsertControl(this);
    // A newly parented control takes the parent's font and colour at once, provided it inherits
    // them.
    if (parentFont_) ParentFontChanged();
    if (parentColor_) ParentColorChanged();
    // A widget is created or reparented here only when this control or its new parent already has
    // a widget; otherwise the work waits for the first Widget() call.
    if ((native_ || parent_->WidgetAllocated()) && !desktopWindow_) {
      QWidget* w = Widget();
      w->setParent(parent_->Widget());
      SyncWidget();
    }
  } else if (native_) {
    // A control that loses its parent keeps its widget, but the widget is hidden and left without
    // a parent.
    native_->AsWidget()->hide();
    native_->AsWidget()->setParent(nullptr);
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // This early return also ends the nested passes of Realign, since a repeated layout finds the
  // bounds already set.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  UpdateGeometry();
  BoundsChanged();
  // An aligned child that moves lays out its parent again; while loading, Loaded does this once
  // instead.
  if (parent_ && align_ != alNone && !IsLoading()) parent_->Realign();
}

TPoint TControl::ClientOrigin() const {
  // The client area as the widget lays it out: inside a list's frame, while a grid's scroll
  // bars lie beside it and move nothing.
  if (desktopWindow_ && !native_) const_cast<TControl*>(this)->Widget();  // its client area lies inside the border
  if (native_) {
    const QPoint inner = native_->ClientOffset();
    // A desktop window is placed in screen coordinates, so its client origin is its own position
    // plus the border offset.
    if (desktopWindow_) return {left_ + inner.x(), top_ + inner.y()};
    const QPoint p = native_->AsWidget()->mapToGlobal(inner);
    return {p.x(), p.y()};
  }
  // Without a widget, the origin is summed up the parent chain. For example, (10, 5) inside a
  // parent whose client origin is (100, 200) gives (110, 205).
  TPoint p{left_, top_};
  if (parent_) {
    const TPoint o = parent_->ClientOrigin();
    p.X += o.X;
    p.Y += o.Y;
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  const TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  const TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  VisibleChanged();
  // A hidden aligned control stops taking space, because Realign skips invisible controls.
  if (parent_ && align_ != alNone && !IsLoading()) parent_->Realign();
}

void TControl::VisibleChanged() {
  // The widget of a control with no parent that is not a desktop window is left untouched here.
  if (native_ && (parent_ || desktopWindow_)) native_->AsWidget()->setVisible(visible_);
}

bool TControl::Showing() const {
  if (!visible_) return false;
  // A parentless control is showing only if its widget is visible; a child follows its parent's
  // answer.
  if (!parent_) return native_ && native_->AsWidget()->isVisible();
  return parent_->Showing();
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  EnabledChanged();
}

void TControl::EnabledChanged() {
  if (native_) native_->AsWidget()->setEnabled(enabled_);
  Invalidate();
}

void TControl::SetText(const AnsiString& text) {
  if (text == text_) return;
  text_ = text;
  TextChanged();
  Invalidate();
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v && parent_) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  settingParentFont_ = true;
  // Assign fires the font's OnChange, and the flag stops FontChanged from ending the inheritance.
  font_.Assign(*parent_->Font());
  settingParentFont_ = false;
}

void TControl::FontChanged() {
  // Any font change that does not come from the parent ends the inheritance of the parent's font.
  if (!settingParentFont_) parentFont_ = false;
  if (native_) native_->AsWidget()->setFont(ToQFont(font_));
  Invalidate();
  // Children are told of the change and copy the font only while they still inherit it.
  if (auto* w = dynamic_cast<TWinControl*>(this))
    for (TControl* c : w->controls_) c->ParentFontChanged();
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  // An explicit colour ends the inheritance of the parent's colour.
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  if (color_ != parent_->Color()) {
    color_ = parent_->Color();
    ColorChanged();
  }
  parentColor_ = true;
}

void TControl::ColorChanged() {
  Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(this))
    for (TControl* c : w->controls_) c->ParentColorChanged();
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  // No layout runs while loading; Loaded runs it afterwards.
  if (parent_ && !IsLoading()) parent_->Realign();
}

void TControl::SetCursor(TCursor c) { cursor_ = c; }

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  // The menu reports its own destruction, and Notification then clears the pointer.
  if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_ && align_ != alNone) parent_->Realign();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Result starts at 0, so any message no handler answers returns 0.
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  // The signed low and high words of LParam give the position, which is meaningful only for mouse
  // messages.
  const int x = LoSigned(m.LParam), y = HiSigned(m.LParam);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      // A press on another control ends the mouse mode of the focused one.
      if (TCustomForm* form = ParentForm()) {
        TWinControl* active = form->ActiveControl();
        // The focused control is told which control was pressed through LParam.
        if (active && active != this) active->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
      }
      const bool left = m.Msg != WM_RBUTTONDOWN;
      TShiftState shift = MouseShift(m.WParam);
      if (m.Msg == WM_LBUTTONDBLCLK) shift |= ssDouble;
      // A press on an enabled control may become a click when the button is released here.
      if (left && enabled_) clicking_ = true;
      DefaultHandler(m);
      // A MouseDown handler may free this control; the expired weak pointer shows that, and no
      // member is touched after it.
      const std::weak_ptr<void> life = life_;
      MouseDown(left ? mbLeft : mbRight, shift, x, y);
      if (life.expired()) return;  // a handler freed the control
      if (m.Msg == WM_LBUTTONDBLCLK) OnDblClick(this);
      return;
    }
    case WM_LBUTTONUP: {
      DefaultHandler(m);
      const bool wasClicking = clicking_;
      clicking_ = false;
      // A click needs a press that began here, a control still enabled that clicks on release, and
      // a release inside the client area. A press dragged out and released at x = -3 gives no
      // click.
      if (wasClicking && enabled_ && ClicksOnRelease() && ClientRect().Contains({x, y})) Click();
      MouseUp(mbLeft, MouseShift(m.WParam), x, y);
      return;
    }
    case WM_RBUTTONUP: {
      DefaultHandler(m);
      // The popup appears only when the default handling left Result at 0 and the menu pops up
      // automatically; the point is converted to screen coordinates.
      if (m.Result == 0 && popupMenu_ && popupMenu_->AutoPopup()) {
        popupMenu_->SetPopupComponent(this);
        const TPoint p = ClientToScreen({x, y});
        popupMenu_->Popup(p.X, p.Y);
      }
      MouseUp(mbRight, MouseShift(m.WParam), x, y);
      return;
    }
    case WM_MOUSEMOVE:
      DefaultHandler(m);
      MouseMove(MouseShift(m.WParam), x, y);
      return;
    case WM_CANCELMODE:
      clicking_ = false;
      DefaultHandler(m);
      return;
    case WM_MOUSEWHEEL: {
      // WParam: the key state low, the signed delta high; LParam: the mouse in screen coordinates.
      const int delta = static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF);
      if (DoMouseWheel(MouseShift(m.WParam & 0xFFFF), delta, ScreenToClient({x, y}))) {
        // Result 1 marks the wheel as handled, and the default handling is skipped.
        m.Result = 1;
        return;
      }
      DefaultHandler(m);
      return;
    }
    default:
      DefaultHandler(m);
  }
}

void TControl::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      // Only a natively painting widget receives the mouse input, as a Qt mouse event built from
      // the message.
      if (native_ && native_->PaintsNatively()) {
        QMouseEvent e = MakeMouseEvent(m, native_->AsWidget());
        native_->NativeMouse(&e);
      }
      break;
    case WM_SETCURSOR: {
      const TCursor screenCursor = Screen->Cursor();
      // The screen cursor wins when it is set, then the control's own cursor, then the class
      // cursor. With both at crDefault, ClassCursor() is used.
      const TCursor c = screenCursor != crDefault ? screenCursor : cursor_ != crDefault ? cursor_ : ClassCursor();
      if (native_) ::vcl::SetCursor(LoadCursorA(nullptr, c));
      m.Result = 1;
      break;
    }
    default:
      break;
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) { OnMouseDown(this, button, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::Click() { OnClick(this); }

void TControl::Invalidate() {
  // Invalidate schedules a later paint; Repaint draws at once, and only for a visible widget.
  if (native_) native_->AsWidget()->update();
}

void TControl::Repaint() {
  if (native_ && native_->AsWidget()->isVisible()) native_->AsWidget()->repaint();
}

void TControl::Update() { Repaint(); }

// ---- TWinControl

const ClassInfo& TWinControl::StaticClassInfo() {
  // TabOrder is written only for a control that has a parent.
  static const ClassInfo info(
      "TWinControl", &TControl::StaticClassInfo(),
      PropList<TWinControl>()
          .Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
          .Stored([](TWinControl& c) { return c.Parent() != nullptr; })
          .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false)
          .Event("OnEnter", &TWinControl::OnEnter)
          .Event("OnExit", &TWinControl::OnExit)
          .Event("OnKeyDown", &TWinControl::OnKeyDown)
          .Event("OnKeyPress", &TWinControl::OnKeyPress)
          .Event("OnKeyUp", &TWinControl::OnKeyUp)
          .Build());
  return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  DiscardMessagesOf(this);
  // Children go first, with their widgets, before this control's widget.
  while (!controls_.empty()) delete controls_.back();
}

// The tab order is the position in the parent's tab list; it is -1 without a parent or when the
// control is not in the list.
int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  // While loading, the requested order is kept for the sort in Loaded and is also applied now.
  if (IsLoading()) pendingTabOrder_ = order;
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // An order out of range puts the control last. For example, with 3 other controls, an order of 9
  // becomes 3.
  if (order < 0 || order > static_cast<int>(list.size())) order = static_cast<int>(list.size());
  list.insert(list.begin() + order, this);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Controls with a pending order come first, sorted by it, and those with a negative one follow;
  // the stable sort keeps insertion order among equal keys.
  std::stable_sort(tabList_.begin(), tabList_.end(), [](TWinControl* a, TWinControl* b) {
    const int x = a->pendingTabOrder_ < 0 ? 1 << 30 : a->pendingTabOrder_;
    const int y = b->pendingTabOrder_ < 0 ? 1 << 30 : b->pendingTabOrder_;
    return x < y;
  });
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* c) {
  std::erase(controls_, c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) std::erase(tabList_, w);
  // The parent form is told of every removed control through ControlRemoved.
  if (TCustomForm* form = ParentForm()) form->ControlRemoved(c);
}

bool TWinControl::Focused() const {
  const TCustomForm* form = ParentForm();
  return form && form->FocusedControl() == this;
}

bool TWinControl::CanFocus() const {
  // Every control up the parent chain must be both visible and enabled.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  TCustomForm* form = ParentForm();
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (form) form->FocusControl(this);
}

// The list is built depth first, so each control is followed by its own descendants in their tab
// order.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    if (c->DesktopWindow()) continue;  // a drop-down is no stop of its owner's tab order
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<std::size_t>(i)] == current) start = i;
  // When current is not in the list, the start lies just before the first control in the search
  // direction: index n - 1 going forward, so the first step lands on 0.
  if (start < 0) start = forward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    // The index wraps around. For example, with n = 4, i = 3 going forward becomes 0.
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    // Coming back round to current ends the search, and the result is null.
    if (c == current) break;
    // A container without a tab stop of its own passes the focus on to its children.
    const bool container = !c->tabList_.empty() && !c->TabStop();
    // A container without a tab stop is skipped, and its children, which follow it in the list,
    // can take the focus.
    if ((!checkTabStop || c->TabStop()) && !container && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  TWinControl* next = FindNextControl(current, forward, checkTabStop);
  if (next && next != current) next->SetFocus();
}

void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HandleKeyDown(m);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(m.WParam);
      KeyUp(key, KeyDataToShiftState(m.LParam));
      // A handler that sets the key to 0 swallows it.
      if (key) {
        m.WParam = key;
        DefaultHandler(m);
      }
      return;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The character is the low byte of WParam, and KeyPress may change it or set it to 0.
      char key = static_cast<char>(m.WParam & 0xFF);
      KeyPress(key);
      if (key) {
        m.WParam = static_cast<unsigned char>(key);
        DefaultHandler(m);
      }
      return;
    }
    case CN_KEYDOWN:
      // A result of 1 means the form handled the key as a dialog key.
      m.Result = IsDialogKey(static_cast<WORD>(m.WParam & 0xFFFF), m.LParam) ? 1 : 0;
      return;
    case WM_GETDLGCODE:
      m.Result = static_cast<LRESULT>(DialogCode());
      return;
    case WM_PAINT:
      PaintHandler(m);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    default:
      TControl::WndProc(m);
  }
}

void TWinControl::HandleKeyDown(TMessage& m) {
  WORD key = static_cast<WORD>(m.WParam & 0xFFFF);
  KeyDown(key, KeyDataToShiftState(m.LParam));
  if (key == 0) return;
  m.WParam = key;
  DefaultHandler(m);
}

bool TWinControl::IsDialogKey(WORD key, LPARAM keyData) {
  // At design time no key acts as a dialog key.
  if (IsDesigning()) return false;
  unsigned wants = 0;
  switch (key) {
    case VK_TAB: wants = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: wants = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE: wants = DLGC_WANTALLKEYS; break;
    default: return false;
  }
  // The control keeps the key when it asks for it through CM_WANTSPECIALKEY or when its dialog
  // code includes the matching flag or DLGC_WANTALLKEYS.
  if (Perform(CM_WANTSPECIALKEY, key, keyData) != 0) return false;
  const auto code = static_cast<unsigned>(Perform(WM_GETDLGCODE, key, 0));
  if (code & (wants | DLGC_WANTALLKEYS)) return false;
  TCustomForm* form = ParentForm();
  // Otherwise the parent form decides through CM_DIALOGKEY; without a form the key is not a dialog
  // key.
  return form && form->Perform(CM_DIALOGKEY, key, keyData) != 0;
}

void TWinControl::DefaultHandler(TMessage& m) {
  NativeWidget* n = Native();
  if (n && n->PaintsNatively()) {
    switch (m.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        const WORD vk = static_cast<WORD>(m.WParam);
        const TShiftState shift = KeyDataToShiftState(m.LParam);
        // Ctrl with a letter acts through its control character (WM_CHAR), as in a Windows edit.
        const bool ctrlLetter = (shift & ssCtrl) && vk >= 'A' && vk <= 'Z';
        // VK_F1 + 11 is F12. Navigation keys and Ctrl combinations go to the widget as key presses
        // here, while other keys arrive later as WM_CHAR.
        const bool navigation = (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE ||
                                (vk >= VK_F1 && vk <= VK_F1 + 11) || ((shift & ssCtrl) && !ctrlLetter);
        if (navigation) {
          QKeyEvent e = MakeKeyEvent(QEvent::KeyPress, vk, 0, shift);
          n->NativeKey(&e);
        }
        return;
      }
      case WM_CHAR: {
        const auto ch = static_cast<unsigned char>(m.WParam);
        // Control characters 1 to 26 become Ctrl with a letter again. For example, character 3 is
        // sent as Ctrl+C.
        if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 10 && ch != 13) {
          QKeyEvent e = MakeKeyEvent(QEvent::KeyPress, static_cast<WORD>('A' + ch - 1), 0, ssCtrl);
          n->NativeKey(&e);
        } else if (ch == 8 || ch == 13 || ch == 27 || ch >= 32) {
          // Printable characters, backspace, return and escape reach the widget as text, with the
          // current Shift state.
          QKeyEvent e = MakeKeyEvent(QEvent::KeyPress, 0, static_cast<char>(ch), KeyboardShiftState() & ssShift);
          n->NativeKey(&e);
        }
        return;
      }
      case WM_SETFOCUS: {
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        n->NativeFocus(&e);
        return;
      }
      case WM_KILLFOCUS: {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        n->NativeFocus(&e);
        return;
      }
      default:
        break;
    }
  }
  // A left press on a focusable, unfocused control inside a form is handled first and then takes
  // the focus.
  if (m.Msg == WM_LBUTTONDOWN && CanFocus() && !Focused() && ParentForm()) {
    TControl::DefaultHandler(m);
    SetFocus();
    return;
  }
  TControl::DefaultHandler(m);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TWinControl::KeyUp(WORD& key, TShiftState shift) { OnKeyUp(this, key, shift); }
void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }
void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

void TWinControl::PaintHandler(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  // Without a paint context, the widget repaints itself instead.
  if (!dc) {
    Repaint();
    return;
  }
  PaintWindow(dc);
}

void TWinControl::PaintWindow(HDC dc) {
  NativeWidget* n = Native();
  // A natively painting widget draws itself; any other widget has its client area filled with the
  // control's colour.
  if (n && n->PaintsNatively())
    dc->PaintNative();
  else
    FillRect(dc, ClientRect(), ColorToRGB(Color()));
}

void TWinControl::SyncWidget() {
  TControl::SyncWidget();
  if (!WidgetAllocated()) return;
  for (TControl* c : controls_) {
    QWidget* w = c->Widget();
    // Asking each child for its widget creates it, and a widget found under another parent is
    // moved here and synced.
    if (!c->DesktopWindow() && w->parentWidget() != Widget()) {
      w->setParent(Widget());
      c->SyncWidget();
    }
  }
}

// A container that is resized lays out its aligned children again.
void TWinControl::BoundsChanged() { Realign(); }

void TWinControl::Realign() {
  TRect r = ClientRect();
  // Each pass takes a strip from the rectangle that is left. For example, in a client area of (0,
  // 0, 200, 100), a top child of height 20 gets (0, 0, 200, 20), a left child of width 50 gets (0,
  // 20, 50, 80), and a client child gets (50, 20, 150, 80).
  auto place = [&](TAlign a) {
    for (TControl* c : controls_) {
      if (c->Align() != a || !c->Visible()) continue;
      switch (a) {
        case alTop:
          // SetBounds on an aligned child calls this Realign again, and the repeated passes end at
          // SetBounds's early return for bounds that are unchanged.
          c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
          r.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
          break;
        default:
          break;
      }
    }
  };
  // The order is fixed: top, bottom, left, right, then client, which takes whatever remains.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

// ---- TCustomControl and TGraphicControl

const ClassInfo& TCustomControl::StaticClassInfo() {
  static const ClassInfo info("TCustomControl", &TWinControl::StaticClassInfo());
  return info;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// Paint on a canvas attached to the paint context for the call, set to the control's font and colour.
template <class F>
static void PaintOn(TCanvas& canvas, HDC dc, TControl& control, F&& paint) {
  // The canvas takes the context without owning it and receives the control's font and colour for
  // this call.
  canvas.SetHandle(dc);
  canvas.Font().Assign(*control.Font());
  canvas.Brush().SetColor(control.Color());
  try {
    paint();
  } catch (...) {
    // The context is detached on an exception too, so the canvas never keeps it past the call.
    canvas.SetHandle(nullptr);
    throw;
  }
  canvas.SetHandle(nullptr);
}

void TCustomControl::PaintWindow(HDC dc) {
  PaintOn(canvas_, dc, *this, [this] { Paint(); });
}

const ClassInfo& TGraphicControl::StaticClassInfo() {
  static const ClassInfo info("TGraphicControl", &TControl::StaticClassInfo());
  return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == WM_PAINT) {
    // A graphic control has no PaintHandler of its own, so it handles WM_PAINT here in the same
    // way: it repaints without a context and paints on the canvas when it has one.
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    if (!dc) {
      Repaint();
      return;
    }
    PaintOn(canvas_, dc, *this, [this] { Paint(); });
    return;
  }
  TControl::WndProc(m);
}

}  // namespace vcl
