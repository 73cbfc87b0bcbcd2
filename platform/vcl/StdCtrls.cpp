/*
 * Implements the label, push button, line edit, list box and radio group on top of Qt widgets,
 * except the label, which paints its caption itself through DrawTextA on its canvas. Each windowed
 * control builds its Qt widget in CreateNative and copies its fields to it in SyncWidget. Its
 * setters store the value and push it to the widget only when WidgetAllocated, so state set before
 * the widget exists is applied later. Qt signals write back into the fields, and syncing_ flags
 * keep the program's own widget updates from being taken as user actions. WndProc translates
 * Windows edit and list box messages (EM_*, LB_*) into calls on the fields and the Qt widget.
 */
#include "platform/vcl/StdCtrls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

namespace {
const EnumNames kAlignmentNames{{"taLeftJustify", "taRightJustify", "taCenter"}};
// Listed in the order of the TTextLayout enumerators in the header: tlTop, tlCenter, tlBottom.
const EnumNames kLayoutNames{{"tlTop", "tlCenter", "tlBottom"}};

// Changes only the Base role of a copy, the background Qt text entry and item views fill their
// text area with, so the control's Color shows there while the other roles stay as they were.
QPalette WithBase(QPalette p, TColor color) {
  p.setColor(QPalette::Base, ToQColor(color));
  return p;
}

// The items of a popup list: the selection in the highlight colours whether or not the window
// is active, the text from a fixed left edge, never elided.
// A list box's widget; a popup list keeps a margin between its border and its items.
class ListWidget : public Bridged<QListWidget> {
 public:
  using Bridged<QListWidget>::Bridged;
  using QListWidget::setViewportMargins;
};

// Installed only by ApplyPopupLook. It reads the list's Color, Font and ItemHeight on every paint
// and size query, so changes to them show on the next repaint without replacing the delegate.
class PopupItemDelegate : public QStyledItemDelegate {
 public:
  PopupItemDelegate(TCustomListBox* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    // save/restore keeps the font and pen set below from leaking into the painting of the next
    // row.
    p->save();
    p->fillRect(option.rect, ToQColor(selected ? clHighlight : list_->Color()));
    p->setFont(ToQFont(*list_->Font()));
    p->setPen(ToQColor(selected ? clHighlightText : list_->Font()->Color()));
    p->drawText(option.rect.adjusted(TCustomListBox::kPopupTextLeft, 0, 0, 0),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    p->restore();
  }
  // Every row is ItemHeight high, measured from the list's font; the width of 1 asks for no
  // horizontal room.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(1, list_->ItemHeight()); }

 private:
  // Not owned: the delegate is parented to the list's widget and is deleted with it or when
  // SetPopupList swaps it out.
  TCustomListBox* list_;
};
}  // namespace

// ---- label

const ClassInfo& TCustomLabel::StaticClassInfo() {
  // Built once, on the first call (function-local static); the second argument chains it to
  // TGraphicControl's info, and each entry names the getter, the setter and the default value.
  static const ClassInfo info(
      "TCustomLabel", &TGraphicControl::StaticClassInfo(),
      PropList<TCustomLabel>()
          .Enum("Alignment", kAlignmentNames, &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, taLeftJustify)
          .Bool("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, true)
          .Enum("Layout", kLayoutNames, &TCustomLabel::Layout, &TCustomLabel::SetLayout, tlTop)
          .Bool("ParentColor", &TCustomLabel::ParentColor, &TCustomLabel::SetParentColor, true)
          .Bool("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false)
          .Bool("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false)
          .Build());
  return info;
}

const ClassInfo& TLabel::StaticClassInfo() {
  // Adds no properties of its own; TLabel registers only its class name under TCustomLabel's info.
  static const ClassInfo info("TLabel", &TCustomLabel::StaticClassInfo());
  return info;
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  // Matches the ParentColor default of true registered above; 65x13 is the size before any
  // AutoSize measuring.
  SetParentColor(true);
  SetBounds(0, 0, 65, 13);
}

void TCustomLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  // Only painting changes. The label does not move here; alignment_ takes effect in AdjustBounds
  // the next time the size is recomputed.
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  // Turning AutoSize off keeps the current size, because AdjustBounds then returns at once;
  // turning it on resizes at once unless the label is loading.
  autoSize_ = v;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  // WordWrap changes both the measured size and how Paint breaks the lines, so the label is both
  // resized and repainted.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}

// Each caption change re-measures the label.
void TCustomLabel::TextChanged() { AdjustBounds(); }

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  // AdjustBounds returns early while loading, so this single measure runs once caption, font and
  // WordWrap have all been read.
  TGraphicControl::Loaded();
  AdjustBounds();
}

// Measures the caption with DT_CALCRECT on a screen DC in the label's font. Wrapped text keeps the
// current width and takes the height DrawText computes for it; unwrapped text is a single line and
// takes its own width. Example: a right-aligned label at Left 100, Width 65, whose text measures
// 40 wide, ends at Left 125, Width 40, so its right edge stays at 165.
void TCustomLabel::AdjustBounds() {
  if (!autoSize_ || IsLoading()) return;
  HDC dc = ScreenDC();
  SelectFont(dc, *Font());
  const AnsiString t = Caption();
  // Starts at 0,0, so after the call r.Width() and r.Height() are the text's size. A width of 0
  // lets a single line extend the rectangle to the text's width.
  TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
  DrawTextA(dc, t.data(), static_cast<int>(t.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
  const int width = wordWrap_ ? Width() : r.Width();
  // A right-aligned label keeps its right edge and grows to the left.
  const int left = alignment_ == taRightJustify ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, r.Height());
}

void TCustomLabel::Paint() {
  TCanvas& c = Canvas();
  // A transparent label skips the fill, so whatever is beneath shows between the glyphs.
  if (!transparent_) {
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  // A clear brush draws the text without a background box over the fill.
  c.Brush().SetStyle(bsClear);
  if (!Enabled()) c.Font().SetColor(clGrayText);
  HDC dc = c.Handle();
  const AnsiString t = Caption();
  // DT_NOPREFIX and DT_WORDBREAK match AdjustBounds, so the painted text breaks the way it was
  // measured.
  UINT format = DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : 0);
  if (alignment_ == taRightJustify) format |= DT_RIGHT;
  else if (alignment_ == taCenter) format |= DT_CENTER;
  TRect r = ClientRect();
  // For tlCenter and tlBottom the text is measured in the same format and the top is moved down.
  // Example: client height 30, text 13 high: tlCenter moves it by (30-13)/2 = 8, tlBottom by 17.
  // Text taller than the client area gives a negative offset and moves up.
  if (layout_ != tlTop) {
    TRect calc = r;
    DrawTextA(dc, t.data(), static_cast<int>(t.size()), &calc, format | DT_CALCRECT);
    const int offset = layout_ == tlCenter ? (r.Height() - calc.Height()) / 2 : r.Height() - calc.Height();
    r.Top += offset;
  }
  DrawTextA(dc, t.data(), static_cast<int>(t.size()), &r, format);
}

// ---- buttons

const ClassInfo& TButtonControl::StaticClassInfo() {
  // TabStop defaults to true here, as the constructor sets it.
  static const ClassInfo info("TButtonControl", &TWinControl::StaticClassInfo(),
                              PropList<TButtonControl>()
                                  .Bool("TabStop", &TButtonControl::TabStop, &TButtonControl::SetTabStop, true)
                                  .Build());
  return info;
}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

const ClassInfo& TButton::StaticClassInfo() {
  static const ClassInfo info(
      "TButton", &TButtonControl::StaticClassInfo(),
      PropList<TButton>()
          .Bool("Cancel", &TButton::Cancel, &TButton::SetCancel, false)
          .Bool("Default", &TButton::Default, &TButton::SetDefault, false)
          .Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, 0)
          .Build());
  return info;
}

// 75x25 is the size before the form or stream sets bounds.
TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

// The Qt widget is a push button; TButton keeps Caption and Default in its own fields and copies
// them over in SyncWidget.
std::unique_ptr<NativeWidget> TButton::CreateNative() { return std::make_unique<Bridged<QPushButton>>(this); }

void TButton::SyncWidget() {
  TButtonControl::SyncWidget();
  // dynamic_cast, so a widget of another type simply skips the caption and default settings.
  if (auto* b = dynamic_cast<QPushButton*>(Widget())) {
    b->setText(ToQString(Caption()));
    b->setDefault(default_);
  }
}

void TButton::TextChanged() {
  // Before the widget exists the caption is only held by the control; SyncWidget copies it later.
  if (WidgetAllocated()) static_cast<QPushButton*>(Widget())->setText(ToQString(Caption()));
}

void TButton::SetDefault(bool v) {
  default_ = v;
  if (WidgetAllocated()) static_cast<QPushButton*>(Widget())->setDefault(v);
}

void TButton::Click() {
  // The form's ModalResult is set before TButtonControl::Click runs, so code that click runs
  // already sees it. Without a parent form the value is ignored.
  if (modalResult_ != 0)
    if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

// Esc is wanted only by a Cancel button. Enter is wanted by the focused button itself, or
// otherwise by a Default button when the focus is not on any button. Example: with the focus in an
// edit, the default button takes Enter; with the focus on another button, that button takes it.
bool TButton::WantsDialogKey(WORD key) const {
  if (key == VK_ESCAPE) return cancel_;
  if (key != VK_RETURN) return false;
  if (Focused()) return true;
  const TCustomForm* form = ParentForm();
  // False when there is no parent form or no focused control.
  const bool buttonFocused = form && dynamic_cast<TButton*>(form->FocusedControl());
  return default_ && !buttonFocused;
}

void TButton::WndProc(TMessage& m) {
  // The push button acts on keys itself; the native button's key handling is not used.
  switch (m.Msg) {
    // These three messages return without reaching TButtonControl::WndProc.
    case WM_KEYDOWN: {
      WORD key = static_cast<WORD>(m.WParam);
      KeyDown(key, KeyDataToShiftState(m.LParam));
      return;
    }
    case WM_CHAR: {
      char key = static_cast<char>(m.WParam);
      KeyPress(key);
      return;
    }
    case WM_KEYUP: {
      WORD key = static_cast<WORD>(m.WParam);
      KeyUp(key, KeyDataToShiftState(m.LParam));
      // Space clicks on release, after the KeyUp handlers have run; the key-down alone does
      // nothing.
      if (key == VK_SPACE) Click();
      return;
    }
    default:
      TButtonControl::WndProc(m);
  }
}

// ---- edit

const ClassInfo& TCustomEdit::StaticClassInfo() {
  // Caption and Text are both bound to the edit's text; the Stored lambda on Caption keeps it from
  // being written, so the text is streamed once, under Text.
  static const ClassInfo info(
      "TCustomEdit", &TWinControl::StaticClassInfo(),
      PropList<TCustomEdit>()
          .Str("Caption", &TCustomEdit::GetText, &TCustomEdit::SetText)
          .Stored([](TCustomEdit&) { return false; })
          .Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0)
          .Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false)
          .Bool("TabStop", &TCustomEdit::TabStop, &TCustomEdit::SetTabStop, true)
          .Str("Text", &TCustomEdit::GetText, &TCustomEdit::SetText)
          .Event("OnChange", &TCustomEdit::OnChange)
          .Build());
  return info;
}

const ClassInfo& TEdit::StaticClassInfo() {
  static const ClassInfo info("TEdit", &TCustomEdit::StaticClassInfo());
  return info;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  // clWindow also matches DefaultColor.
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

std::unique_ptr<NativeWidget> TCustomEdit::CreateNative() {
  auto n = std::make_unique<Bridged<QLineEdit>>(this);
  // textChanged fires for the user's typing and for setText alike. syncing_, set by
  // PushTextToWidget, filters out the program's own texts, so only user edits set modified_ and
  // userChange_. An exception from Change goes to Application->HandleException instead of
  // unwinding through Qt's signal dispatch, and userChange_ is reset on both paths.
  QObject::connect(n.get(), &QLineEdit::textChanged, [this](const QString& t) {
    if (syncing_) return;
    text_ = FromQString(t);
    modified_ = true;
    userChange_ = true;
    try {
      Change();
    } catch (...) {
      userChange_ = false;
      Application->HandleException(this);
    }
    userChange_ = false;
  });
  return n;
}

void TCustomEdit::SyncWidget() {
  TWinControl::SyncWidget();
  auto* e = static_cast<QLineEdit*>(Widget());
  e->setReadOnly(readOnly_);
  // A MaxLength of 0 or less means no limit of its own; 32767 is QLineEdit's default maximum.
  e->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  e->setPalette(WithBase(e->palette(), Color()));
  PushTextToWidget();
}

void TCustomEdit::PushTextToWidget() {
  if (!WidgetAllocated()) return;
  auto* e = static_cast<QLineEdit*>(Widget());
  const QString t = ToQString(text_);
  // Comparing first leaves the user's cursor and selection alone when the text is unchanged.
  if (e->text() != t) {
    // syncing_ is restored rather than cleared, so a call made while it is already set leaves it
    // set.
    const bool was = syncing_;
    syncing_ = true;
    e->setText(t);
    e->setCursorPosition(0);  // a text set by the program shows from its start
    syncing_ = was;
  }
}

void TCustomEdit::PaintWindow(HDC dc) {
  dc->PaintNative();
  // An edit whose frame was turned off by EM_SETRECTNP gets only the native painting.
  if (!static_cast<QLineEdit*>(Widget())->hasFrame()) return;
  TRect r = ClientRect();
  // Two one-pixel rings: shadow and highlight first, then dark shadow and light, giving the sunken
  // border.
  Frame3D(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), 1);
  Frame3D(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), 1);
}

void TCustomEdit::ColorChanged() {
  TWinControl::ColorChanged();
  if (WidgetAllocated()) Widget()->setPalette(WithBase(Widget()->palette(), Color()));
}

AnsiString TCustomEdit::GetText() const { return text_; }

void TCustomEdit::SetText(const AnsiString& text) {
  // Setting an equal text does nothing and raises no Change. A new text clears Modified and raises
  // Change unless loading, with userChange_ left false, so UserChange tells these calls apart from
  // typing.
  if (text == text_) return;
  text_ = text;
  modified_ = false;
  PushTextToWidget();
  if (!IsLoading()) Change();
}

// The text lives in text_ and reaches the widget through SetText and SyncWidget, so this hook has
// nothing to do.
void TCustomEdit::TextChanged() {}

void TCustomEdit::Change() { OnChange(this); }

void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (WidgetAllocated()) static_cast<QLineEdit*>(Widget())->setReadOnly(v);
}

