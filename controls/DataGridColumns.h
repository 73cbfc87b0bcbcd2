#pragma once
// The column objects of TDataGrid: per column the look of its cells and of its title, how its
// cells are edited, and the popup menu of a right click. A setting that can follow the grid is
// either explicit (a member of TColumn::Overrides) or computed afresh from the grid on each read.
#include <memory>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

class TDataGrid;
class TColumn;

enum TColumnOverride { coColor, coFont, coAlignment, coReadOnly, coTitleCaption, coTitleAlignment, coTitleFont };
using TColumnOverrides = std::uint16_t;  // bit i: TColumnOverride i
constexpr TColumnOverrides ColumnOverride(TColumnOverride o) { return static_cast<TColumnOverrides>(1u << o); }

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
enum TColumnFormat { cfString, cfNumber, cfDate };

// The title cell of one column, in the grid's fixed rows. Its explicit marks live in its column.
class TColumnTitle : public vcl::TPersistent {
  VCL_CLASS(TColumnTitle)
 public:
  // Made by TColumn::NewTitle.
  explicit TColumnTitle(TColumn* column);
  ~TColumnTitle() override;
  TColumnTitle(const TColumnTitle&) = delete;
  TColumnTitle& operator=(const TColumnTitle&) = delete;

  TColumn* Column() const { return column_; }
  vcl::TAlignment Alignment() const;
  void SetAlignment(vcl::TAlignment alignment);
  rtl::AnsiString Caption() const;
  virtual void SetCaption(const rtl::AnsiString& caption);
  // The own font object, first brought up to the fallback font while it is not explicit.
  vcl::TFont* Font();
  // Copies the font; only an actual change makes the title font explicit.
  void SetFont(vcl::TFont* font);

  // Copies what the source title has set; what it has not set stays as it is here.
  void Assign(const vcl::TPersistent& source) override;
  virtual void ResetToDefaults();
  // Copies the fallback font into the own one unless the title font is explicit.
  void RefreshDefaultFont();

  vcl::TAlignment FallbackAlignment() const { return vcl::taLeftJustify; }
  rtl::AnsiString FallbackCaption() const { return {}; }
  // The grid's font; without a grid, the column's font.
  vcl::TFont* FallbackFont() const;

 private:
  friend class TColumn;
  bool Explicit(TColumnOverride o) const;
  void FontChanged();
  void AttachFontHandler();
  TColumn* column_;
  rtl::AnsiString caption_;
  vcl::TFont font_;
  vcl::TAlignment alignment_ = vcl::taLeftJustify;
};

// One grid column's settings. Creating or destroying one changes its grid's ColCount.
class TColumn : public vcl::TCollectionItem {
  VCL_CLASS(TColumn)
 public:
  explicit TColumn(vcl::TCollection* collection);
  ~TColumn() override;
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  // The grid of the column's collection; none outside a TDataGridColumns.
  TDataGrid* Grid() const;
  TColumnOverrides Overrides() const { return overrides_; }

