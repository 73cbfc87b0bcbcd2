/*
 * Column objects whose appearance either follows the grid or is set explicitly. Each property has
 * a bit in the column's overrides_: while the bit is clear, the getter answers the grid's value
 * (or a fixed value when there is no grid), and titles keep their bits in the same set. Each
 * column and title keeps its own font copy. Getters refresh that copy from the fallback whenever
 * the two differ, with the change handler detached during the copy, so only a user's change marks
 * the font explicit. Changes report through Notice, and TDataGridColumns::Update repaints the
 * grid. Creating or destroying a column asks the grid to follow with its ColCount.
 */
#include "controls/DataGridColumns.h"

#include "controls/DataGrid.h"
#include "platform/vcl/TypeInfo.h"

using vcl::PropList;

namespace {
// The order of each name list is the order of its enumeration's values.
const vcl::EnumNames kAlignmentNames{{"taLeftJustify", "taRightJustify", "taCenter"}};
const vcl::EnumNames kButtonStyleNames{{"cbsAuto", "cbsEllipsis", "cbsNone"}};
const vcl::EnumNames kFormatNames{{"cfString", "cfNumber", "cfDate"}};

// Copies a fallback font into an own font whose change handler is detached for the copy.
void CopyDetached(vcl::TFont& own, const vcl::TFont& fallback, const std::function<void()>& attach) {
  // Without detaching, Assign could reach FontChanged through OnChange and mark a font explicit
  // that only follows its fallback.
  own.OnChange = {};
  try {
    own.Assign(fallback);
  } catch (...) {
    // The handler is put back on both paths, so a failed copy still leaves the font watched.
    attach();
    throw;
  }
  attach();
}
}  // namespace

// ---- the title -----------------------------------------------------------------------------

const vcl::ClassInfo& TColumnTitle::StaticClassInfo() {
  using T = TColumnTitle;
  // A title property is written only when its bit is set, and alignment and caption only when they
  // also differ from left-justified and empty.
  static const vcl::ClassInfo info(
      "TColumnTitle", &vcl::TPersistent::StaticClassInfo(),
      PropList<T>()
          .Enum("Alignment", kAlignmentNames, &T::Alignment, &T::SetAlignment)
          .Stored([](T& t) { return t.Explicit(coTitleAlignment) && t.alignment_ != vcl::taLeftJustify; })
          .Str("Caption", &T::Caption, &T::SetCaption)
          .Stored([](T& t) { return t.Explicit(coTitleCaption) && !t.caption_.empty(); })
          .Obj("Font", &T::Font)
          .Stored([](T& t) { return t.Explicit(coTitleFont); })
          .Build());
  return info;
}

TColumnTitle::TColumnTitle(TColumn* column) : column_(column) {
  // The fallback is copied before the handler is attached, so a new title starts with its font not
  // explicit.
  font_.Assign(*FallbackFont());
  AttachFontHandler();
}

TColumnTitle::~TColumnTitle() { font_.OnChange = {}; }

void TColumnTitle::AttachFontHandler() {
  font_.OnChange = vcl::TNotifyEvent([this](vcl::TObject*) { FontChanged(); });
}

// Title overrides live in the column's override set, so resetting the column clears them too.
bool TColumnTitle::Explicit(TColumnOverride o) const { return column_->Explicit(o); }

vcl::TFont* TColumnTitle::FallbackFont() const {
  // A title in a grid follows the grid's font; a loose column's title follows the column's font.
  if (TDataGrid* grid = column_->Grid()) return grid->Font();
  return column_->Font();
}

vcl::TAlignment TColumnTitle::Alignment() const {
  return Explicit(coTitleAlignment) ? alignment_ : FallbackAlignment();
}

// The value goes through the column, so the override bit is kept in the column's set.
void TColumnTitle::SetAlignment(vcl::TAlignment alignment) { column_->SetExplicit(coTitleAlignment, alignment_, alignment); }

rtl::AnsiString TColumnTitle::Caption() const { return Explicit(coTitleCaption) ? caption_ : FallbackCaption(); }

void TColumnTitle::SetCaption(const rtl::AnsiString& caption) { column_->SetExplicit(coTitleCaption, caption_, caption); }