void TCustomEdit::SetMaxLength(int v) {
  maxLength_ = v;
  if (WidgetAllocated()) static_cast<QLineEdit*>(Widget())->setMaxLength(v > 0 ? v : 32767);
}

bool TCustomEdit::Modified() const { return modified_; }
void TCustomEdit::SetModified(bool v) { modified_ = v; }

int TCustomEdit::SelStart() const {
  // Without a widget the values last given to SetSelStart and SetSelLength are returned. With one,
  // and no selection, the start is the cursor position.
  if (!WidgetAllocated()) return selStart_;
  // Widget() is non-const, hence the const_cast.
  auto* e = static_cast<QLineEdit*>(const_cast<TCustomEdit*>(this)->Widget());
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int TCustomEdit::SelLength() const {
  if (!WidgetAllocated()) return selLength_;
  auto* e = static_cast<QLineEdit*>(const_cast<TCustomEdit*>(this)->Widget());
  return e->hasSelectedText() ? e->selectionLength() : 0;
}

void TCustomEdit::SetSelStart(int v) {
  // Setting the start collapses the selection to a caret at v.
  selStart_ = v;
  selLength_ = 0;
  static_cast<QLineEdit*>(Widget())->setCursorPosition(v);
}

void TCustomEdit::SetSelLength(int v) {
  selLength_ = v;
  auto* e = static_cast<QLineEdit*>(Widget());
  // Selects v characters from the widget's current start. Example: SelStart 2 and SetSelLength(3)
  // select characters 2 to 4.
  e->setSelection(SelStart(), v);
}


// EM_SETSEL: a negative start removes the selection; an end that is negative or past the text
// becomes the text's length, and the start is capped at it. Example: WParam 0, LParam -1 selects
// the whole text; equal start and end place the caret.
void TCustomEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    case EM_SETSEL: {
      auto* e = static_cast<QLineEdit*>(Widget());
      const int len = static_cast<int>(e->text().size());
      // Through intptr_t so a WParam of -1 comes out negative.
      int start = static_cast<int>(static_cast<std::intptr_t>(m.WParam));
      int end = static_cast<int>(m.LParam);
      if (start < 0) {
        e->deselect();
        return;
      }
      if (end < 0 || end > len) end = len;
      if (start > len) start = len;
      if (start == end)
        e->setCursorPosition(start);
      else
        e->setSelection(start, end - start);
      return;
    }
    case EM_GETSEL: {
      const int start = SelStart(), end = start + SelLength();
      // Low word the start, high word the end. Example: start 2, length 3 gives MakeLParam(2, 5).
      m.Result = MakeLParam(start, end) & 0xFFFFFFFF;
      return;
    }
    case EM_SETREADONLY:
      SetReadOnly(m.WParam != 0);
      // 1 reports success. EM_LIMITTEXT with 0 goes through SetMaxLength and so becomes 32767.
      m.Result = 1;
      return;
    case EM_LIMITTEXT:
      SetMaxLength(static_cast<int>(m.WParam));
      return;
    // The formatting rectangle turns the Qt frame off, so PaintWindow draws no border, and becomes
    // text margins: left and top as given, right and bottom as distances from the edges, never
    // below 0. Example: a 100x21 edit with rectangle (2,1,90,20) gets margins 2, 1, 10, 1. A null
    // LParam is ignored.
    case EM_SETRECTNP: {
      if (const auto* r = reinterpret_cast<const TRect*>(m.LParam)) {
        auto* e = static_cast<QLineEdit*>(Widget());
        e->setFrame(false);
        e->setTextMargins(r->Left, r->Top, std::max(0, Width() - r->Right), std::max(0, Height() - r->Bottom));
      }
      return;
    }
    // Accepted and ignored.
    case EM_SCROLLCARET:
      return;
    default:
      TWinControl::WndProc(m);
  }
}

