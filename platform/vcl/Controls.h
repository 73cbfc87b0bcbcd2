#pragma once
// Controls: every control has a window procedure that receives Windows-style messages; windowed
// controls take the keyboard focus and hold child controls. Qt widgets are created on demand.
#include <memory>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"

class QWidget;

namespace vcl {

class NativeWidget;
class TPopupMenu;
class TWinControl;
class TCustomForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;

// Cursors (the screen's and the controls').
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

// Virtual-key codes.
constexpr WORD VK_BACK = 8;
constexpr WORD VK_TAB = 9;
constexpr WORD VK_RETURN = 13;
constexpr WORD VK_SHIFT = 16;
constexpr WORD VK_CONTROL = 17;
constexpr WORD VK_MENU = 18;
constexpr WORD VK_ESCAPE = 27;
constexpr WORD VK_SPACE = 32;
constexpr WORD VK_PRIOR = 33;
constexpr WORD VK_NEXT = 34;
constexpr WORD VK_END = 35;
constexpr WORD VK_HOME = 36;
constexpr WORD VK_LEFT = 37;
constexpr WORD VK_UP = 38;
constexpr WORD VK_RIGHT = 39;
constexpr WORD VK_DOWN = 40;
constexpr WORD VK_INSERT = 45;
constexpr WORD VK_DELETE = 46;
constexpr WORD VK_F1 = 112;
constexpr WORD VK_F2 = 113;

// Dialog codes: the keys a control keeps for itself instead of the form's navigation.
constexpr unsigned DLGC_WANTARROWS = 0x01;
constexpr unsigned DLGC_WANTTAB = 0x02;
constexpr unsigned DLGC_WANTALLKEYS = 0x04;
constexpr unsigned DLGC_WANTCHARS = 0x80;

using TKeyEvent = TEvent<TObject*, WORD&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;

class TControl : public TComponent {
  VCL_CLASS(TControl)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  virtual void SetClientWidth(int v) { SetWidth(v); }
  virtual void SetClientHeight(int v) { SetHeight(v); }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a shown form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  // The caption of labels, buttons and forms and the text of edits are one property.
  virtual AnsiString GetText() const { return text_; }
  virtual void SetText(const AnsiString& text);
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& text) { SetText(text); }
  AnsiString Text() const { return GetText(); }