vcl::TFont* TColumnTitle::Font() {
  if (Explicit(coTitleFont)) return &font_;
  const vcl::TFont* fallback = FallbackFont();
  // The realised font leaves the colour out; a title follows a colour change of its own.
  if (fallback->Handle() != font_.Handle() || fallback->Color() != font_.Color())
    CopyDetached(font_, *fallback, [this] { AttachFontHandler(); });
  return &font_;
}

// Unlike TColumn::SetFont, no MakeExplicit call is made here; the title font becomes explicit only
// through FontChanged from its change handler.
void TColumnTitle::SetFont(vcl::TFont* font) { font_.Assign(*font); }

void TColumnTitle::FontChanged() {
  column_->MakeExplicit(coTitleFont);
  column_->Notice(true);
}

void TColumnTitle::RefreshDefaultFont() {
  if (Explicit(coTitleFont)) return;
  CopyDetached(font_, *FallbackFont(), [this] { AttachFontHandler(); });
}

void TColumnTitle::ResetToDefaults() {
  const bool fontWasSet = Explicit(coTitleFont);
  // Clears only the three title bits and leaves the column's own bits as they are.
  column_->overrides_ &= static_cast<TColumnOverrides>(
      ~(ColumnOverride(coTitleCaption) | ColumnOverride(coTitleAlignment) | ColumnOverride(coTitleFont)));
  caption_.clear();
  // The bits are cleared first, so RefreshDefaultFont does not return early and the font really
  // returns to its fallback.
  RefreshDefaultFont();
  column_->Notice(fontWasSet);
}

void TColumnTitle::Assign(const vcl::TPersistent& source) {
  const auto* other = dynamic_cast<const TColumnTitle*>(&source);
  // Sources that are not titles go to the base class; assigning a title to itself does nothing.
  if (!other) return vcl::TPersistent::Assign(source);
  if (other == this) return;
  // Only properties the source set explicitly are copied; the others keep this title's current
  // state.
  if (other->Explicit(coTitleAlignment)) SetAlignment(other->alignment_);
  if (other->Explicit(coTitleCaption)) SetCaption(other->caption_);
  if (other->Explicit(coTitleFont)) SetFont(const_cast<vcl::TFont*>(&other->font_));
}

// ---- the column ----------------------------------------------------------------------------

const vcl::ClassInfo& TColumn::StaticClassInfo() {
  using C = TColumn;
  // Stored rules: Alignment, Color and ReadOnly are written only when explicit and different from
  // their fallback; InternalCol is never written, and its setter ignores the value.
  static const vcl::ClassInfo info(
      "TColumn", &vcl::TCollectionItem::StaticClassInfo(),
      PropList<C>()
          .Str("EditMask", &C::EditMask, &C::SetEditMask)
          .Int("MaxLength", &C::MaxLength, &C::SetMaxLength, 0)
          .Bool("LimitToList", &C::LimitToList, &C::SetLimitToList, false)
          .Enum("Alignment", kAlignmentNames, &C::Alignment, &C::SetAlignment)
          .Stored([](C& c) { return c.Explicit(coAlignment) && c.alignment_ != vcl::taLeftJustify; })
          .Enum("ButtonStyle", kButtonStyleNames, &C::ButtonStyle, &C::SetButtonStyle, cbsAuto)
          .Enum("Format", kFormatNames, &C::Format, &C::SetFormat, cfString)
          .Int("Color", &C::Color, &C::SetColor)
          .Stored([](C& c) { return c.Explicit(coColor) && c.color_ != c.FallbackColor(); })
          .Int("DropDownRows", &C::DropDownRows, &C::SetDropDownRows, 7)
          .Obj("Font", &C::Font)
          .Stored([](C& c) { return c.Explicit(coFont); })
          .Strings("PickList", &C::PickList)
          .Ref<vcl::TPopupMenu>("PopupMenu", &C::PopupMenu, &C::SetPopupMenu)
          .Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
          .Stored([](C& c) { return c.Explicit(coReadOnly) && c.readOnly_ != c.FallbackReadOnly(); })
          .Obj("Title", &C::Title)
          .Str("DisplayMask", &C::DisplayMask, &C::SetDisplayMask)
          .Int("InternalCol", &C::InternalCol, [](C&, int) {})
          .Stored([](C&) { return false; })
          .Build());
  return info;
}