// ---- list box

const ClassInfo& TCustomListBox::StaticClassInfo() {
  static const ClassInfo info(
      "TCustomListBox", &TWinControl::StaticClassInfo(),
      PropList<TCustomListBox>()
          .Bool("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight, false)
          .Int("ItemHeight", [](TCustomListBox& l) { return l.itemHeight_; }, &TCustomListBox::SetItemHeight, 13)
          .Strings("Items", &TCustomListBox::Items)
          .Bool("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false)
          .Bool("TabStop", &TCustomListBox::TabStop, &TCustomListBox::SetTabStop, true)
          .Build());
  return info;
}

const ClassInfo& TListBox::StaticClassInfo() {
  static const ClassInfo info("TListBox", &TCustomListBox::StaticClassInfo());
  return info;
}

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
  // Every change to the items rebuilds the widget's rows through SyncItems.
  items_.OnChange = [this] { SyncItems(); };
}

std::unique_ptr<NativeWidget> TCustomListBox::CreateNative() {
  auto n = std::make_unique<ListWidget>(this);
  // Mouse tracking makes the viewport receive moves without a button held.
  n->viewport()->installEventFilter(new ClientAreaFilter(this, n->viewport()));
  n->viewport()->setMouseTracking(true);
  n->setSelectionMode(QAbstractItemView::SingleSelection);
  n->setUniformItemSizes(true);
  // Row changes made by the program run with syncing_ set and are ignored here; a row chosen by
  // the user updates itemIndex_ and raises Click.
  QObject::connect(n.get(), &QListWidget::currentRowChanged, [this](int row) {
    if (syncing_) return;
    itemIndex_ = row;
    Click();
  });
  return n;
}

void TCustomListBox::SyncWidget() {
  TWinControl::SyncWidget();
  Widget()->setPalette(WithBase(Widget()->palette(), Color()));
  // A list made a popup before its widget existed gets the popup look here.
  if (popupList_) ApplyPopupLook();
  SyncItems();
}

void TCustomListBox::SetPopupList(bool on) {
  if (on == popupList_) return;
  popupList_ = on;
  // Turning popup on clears TabStop; turning it off does not set it back. The flags change before
  // the widget check, so SyncWidget can apply them later.
  if (on) SetTabStop(false);
  SetDesktopWindow(on);
  if (!WidgetAllocated()) return;
  auto* w = static_cast<QListWidget*>(Widget());
  if (on) {
    ApplyPopupLook();
  } else {
    w->setFocusPolicy(Qt::ClickFocus);
    w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    static_cast<ListWidget*>(w)->setViewportMargins(0, 0, 0, 0);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w->setTextElideMode(Qt::ElideRight);
    // The view does not delete a delegate it is given, so the old one is deleted after the
    // replacement is installed, when the view no longer refers to it.
    QAbstractItemDelegate* popupDelegate = w->itemDelegate();
    w->setItemDelegate(new QStyledItemDelegate(w));
    delete popupDelegate;
  }
}

void TCustomListBox::ApplyPopupLook() {
  auto* w = static_cast<QListWidget*>(Widget());
  // The viewport too, or it could still take the focus on a click.
  w->setFocusPolicy(Qt::NoFocus);
  w->viewport()->setFocusPolicy(Qt::NoFocus);
  w->setFrameStyle(QFrame::Box | QFrame::Plain);
  w->setLineWidth(1);
  static_cast<ListWidget*>(w)->setViewportMargins(0, 0, 0, kPopupBottomMargin);
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, Qt::black);  // the border
  w->setPalette(p);
  w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w->setTextElideMode(Qt::ElideNone);
  // Swapped only when the popup delegate is not already installed, so repeated SyncWidget calls do
  // not stack new delegates.
  if (!dynamic_cast<PopupItemDelegate*>(w->itemDelegate())) {
    QAbstractItemDelegate* plain = w->itemDelegate();
    w->setItemDelegate(new PopupItemDelegate(this, w));
    delete plain;
  }
  UpdatePopupScrollBar();
}

