/*
 * Checks that a path field of the transfer window points at the right kind of folder and presets
 * the drive and folder lists from it when the form is activated. On OK, it writes the folder
 * chosen in the lists back into the matching field of TRANFRM.
 */
#include "transfer/DIRUN.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TypeInfo.h"
#include "transfer/Tran.h"

using rtl::AnsiString;
using rtl::T;

TDIRFRM* DIRFRM = nullptr;

VCL_DEFINE_CLASS(TDIRFRM, vcl::TForm)

TDIRFRM::TDIRFRM(vcl::TComponent* owner) : vcl::TForm(owner) {
  Field("Olabel1", Olabel1);
  Field("DC1", DC1);
  Field("DL1", DL1);
  Field("BitBtn1", BitBtn1);
  Method("FormActivate", &TDIRFRM::FormActivate);
  Method("BitBtn1Click", &TDIRFRM::BitBtn1Click);
}

void TDIRFRM::FormActivate(vcl::TObject*) {
  SetCaption("");
  if (FMode == 1) {
    Olabel1->SetCaption(T("เลือก Directory / ฐานข้อมูล Orvanta For Dos"));
    // Mode 1 expects the data folder itself in OMaskEdit1. Mode 2 expects a file path in
    // OMaskEdit2 and tests that file's folder.
    const AnsiString marker = TRANFRM->OMaskEdit1->Text() + "\\ARMST.DBF";
    if (rtl::FileExists(marker))
      PresetLists(marker);
    else
      vcl::ShowMessage(T("ไม่ใช่ SUB-DIRECTORY ฐานข้อมูล ORVANTA "));
  } else {
    Olabel1->SetCaption(T("เลือก Directory Orvanta VER. 2002"));
    const AnsiString folder = rtl::ExtractFilePath(TRANFRM->OMaskEdit2->Text());
    if (rtl::FileExists(folder + "ORVANTA.EXE"))
      PresetLists(folder);
    else
      vcl::ShowMessage(T("ไม่ใช่ SUB-DIRECTORY ORVANTA VER. 2002"));
  }
}

void TDIRFRM::PresetLists(const AnsiString& path) {
  // Only a path that starts with a drive letter and a colon moves the drive list.
  if (path.size() >= 2 && path[1] == ':')
    DC1->SetDrive(path[0]);
  DL1->SetDirectory(rtl::ExtractFileDir(path));
}

void TDIRFRM::BitBtn1Click(vcl::TObject*) {
  FChosenDir = DL1->Directory();
  if (FMode == 1) {
    if (rtl::FileExists(FChosenDir + "\\ARMST.DBF")) {
      TRANFRM->OMaskEdit1->SetText(FChosenDir);
      Close();
      return;
    }
    vcl::ShowMessage(T("ไม่ใช่ SUB-DIRECTORY ฐานข้อมูล ORVANTA "));
  } else {
    if (rtl::FileExists(FChosenDir + "\\ORVANTA.EXE")) {
      // Only the folder part is replaced; the file name of the existing path is kept.
      TRANFRM->OMaskEdit2->SetText(FChosenDir + "\\" + rtl::ExtractFileName(TRANFRM->OMaskEdit2->Text()));
      Close();
      return;
    }
    vcl::ShowMessage(T("ไม่ใช่ SUB-DIRECTORY ORVANTA VER. 2002 "));
  }
  // When the check fails, the form stays open and focus goes back to the folder list.
  DL1->SetFocus();
}
