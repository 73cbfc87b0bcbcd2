#pragma once
// The cell editor of TDataGrid: a button at its right edge chosen per column (an ellipsis that
// fires the grid's OnEditButtonClick, or the drop-down arrow of a pick list), the column's
// read-only flag, list limit and length, and the normalisation of a left cell by the column's
// format. Its drop-down list, TPopupListbox, lies on the desktop while the focus stays here.
#include <cstdint>

#include "platform/vcl/Grids.h"

class TDataGrid;
class TColumn;

enum TEditorButton : std::uint8_t { ebNone, ebEllipsis, ebPickList };

// The pick list: a list box on the desktop, searched by the characters typed into the editor.
class TPopupListbox : public vcl::TCustomListBox {
  VCL_CLASS(TPopupListbox)
 public:
  // Its owner is the cell editor, whose pick list it closes on a release of the mouse.
  explicit TPopupListbox(vcl::TComponent* owner);
  const rtl::AnsiString& SearchText() const { return searchText_; }
  std::int32_t SearchTickCount() const { return searchTickCount_; }
  // Characters typed within this many milliseconds of the last one lengthen the search text.
  static constexpr std::int32_t kSearchPause = 2000;
  static constexpr std::size_t kSearchLength = 32;

 protected:
  void KeyPress(char& key) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

 private:
  rtl::AnsiString searchText_;
  std::int32_t searchTickCount_ = 0;
};

class TDataGridInplaceEdit : public vcl::TInplaceEdit {
  VCL_CLASS(TDataGridInplaceEdit)
 public:
  explicit TDataGridInplaceEdit(vcl::TComponent* owner);

  TEditorButton EditorButton() const { return editorButton_; }
  int ButtonWidth() const { return buttonWidth_; }
  TPopupListbox* PickListBox() const { return pickListBox_; }
  TPopupListbox* ActiveList() const { return activeList_; }
  bool ListVisible() const { return listVisible_; }
  bool Tracking() const { return tracking_; }
  bool Pressed() const { return pressed_; }
  // The raw text as the last contents update loaded it.
  const rtl::AnsiString& SavedText() const { return savedText_; }

  // A modified cell is written in the column's format (the text loaded last comes back, with a
  // beep, when it cannot be read); then OnUserChanged fires with the editor as sender.
  virtual void CommitEdit();
  void UpdateContents() override;
  void WndProc(vcl::TMessage& m) override;

  // The pick list: filled from the current column, below the editor (above it at the screen's
  // bottom), the editor's text selected.
  void OpenPickList();
  // An accepted choice is written into the cell and leaves the editor modified.
  void ClosePickList(bool accept);
  // Enter, Esc, Alt+Up and Alt+Down steer the list; a used key becomes 0.
  void HandlePickListKeys(vcl::WORD& key, vcl::TShiftState shift);
  void PickListMouseUp(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);

 protected:
  void BoundsChanged() override;
  void PaintWindow(vcl::HDC dc) override;
  void KeyDown(vcl::WORD& key, vcl::TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseMove(vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

 private:
  TDataGrid* DataGrid() const;
  // The column object of the current column; none when the grid has fewer objects.
  TColumn* CurrentColumn() const;
  void SetEditorButton(TEditorButton kind);
  void TrackButtonPress(int x, int y);
  void EndButtonTracking();
  vcl::TRect ButtonRect() const;
  bool InButton(int x, int y) const;
  // The first item whose first character is the key's, both in upper case; -1 when none.
  int ItemOfLetter(char key);

  int buttonWidth_ = 0;
  TPopupListbox* pickListBox_ = nullptr;
  TPopupListbox* activeList_ = nullptr;
  TEditorButton editorButton_ = ebNone;
  bool listVisible_ = false;
  bool tracking_ = false;
  bool pressed_ = false;
  rtl::AnsiString savedText_;
};

// Takes one queued message of that number for the window out of the queue; a quit message
// taken so is posted again.
void DiscardPendingChar(vcl::HWND window, vcl::UINT message);