// Example: 10 items of 13 pixels need 130, more than a client height of 100, so the bar is needed.
// ClientHeight does not depend on the bar, so ClientWidth can call this without a loop.
bool TCustomListBox::NeedsVerticalScrollBar() const { return items_.Count() * ItemHeight() > ClientHeight(); }

void TCustomListBox::UpdatePopupScrollBar() {
  if (!popupList_ || !WidgetAllocated()) return;
  // AlwaysOn or AlwaysOff rather than AsNeeded, so what Qt shows agrees with the scroll bar width
  // ClientWidth subtracts.
  static_cast<QListWidget*>(Widget())->setVerticalScrollBarPolicy(NeedsVerticalScrollBar() ? Qt::ScrollBarAlwaysOn
                                                                                           : Qt::ScrollBarAlwaysOff);
}

void TCustomListBox::VisibleChanged() {
  TWinControl::VisibleChanged();
  if (!popupList_ || !Visible() || !WidgetAllocated()) return;
  auto* w = static_cast<QListWidget*>(Widget());
  // Brings the selected item into view each time the popup is shown.
  if (QListWidgetItem* item = w->currentItem()) w->scrollToItem(item);
}

TCanvas& TCustomListBox::Canvas() {
  // The list's font is copied only while the canvas has no handle.
  if (!canvas_.HandleAllocated()) canvas_.Font().Assign(font_);
  return canvas_;
}

