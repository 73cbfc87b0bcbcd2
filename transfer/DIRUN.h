#pragma once
// The folder picker DIRFRM: chooses the DOS data folder (mode 1, a folder holding ARMST.DBF)
// or the target database's folder (mode 2, a folder holding ORVANTA.EXE) by drive and folder
// list, and writes the choice into the transfer window's path field.
#include "controls/Olabel.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"

class TDIRFRM : public vcl::TForm {
  VCL_CLASS(TDIRFRM)
 public:
  explicit TDIRFRM(vcl::TComponent* owner);

  TOlabel* Olabel1 = nullptr;
  vcl::TDriveComboBox* DC1 = nullptr;
  vcl::TDirectoryListBox* DL1 = nullptr;
  vcl::TBitBtn* BitBtn1 = nullptr;

  // Set by the caller before every opening; any value but 1 acts as 2.
  int FMode = 1;
  // The folder of DL1 when OK was last clicked.
  rtl::AnsiString FChosenDir;

  void FormActivate(vcl::TObject* sender);
  void BitBtn1Click(vcl::TObject* sender);

 private:
  // Shows the drive and folder of PATH in the lists.
  void PresetLists(const rtl::AnsiString& path);
};

extern TDIRFRM* DIRFRM;