  TFont* Font() { return &font_; }
  void SetFont(TFont* f) { font_.Assign(*f); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  AnsiString Hint;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // The window procedure: standard handling of the messages, then DefaultHandler.
  virtual void WndProc(TMessage& m);
  // The control class's native behaviour for a message.
  virtual void DefaultHandler(TMessage& m);
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void Click();

  void Invalidate();
  // Paints the control at once, also while a handler holds the thread.
  void Repaint();
  void Update();

  virtual bool IsWindowed() const { return false; }
  // Whether a right-click may show the Qt widget's own context menu (an edit's).
  virtual bool NativeContextMenu() const { return true; }
  // A control whose window lies on the desktop (a drop-down list): its widget is a frameless
  // top-level window over all others, placed in screen coordinates (Left and Top are screen
  // coordinates; the client area lies inside its border), shown without taking the activation
  // and left out of its parent's tab order, while the class library's parent stays the control
  // that owns the drop-down.
  bool DesktopWindow() const { return desktopWindow_; }
  void SetDesktopWindow(bool on);
  // The Qt widget, created on first need.
  QWidget* Widget();
  bool WidgetAllocated() const;
  NativeWidget* Native() { return native_.get(); }
  TCustomForm* ParentForm() const;
  // Expires when the control is destroyed: code that calls an event handler which may free the
  // control tests it before it goes on.
  std::weak_ptr<void> Life() const { return life_; }

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // WM_MOUSEWHEEL: a turn of the wheel (120 a notch, > 0 away from the user) with the mouse at
  // a client point; true when the control used it, else its parent may.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    (void)shift;
    (void)wheelDelta;
    (void)mousePos;
    return false;
  }
  // The colour a control of the class has when nothing was set (written only when it differs).
  virtual TColor DefaultColor() const { return clBtnFace; }
  // The cursor of the control's class, shown while Cursor is crDefault (the I-beam of edits).
  virtual TCursor ClassCursor() const { return crArrow; }
  // Creates the Qt side; the base creates a plain widget painted through WM_PAINT.
  virtual std::unique_ptr<NativeWidget> CreateNative();
  // Brings the Qt widget up to the control's state (after creation and on changes).
  virtual void SyncWidget();
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  // After the bounds changed (the widget is placed already).
  virtual void BoundsChanged() {}
  // A parent's font or colour changed.
  void ParentFontChanged();
  void ParentColorChanged();
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Whether releasing the left button over the control clicks it (a list box clicks when its
  // selection changes instead).
  virtual bool ClicksOnRelease() const { return true; }
  void DestroyWidget();

  AnsiString text_;
  TFont font_;

 protected:
  // Places the Qt widget; forms size their window by the client area.
  virtual void UpdateGeometry();
  // Sets the visibility without showing or hiding anything (forms start hidden).
  void InitVisible(bool v) { visible_ = v; }

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool parentFont_ = true;
  bool parentColor_ = false;
  bool clicking_ = false;
  bool desktopWindow_ = false;
  bool settingParentFont_ = false;
  TColor color_ = clBtnFace;
  TAlign align_ = alNone;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  std::unique_ptr<NativeWidget> native_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

class TWinControl : public TControl {
  VCL_CLASS(TWinControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle() { return this; }
  bool IsWindowed() const override { return true; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // The control has the keyboard focus of its form.
  bool Focused() const;
  virtual bool CanFocus() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
  virtual void SetFocus();
  // The windowed controls within this one in tab order (depth first).
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // The next (or previous) focusable control after Current within this one; null when none.
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void WndProc(TMessage& m) override;
  void DefaultHandler(TMessage& m) override;
  // Which keys the control keeps (DLGC_ flags): its answer to WM_GETDLGCODE.
  virtual unsigned DialogCode() const { return 0; }
  // Enter or Esc that the form offers its controls (default and cancel buttons).
  virtual bool WantsDialogKey(WORD key) const {
    (void)key;
    return false;
  }
  // Arranges aligned children in the client area.
  void Realign();

 protected:
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  // WM_PAINT: the paint-window routine on the paint context.
  void PaintHandler(TMessage& m);
  // Paints into DC; the default lets the native control paint itself.
  virtual void PaintWindow(HDC dc);
  // Children, then this control's own widget state.
  void SyncWidget() override;
  void BoundsChanged() override;
  void Loaded() override;

 private:
  friend class TControl;
  int pendingTabOrder_ = -1;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  void HandleKeyDown(TMessage& m);
  // CN_KEYDOWN: a navigation key that neither the control's WM_GETDLGCODE nor its
  // CM_WANTSPECIALKEY keeps goes to the form (CM_DIALOGKEY); true when the form used it.
  bool IsDialogKey(WORD key, LPARAM keyData);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
};

// A windowed control that draws itself on its canvas (Paint).
class TCustomControl : public TWinControl {
  VCL_CLASS(TCustomControl)
 public:
  explicit TCustomControl(TComponent* owner);
  TCanvas& Canvas() { return canvas_; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  TCanvas canvas_;
};

// A control without a focus of its own that draws itself on its parent (labels, speed buttons).
class TGraphicControl : public TControl {
  VCL_CLASS(TGraphicControl)
 public:
  explicit TGraphicControl(TComponent* owner);
  TCanvas& Canvas() { return canvas_; }
  void WndProc(TMessage& m) override;

 protected:
  virtual void Paint() {}

 private:
  TCanvas canvas_;
};

// The modifier keys held during the last input event.
TShiftState KeyboardShiftState();
void SetKeyboardShiftState(TShiftState shift);
TShiftState KeyDataToShiftState(LPARAM keyData);

}  // namespace vcl