void TCustomListBox::DefaultHandler(TMessage& m) {
  if (!popupList_) {
    TWinControl::DefaultHandler(m);
    return;
  }
  // A popup list answers the mouse itself: it never takes the focus, and it follows the pointer.
  const int x = LoSigned(m.LParam), y = HiSigned(m.LParam);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture keeps moves outside the list arriving while the button is held.
      SetCapture(this);
      tracking_ = true;
      TrackPointer(x, y);
      return;
    case WM_MOUSEMOVE:
      // Once another window holds the capture, moves are no longer followed even though tracking_
      // is still set.
      if (tracking_ && GetCapture() == this) TrackPointer(x, y);
      return;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      if (tracking_) {
        tracking_ = false;
        ReleaseCaptureOf(this);
      }
      return;
    // Right and middle presses are swallowed: they neither select nor focus.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return;
    default:
      TWinControl::DefaultHandler(m);
  }
}

void TCustomListBox::TrackPointer(int x, int y) {
  // Only points inside the client area over an existing item count, and Click fires only when the
  // item changes. Example: moving within one row raises one Click, not one per move.
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return;
  const int i = ItemAtPos({x, y}, true);
  if (i < 0 || i == itemIndex_) return;
  SetItemIndex(i);
  Click();
}

void TCustomListBox::FontChanged() {
  TWinControl::FontChanged();
  SyncItems();
}

