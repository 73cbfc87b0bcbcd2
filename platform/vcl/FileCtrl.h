#pragma once
// The drive combo box and the folder list box, over the drives and folders of the file layer.
#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TDirectoryListBox;
enum TTextCase { tcLowerCase, tcUpperCase };

class TDriveComboBox : public TWinControl {
  VCL_CLASS(TDriveComboBox)
 public:
  explicit TDriveComboBox(TComponent* owner);
  // The drive letter shown; choosing one moves the linked folder list to that drive.
  char Drive() const { return drive_; }
  void SetDrive(char drive);
  TDirectoryListBox* DirList() const { return dirList_; }
  void SetDirList(TDirectoryListBox* list);
  TTextCase TextCase() const { return textCase_; }
  void SetTextCase(TTextCase c);
  // The drives the file layer knows, in letter order.
  std::vector<char> Drives() const;
  TNotifyEvent OnChange;
  unsigned DialogCode() const override { return DLGC_WANTARROWS; }

 protected:
  TColor DefaultColor() const override { return clWindow; }
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  char drive_ = 'C';
  TDirectoryListBox* dirList_ = nullptr;
  TTextCase textCase_ = tcLowerCase;
  bool syncing_ = false;
};

// Lists the current folder's path from the drive root down, then its subfolders. Opening an
// item (double click or Enter) makes it the current folder.
class TDirectoryListBox : public TCustomListBox {
  VCL_CLASS(TDirectoryListBox)
 public:
  explicit TDirectoryListBox(TComponent* owner);
  // A full path without trailing backslash, or a drive root such as C:\.
  const AnsiString& Directory() const { return directory_; }
  // EInOutError when the folder does not exist.
  void SetDirectory(const AnsiString& path);
  char Drive() const;
  void SetDrive(char drive);
  // The folder an item stands for.
  AnsiString ItemPath(int index) const;
  void OpenCurrent();
  TNotifyEvent OnChange;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void WndProc(TMessage& m) override;
  void Loaded() override;

 private:
  void Fill();
  AnsiString directory_;
  int depth_ = 0;
};

}  // namespace vcl