TColumn::TColumn(vcl::TCollection* collection) : vcl::TCollectionItem(collection) {
  // The grid is looked up once, so the sync on the failure path and the one on the success path
  // use the same grid.
  TDataGrid* grid = Grid();
  try {
    font_.Assign(*FallbackFont());
    AttachFontHandler();
  } catch (...) {
    // The sync runs even when the font copy throws, so the grid is still told about this item
    // before the error propagates.
    SyncGridColumns(grid);
    throw;
  }
  SyncGridColumns(grid);
}

void TColumn::SyncGridColumns(TDataGrid* grid) {
  // The count includes this new column: for the third column of a grid it is 3, SyncColCount(3) is
  // asked for, and outside design time internalCol_ becomes 2.
  if (!grid || !grid->Columns()) return;
  const int count = grid->Columns()->Count();
  grid->SyncColCount(count);
  if (!grid->IsDesigning()) internalCol_ = count - 1;
}

TColumn::~TColumn() {
  font_.OnChange = {};
  title_.reset();
  pickList_.reset();
  TDataGrid* grid = Grid();
  // Each destroyed column shrinks ColCount by one, unless the grid holds its lock (as in its own
  // constructor or destructor, CreateColumns or SizeChanged).
  if (grid && grid->UpdateLock() == 0) grid->SyncColCount(grid->ColCount() - 1);
}

void TColumn::AttachFontHandler() {
  font_.OnChange = vcl::TNotifyEvent([this](vcl::TObject*) { FontChanged(); });
}