void TCustomListBox::ColorChanged() {
  TWinControl::ColorChanged();
  if (WidgetAllocated()) Widget()->setPalette(WithBase(Widget()->palette(), Color()));
}

void TCustomListBox::SyncItems() {
  // stable_sort with the case-insensitive CompareText keeps items equal but for case in their
  // order. The list is rewritten only when the order differs, with OnChange moved out meanwhile so
  // Clear and Add do not re-enter SyncItems.
  if (sorted_ && items_.Count() > 1) {
    std::vector<AnsiString> v(items_.Items());
    std::stable_sort(v.begin(), v.end(), [](const AnsiString& a, const AnsiString& b) { return rtl::CompareText(a, b) < 0; });
    if (v != items_.Items()) {
      auto handler = std::move(items_.OnChange);
      items_.Clear();
      for (auto& s : v) items_.Add(s);
      items_.OnChange = std::move(handler);
    }
  }
  // itemIndex_ is a position, so after a re-sort it marks whatever item now sits there; only an
  // index past the end becomes -1.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  if (!WidgetAllocated()) return;
  auto* w = static_cast<QListWidget*>(Widget());
  // Clearing and refilling the widget emits currentRowChanged; syncing_ keeps those from changing
  // itemIndex_ or raising Click.
  syncing_ = true;
  w->clear();
  const int h = ItemHeight();
  for (int i = 0; i < items_.Count(); ++i) {
    auto* item = new QListWidgetItem(ToQString(items_.Get(i)), w);
    item->setSizeHint(QSize(0, h));
  }
  w->setCurrentRow(itemIndex_);
  syncing_ = false;
  UpdatePopupScrollBar();
}

int TCustomListBox::ItemIndex() const { return itemIndex_; }

void TCustomListBox::SetItemIndex(int index) {
  // Out of range becomes -1, and no Click is raised. Example: with 3 items, SetItemIndex(5) clears
  // the selection.
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  if (WidgetAllocated()) {
    syncing_ = true;
    static_cast<QListWidget*>(Widget())->setCurrentRow(index);
    syncing_ = false;
  }
}

void TCustomListBox::SetIntegralHeight(bool v) {
  integralHeight_ = v;
  // Re-applying the current bounds lets SetBounds snap the height at once.
  SetBounds(Left(), Top(), Width(), Height());
}

int TCustomListBox::ItemHeight() const {
  // Measured from the font on each call; the value given to SetItemHeight plays no part here.
  HDC dc = ScreenDC();
  SelectFont(dc, const_cast<TCustomListBox*>(this)->font_);
  return GetTextHeight(dc);
}

void TCustomListBox::SetSorted(bool v) {
  sorted_ = v;
  SyncItems();
}

int TCustomListBox::FrameWidth() const {
  // Before the widget exists: 1 for a popup's one-pixel box, 2 for the standard sunken panel.
  if (!WidgetAllocated()) return popupList_ ? 1 : 2;
  return static_cast<QListWidget*>(const_cast<TCustomListBox*>(this)->Widget())->frameWidth();
}

// Example: a popup's frame of 1 and margin of 2 give 1*2 + 2 = 4; a standard frame of 2 gives 4 as
// well, the 4 SetBounds adds.
int TCustomListBox::BorderHeight() const { return 2 * FrameWidth() + (popupList_ ? kPopupBottomMargin : 0); }

