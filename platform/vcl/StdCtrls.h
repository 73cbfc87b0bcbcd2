#pragma once
// The standard controls: label, button, edit, list box, radio group.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"

namespace vcl {

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
  VCL_CLASS(TCustomLabel)
 public:
  explicit TCustomLabel(TComponent* owner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  // With AutoSize the label takes the size of its text whenever text or font change.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);

 protected:
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;
  void Loaded() override;
  void AdjustBounds();

 private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = false;
  TTextLayout layout_ = tlTop;
};

class TLabel : public TCustomLabel {
  VCL_CLASS(TLabel)
 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

class TButtonControl : public TWinControl {
  VCL_CLASS(TButtonControl)
 public:
  explicit TButtonControl(TComponent* owner);
};

class TButton : public TButtonControl {
  VCL_CLASS(TButton)
 public:
  explicit TButton(TComponent* owner);
  // Enter anywhere on the form clicks the default button (unless another button has the focus).
  bool Default() const { return default_; }
  void SetDefault(bool v);
  // Esc anywhere on the form clicks the cancel button.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  // A click sets the form's ModalResult to this value when it is not 0.
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int v) { modalResult_ = v; }
  void Click() override;
  bool WantsDialogKey(WORD key) const override;
  void WndProc(TMessage& m) override;

 protected:
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void TextChanged() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

class TCustomEdit : public TWinControl {
  VCL_CLASS(TCustomEdit)
 public:
  explicit TCustomEdit(TComponent* owner);
  AnsiString GetText() const override;
  void SetText(const AnsiString& text) override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  // Set by the user's edits, cleared when the program sets the text.
  bool Modified() const;
  void SetModified(bool v);
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  TNotifyEvent OnChange;
  unsigned DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void WndProc(TMessage& m) override;

 protected:
  TColor DefaultColor() const override { return clWindow; }
  TCursor ClassCursor() const override { return crIBeam; }
  virtual void Change();
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void ColorChanged() override;
  void TextChanged() override;
  // The text the Qt edit shows for the control's text (a mask edit adds its literals).
  virtual void PushTextToWidget();
  // The native text, then the sunken border of a framed edit.
  void PaintWindow(HDC dc) override;
  // True while Change runs for an edit of the user (not for a text the program set).
  bool UserChange() const { return userChange_; }
  bool syncing_ = false;
  bool userChange_ = false;

 private:
  bool readOnly_ = false;
  int maxLength_ = 0;
  bool modified_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

class TEdit : public TCustomEdit {
  VCL_CLASS(TEdit)
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TCustomListBox : public TWinControl {
  VCL_CLASS(TCustomListBox)
 public:
  explicit TCustomListBox(TComponent* owner);
  rtl::TStrings* Items() { return &items_; }
  // -1 when no item is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool v);
  // The height of a line in the list's font.
  int ItemHeight() const;
  void SetItemHeight(int v) { itemHeight_ = v; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  int Count() const { return items_.Count(); }
  void SetBounds(int left, int top, int width, int height) override;
  // The client area lies inside the list's border.
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int v) override;
  void SetClientHeight(int v) override;
  int FrameWidth() const;
  // The height outside the client area: the frame above and below, and for a popup list also
  // its margin under the items, so that its window of n whole items is n item heights + 4 high.
  int BorderHeight() const;
  unsigned DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void WndProc(TMessage& m) override;
  void DefaultHandler(TMessage& m) override;
  // The client rectangle of an item, in the list's client coordinates.
  TRect ItemRect(int index) const;
  int ItemAtPos(TPoint p, bool existing) const;
  // Measures in the list's font (outside painting).
  TCanvas& Canvas();

  // The list of a drop-down: a window of the desktop over all others, with a thin border, out
  // of the tab order and never focused (the keyboard focus stays where it is; keys reach the
  // list as messages sent to it); drawn as the focused list, its selection in the highlight
  // colours; items are never cut short with an ellipsis, there is no horizontal scroll bar and
  // the vertical one shows only when the items do not fit; the client width excludes it. A
  // press captures the mouse and the selection follows the pointer while the button is held,
  // also when another control hands its press on with WM_LBUTTONDOWN; the release or
  // WM_CANCELMODE ends the capture. Shown, the list brings its selected item into view.
  bool PopupList() const { return popupList_; }
  void SetPopupList(bool on);
  // Where popup lists start an item's text, from the item's left edge.
  static constexpr int kPopupTextLeft = 1;
  // Between a popup list's last whole item and its one-pixel border.
  static constexpr int kPopupBottomMargin = 2;

 protected:
  TColor DefaultColor() const override { return clWindow; }
  bool ClicksOnRelease() const override { return false; }
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void FontChanged() override;
  void ColorChanged() override;
  void VisibleChanged() override;
  void SyncItems();
  // The first item from Start on (wrapping) that equals, or begins with, Text; -1 when none.
  int FindItem(int start, std::string_view text, bool exact) const;

 private:
  void ApplyPopupLook();
  void UpdatePopupScrollBar();
  void TrackPointer(int x, int y);
  bool NeedsVerticalScrollBar() const;
  rtl::TStringList items_;
  int itemIndex_ = -1;
  bool integralHeight_ = false;
  int itemHeight_ = 13;
  bool sorted_ = false;
  bool syncing_ = false;
  bool popupList_ = false;
  bool tracking_ = false;
  TCanvas canvas_;
};

class TListBox : public TCustomListBox {
  VCL_CLASS(TListBox)
 public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

// Radio buttons in a framed group, arranged in columns; one item is chosen.
class TRadioGroup : public TWinControl {
  VCL_CLASS(TRadioGroup)
 public:
  explicit TRadioGroup(TComponent* owner);
  rtl::TStrings* Items() { return &items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int v);
  unsigned DialogCode() const override { return DLGC_WANTARROWS; }

 protected:
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void TextChanged() override;
  void BoundsChanged() override;
  void ArrangeButtons();
  void Loaded() override;

 private:
  rtl::TStringList items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

}  // namespace vcl