TDataGrid* TColumn::Grid() const {
  auto* columns = dynamic_cast<TDataGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

TColumnTitle* TColumn::NewTitle() { return new TColumnTitle(this); }

TColumnTitle* TColumn::Title() {
  if (!title_) title_.reset(NewTitle());
  return title_.get();
}

void TColumn::SetTitle(TColumnTitle* title) { Title()->Assign(*title); }

vcl::TColor TColumn::FallbackColor() const {
  const TDataGrid* grid = Grid();
  // Without a grid, the colour falls back to clWindow.
  return grid ? grid->Color() : vcl::clWindow;
}

vcl::TFont* TColumn::FallbackFont() {
  TDataGrid* grid = Grid();
  // Without a grid, the column's own font is its fallback, so Font never copies anything.
  return grid ? grid->Font() : &font_;
}

bool TColumn::FallbackReadOnly() const {
  const TDataGrid* grid = Grid();
  // A column is read-only by default when there is no grid or the grid lacks goEditing.
  return grid ? !vcl::HasOption(grid->Options(), vcl::goEditing) : true;
}

vcl::TAlignment TColumn::Alignment() const { return Explicit(coAlignment) ? alignment_ : FallbackAlignment(); }

void TColumn::SetAlignment(vcl::TAlignment alignment) { SetExplicit(coAlignment, alignment_, alignment); }

vcl::TColor TColumn::Color() const { return Explicit(coColor) ? color_ : FallbackColor(); }

void TColumn::SetColor(vcl::TColor color) { SetExplicit(coColor, color_, color); }

bool TColumn::ReadOnly() const { return Explicit(coReadOnly) ? readOnly_ : FallbackReadOnly(); }

void TColumn::SetReadOnly(bool readOnly) { SetExplicit(coReadOnly, readOnly_, readOnly); }

void TColumn::SetButtonStyle(TColumnButtonStyle style) {
  if (style == buttonStyle_) return;
  buttonStyle_ = style;
  Notice(false);
}

void TColumn::SetFormat(TColumnFormat format) {
  if (format == format_) return;
  format_ = format;
  // A new format drops the display mask, since a mask is made for one kind of value.
  displayMask_.clear();
  Notice(false);
}

void TColumn::SetDisplayMask(const rtl::AnsiString& mask) {
  displayMask_ = mask;
  Notice(false);
}

vcl::TFont* TColumn::Font() {
  if (Explicit(coFont)) return &font_;
  const vcl::TFont* fallback = FallbackFont();
  // Only the realised font counts: a colour change of the grid's font alone is not followed.
  if (fallback->Handle() != font_.Handle()) CopyDetached(font_, *fallback, [this] { AttachFontHandler(); });
  return &font_;
}

void TColumn::SetFont(vcl::TFont* font) {
  font_.Assign(*font);
  // Both Assign and the explicit MakeExplicit mark the font as set, so SetFont marks it even when
  // no change handler fires.
  MakeExplicit(coFont);
  Notice(false);
}

void TColumn::FontChanged() {
  MakeExplicit(coFont);
  // An unset title font is refreshed as well when the column's font changes.
  Title()->RefreshDefaultFont();
  Notice(false);
}

void TColumn::RefreshDefaultFont() {
  if (Explicit(coFont)) return;
  CopyDetached(font_, *FallbackFont(), [this] { AttachFontHandler(); });
}

rtl::TStrings* TColumn::PickList() {
  if (!pickList_) pickList_ = std::make_unique<rtl::TStringList>();
  return pickList_.get();
}

void TColumn::SetPickList(rtl::TStrings* list) {
  // A null list frees the pick list; passing the column's own list changes nothing.
  if (!list) {
    pickList_.reset();
    return;
  }
  if (list == pickList_.get()) return;
  PickList()->Assign(*list);
}

void TColumn::SetPopupMenu(vcl::TPopupMenu* menu) {
  popupMenu_ = menu;
  // FreeNotification lets the grid's Notification clear this pointer when the menu is destroyed.
  if (menu)
    if (TDataGrid* grid = Grid()) menu->FreeNotification(grid);
}

void TColumn::ResetToDefaults() {
  const bool fontWasSet = Explicit(coFont);
  // The title is reset first; then every column bit is cleared at once. EditMask, MaxLength,
  // DropDownRows, Format, DisplayMask and PopupMenu are left as they are.
  Title()->ResetToDefaults();
  overrides_ = 0;
  RefreshDefaultFont();
  pickList_.reset();
  SetButtonStyle(cbsAuto);
  Notice(fontWasSet);
}

void TColumn::Assign(const vcl::TPersistent& source) {
  const auto* other = dynamic_cast<const TColumn*>(&source);
  if (!other) return vcl::TPersistent::Assign(source);
  if (other == this) return;
  // The source is read through its getters, which may make its title and pick list.
  TColumn& from = const_cast<TColumn&>(*other);
  vcl::TCollection* collection = Collection();
  // BeginUpdate is matched by EndUpdate on both the normal path and the error path.
  if (collection) collection->BeginUpdate();
  try {
    ResetToDefaults();
    if (from.Explicit(coColor)) SetColor(from.color_);
    if (from.Explicit(coFont)) SetFont(&from.font_);
    if (from.Explicit(coAlignment)) SetAlignment(from.alignment_);
    if (from.Explicit(coReadOnly)) SetReadOnly(from.readOnly_);
    Title()->Assign(*from.Title());
    dropDownRows_ = from.dropDownRows_;
    SetButtonStyle(from.buttonStyle_);
    // Reading the source's PickList creates it if it is missing, so the target gets an empty list
    // rather than none.
    SetPickList(from.PickList());
    SetPopupMenu(from.popupMenu_);
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

// ---- the collection ------------------------------------------------------------------------

VCL_DEFINE_CLASS(TDataGridColumns, vcl::TCollection)

TDataGridColumns::TDataGridColumns(TDataGrid* grid, ColumnClass columnClass)
    : vcl::TCollection(columnClass), grid_(grid) {}

// The grid is the collection's owner.
vcl::TPersistent* TDataGridColumns::GetOwner() const { return grid_; }

void TDataGridColumns::Update(vcl::TCollectionItem*) {
  // At design time the whole grid is repainted; at run time only the column at SelectedIndex (Col)
  // is repainted. While the grid is loading, nothing is repainted.
  if (!grid_ || grid_->IsLoading()) return;
  if (grid_->IsDesigning())
    grid_->Invalidate();
  else
    grid_->InvalidateCol(grid_->SelectedIndex());
}