int TCustomListBox::ClientWidth() const {
  // A popup list's vertical scroll bar lies outside its client area.
  int scrollBar = 0;
  // The widget's own scroll bar width when it exists, else the system metric.
  if (popupList_ && NeedsVerticalScrollBar())
    scrollBar = WidgetAllocated()
                    ? static_cast<QListWidget*>(const_cast<TCustomListBox*>(this)->Widget())->verticalScrollBar()->sizeHint().width()
                    : GetSystemMetrics(SM_CXVSCROLL);
  return std::max(0, Width() - 2 * FrameWidth() - scrollBar);
}
int TCustomListBox::ClientHeight() const { return std::max(0, Height() - BorderHeight()); }
// Adds the current non-client width, which includes the popup scroll bar when shown.
void TCustomListBox::SetClientWidth(int v) { SetWidth(v + Width() - ClientWidth()); }
void TCustomListBox::SetClientHeight(int v) { SetHeight(v + BorderHeight()); }

void TCustomListBox::SetBounds(int left, int top, int width, int height) {
  // The height drops to whole items plus 4 for the border (a popup list's lines and margin); a
  // list lower than one item keeps its height.
  if (integralHeight_ && !IsLoading()) {
    const int ih = ItemHeight();
    // Example: item height 13, height 100: (100-4)/13 = 7 items, so the height becomes 7*13+4 =
    // 95. A height of 15 leaves 11, under one item, and stays 15. Not applied while loading.
    if (ih > 0 && height - 4 > ih) height = (height - 4) / ih * ih + 4;
  }
  TWinControl::SetBounds(left, top, width, height);
  // A new height can change whether the items fit.
  UpdatePopupScrollBar();
}

TRect TCustomListBox::ItemRect(int index) const {
  const int ih = ItemHeight();
  int top = 0;
  if (WidgetAllocated()) {
    auto* w = static_cast<QListWidget*>(const_cast<TCustomListBox*>(this)->Widget());
    if (QListWidgetItem* item = w->item(index)) {
      const QRect r = w->visualItemRect(item);
      // Qt's right and bottom are inclusive; +1 gives the exclusive edges of TRect.
      return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
  }
  // Without a widget, or for an index with no row, the rectangle is computed from the row alone,
  // with no scroll offset.
  top = index * ih;
  return Rect(0, top, ClientWidth(), top + ih);
}

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
  if (WidgetAllocated()) {
    auto* w = static_cast<QListWidget*>(const_cast<TCustomListBox*>(this)->Widget());
    const QModelIndex i = w->indexAt(QPoint(p.X, p.Y));
    if (i.isValid()) return i.row();
    // With existing false, a point below the items gives Count, the position after the last one.
    return existing ? -1 : items_.Count();
  }
  const int ih = ItemHeight();
  const int row = ih > 0 ? p.Y / ih : -1;
  if (row >= 0 && row < items_.Count()) return row;
  return existing ? -1 : items_.Count();
}

int TCustomListBox::FindItem(int start, std::string_view text, bool exact) const {
  const int n = items_.Count();
  if (n == 0) return -1;
  // An out-of-range start becomes -1, so the search begins at item 0.
  if (start < -1 || start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    // Begins after start and wraps round, trying each item once. Example: 4 items, start 2: items
    // 3, 0, 1, 2 are tried in that order.
    const int i = (start + step) % n;
    const AnsiString& s = items_.Items()[static_cast<std::size_t>(i)];
    if (exact ? rtl::SameText(s, text) : (s.size() >= text.size() && rtl::SameText(std::string_view(s).substr(0, text.size()), text)))
      return i;
  }
  return -1;
}

void TCustomListBox::WndProc(TMessage& m) {
  // The low word sign-extended, so 0xFFFF becomes -1 and the search starts at the first item.
  const auto start = static_cast<int>(static_cast<std::int16_t>(m.WParam & 0xFFFF));
  switch (m.Msg) {
    case LB_SELECTSTRING: {
      const int i = FindItem(start, reinterpret_cast<const char*>(m.LParam), false);
      // Selects without raising Click.
      if (i >= 0) SetItemIndex(i);
      m.Result = i >= 0 ? i : LB_ERR;
      return;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      const int i = FindItem(start, reinterpret_cast<const char*>(m.LParam), m.Msg == LB_FINDSTRINGEXACT);
      m.Result = i >= 0 ? i : LB_ERR;
      return;
    }
    case LB_GETCURSEL: m.Result = itemIndex_; return;
    case LB_SETCURSEL:
      SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(m.WParam)));
      m.Result = itemIndex_;
      return;
    case LB_GETCOUNT: m.Result = items_.Count(); return;
    case LB_ADDSTRING: m.Result = items_.Add(reinterpret_cast<const char*>(m.LParam)); return;
    // Clear runs OnChange, so SyncItems empties the widget and resets itemIndex_ to -1.
    case LB_RESETCONTENT: items_.Clear(); return;
    case LB_GETITEMHEIGHT: m.Result = ItemHeight(); return;
    default: TWinControl::WndProc(m);
  }
}

// ---- radio group