  const rtl::AnsiString& EditMask() const { return editMask_; }
  void SetEditMask(const rtl::AnsiString& mask) { editMask_ = mask; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) { maxLength_ = length; }
  bool LimitToList() const { return limitToList_; }
  void SetLimitToList(bool on) { limitToList_ = on; }
  vcl::TAlignment Alignment() const;
  virtual void SetAlignment(vcl::TAlignment alignment);
  TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TColumnButtonStyle style);
  TColumnFormat Format() const { return format_; }
  // Another format empties DisplayMask.
  void SetFormat(TColumnFormat format);
  vcl::TColor Color() const;
  void SetColor(vcl::TColor color);
  unsigned DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(unsigned rows) { dropDownRows_ = rows; }
  // The own font object, first brought up to the grid's font while it is not explicit.
  vcl::TFont* Font();
  // Copies the font and makes the column font explicit, whatever differed.
  void SetFont(vcl::TFont* font);
  // Never none: an empty list is made on the first read.
  rtl::TStrings* PickList();
  // None frees the list; otherwise its lines are copied.
  void SetPickList(rtl::TStrings* list);
  vcl::TPopupMenu* PopupMenu() const { return popupMenu_; }
  // The grid is told when the menu goes, and drops it from its columns.
  void SetPopupMenu(vcl::TPopupMenu* menu);
  bool ReadOnly() const;
  virtual void SetReadOnly(bool readOnly);
  TColumnTitle* Title();
  void SetTitle(TColumnTitle* title);
  const rtl::AnsiString& DisplayMask() const { return displayMask_; }
  virtual void SetDisplayMask(const rtl::AnsiString& mask);
  // The column's index when it was created at run time in a grid; 0 otherwise.
  int InternalCol() const { return internalCol_; }

  // Copies what the source column has set, its title, button, list and menu; keeps this
  // column's mask, length, list limit and formats.
  void Assign(const vcl::TPersistent& source) override;
  virtual void ResetToDefaults();
  // Copies the fallback font into the own one unless the column font is explicit.
  void RefreshDefaultFont();

  vcl::TAlignment FallbackAlignment() const { return vcl::taLeftJustify; }
  vcl::TColor FallbackColor() const;
  vcl::TFont* FallbackFont();
  bool FallbackReadOnly() const;

 protected:
  virtual TColumnTitle* NewTitle();

 private:
  friend class TColumnTitle;
  bool Explicit(TColumnOverride o) const { return overrides_ & ColumnOverride(o); }
  void MakeExplicit(TColumnOverride o) { overrides_ |= ColumnOverride(o); }
  // Stores an explicit setting and tells of it, unless it was explicit with that value already.
  template <class T>
  void SetExplicit(TColumnOverride o, T& field, const T& value) {
    if (Explicit(o) && value == field) return;
    field = value;
    MakeExplicit(o);
    Notice(false);
  }
  // An item notice (this column changed) or an all-columns notice.
  void Notice(bool allColumns) { Changed(allColumns); }
  void FontChanged();
  void AttachFontHandler();
  void SyncGridColumns(TDataGrid* grid);

  vcl::TColor color_ = 0;
  bool limitToList_ = false;
  rtl::AnsiString editMask_;
  int maxLength_ = 0;
  TColumnFormat format_ = cfString;
  rtl::AnsiString displayMask_;
  // The title is made on first need, so that NewTitle answers a derived column's own title.
  std::unique_ptr<TColumnTitle> title_;
  vcl::TFont font_;
  std::unique_ptr<rtl::TStringList> pickList_;
  vcl::TPopupMenu* popupMenu_ = nullptr;
  unsigned dropDownRows_ = 7;
  TColumnButtonStyle buttonStyle_ = cbsAuto;
  vcl::TAlignment alignment_ = vcl::taLeftJustify;
  bool readOnly_ = false;
  TColumnOverrides overrides_ = 0;
  int internalCol_ = 0;
};

// The grid's collection of columns, published as its Columns.
class TDataGridColumns : public vcl::TCollection {
  VCL_CLASS(TDataGridColumns)
 public:
  // The item class: how the collection makes a new column.
  using ColumnClass = TColumn* (*)(vcl::TCollection*);
  template <class C>
  static TColumn* ColumnOf(vcl::TCollection* collection) {
    return new C(collection);
  }
  explicit TDataGridColumns(TDataGrid* grid, ColumnClass columnClass = &ColumnOf<TColumn>);
  TDataGrid* Grid() const { return grid_; }
  TColumn* Add() { return static_cast<TColumn*>(vcl::TCollection::Add()); }
  // EListError outside the collection.
  TColumn* Items(int index) const { return static_cast<TColumn*>(vcl::TCollection::Items(index)); }
  vcl::TPersistent* GetOwner() const override;

 protected:
  // Repaints the grid's current column at run time, the whole grid in design mode, nothing
  // while the grid loads; whichever column the notice names.
  void Update(vcl::TCollectionItem* item) override;

 private:
  TDataGrid* grid_;
};