const ClassInfo& TRadioGroup::StaticClassInfo() {
  static const ClassInfo info(
      "TRadioGroup", &TWinControl::StaticClassInfo(),
      PropList<TRadioGroup>()
          .Int("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns, 1)
          .Int("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex, -1)
          .Strings("Items", &TRadioGroup::Items)
          .Bool("TabStop", &TRadioGroup::TabStop, &TRadioGroup::SetTabStop, true)
          .Build());
  return info;
}

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 185, 105);
  // Every change to the items rebuilds all buttons; an index past the new end is cleared first.
  items_.OnChange = [this] {
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    ArrangeButtons();
  };
}

// The group box draws the frame and Caption as its title; the radio buttons are its children.
std::unique_ptr<NativeWidget> TRadioGroup::CreateNative() { return std::make_unique<Bridged<QGroupBox>>(this); }

void TRadioGroup::SyncWidget() {
  TWinControl::SyncWidget();
  static_cast<QGroupBox*>(Widget())->setTitle(ToQString(Caption()));
  ArrangeButtons();
}

void TRadioGroup::TextChanged() {
  if (WidgetAllocated()) static_cast<QGroupBox*>(Widget())->setTitle(ToQString(Caption()));
}

void TRadioGroup::BoundsChanged() {
  TWinControl::BoundsChanged();
  ArrangeButtons();
}

void TRadioGroup::Loaded() {
  TWinControl::Loaded();
  ArrangeButtons();
}

// Deletes and recreates every radio button on each call. Items go column by column: item i sits in
// column i/rows, row i%rows. Example: 5 items in 2 columns give 3 rows, and item 3 lands in column
// 1, row 0. The buttons start below a title one text line high.
void TRadioGroup::ArrangeButtons() {
  if (!WidgetAllocated() || IsLoading()) return;
  QWidget* box = Widget();
  // Direct children only, so only buttons this method created are deleted.
  for (QRadioButton* b : box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) delete b;
  const int n = items_.Count();
  if (n == 0) return;
  const int cols = std::max(1, columns_);
  const int rows = (n + cols - 1) / cols;
  HDC dc = ScreenDC();
  SelectFont(dc, *Font());
  const int top = GetTextHeight(dc);
  // Example: width 185 in 1 column gives a column 175 wide; rowHeight is never below 1.
  const int colWidth = (Width() - 10) / cols;
  const int rowHeight = std::max(1, (Height() - top - 5) / rows);
  for (int i = 0; i < n; ++i) {
    auto* b = new QRadioButton(ToQString(items_.Get(i)), box);
    // The buttons never take the focus and are not auto-exclusive; the group itself is focused and
    // SetItemIndex keeps only one checked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoExclusive(false);
    b->setChecked(i == itemIndex_);
    b->setGeometry(8 + (i / rows) * colWidth, top + (i % rows) * rowHeight, colWidth, rowHeight);
    b->setFont(ToQFont(*Font()));
    // A click on an already checked, non-exclusive button unchecks it, so SetItemIndex re-checks
    // it; Click is raised only when the choice changes. Exceptions go to
    // Application->HandleException rather than through Qt's signal dispatch.
    QObject::connect(b, &QRadioButton::clicked, [this, i] {
      try {
        if (CanFocus() && ParentForm()) SetFocus();
        if (i != itemIndex_) {
          SetItemIndex(i);
          Click();
        } else {
          SetItemIndex(i);
        }
      } catch (...) {
        Application->HandleException(this);
      }
    });
    b->show();
  }
}

void TRadioGroup::SetItemIndex(int index) {
  // While loading the value is stored as given, without the range check, as Items may not be
  // filled yet.
  if (IsLoading()) {
    itemIndex_ = index;
    return;
  }
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  if (!WidgetAllocated()) return;
  int i = 0;
  // Checks the buttons in findChildren's order, the order ArrangeButtons created them.
  for (QRadioButton* b : Widget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
    b->setChecked(i++ == index);
}

void TRadioGroup::SetColumns(int v) {
  // Example: 0 becomes 1, 20 becomes 16.
  columns_ = std::clamp(v, 1, 16);
  ArrangeButtons();
}

void TRadioGroup::KeyDown(WORD& key, TShiftState shift) {
  // The base handler runs first, so an OnKeyDown that sets key to 0 stops the arrow from moving
  // the choice.
  TWinControl::KeyDown(key, shift);
  if (key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT) {
    const int n = items_.Count();
    if (n == 0) return;
    const bool forward = key == VK_DOWN || key == VK_RIGHT;
    // Adding n-1 steps back without a negative remainder. Example: 3 items, index 0, Up gives
    // (0+2)%3 = 2. With nothing chosen, any arrow picks item 0.
    const int next = itemIndex_ < 0 ? 0 : (itemIndex_ + (forward ? 1 : n - 1)) % n;
    SetItemIndex(next);
    Click();
    // key is set to 0 so the arrow is not handled again.
    key = 0;
  }
}

}  // namespace vcl
