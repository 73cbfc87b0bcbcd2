/*
 * Holds the transfer window's class registration and its side of the run. The constructor
 * registers the control and data component classes and binds each member and event handler under
 * its name. The hidden labels DosLabel and MdbLabel mirror the two path edits, and the run reads
 * its paths from them. The remaining methods answer TTransferRun's hooks by forwarding to the
 * matching control.
 */
#include "transfer/Tran.h"

#include "controls/SystemControls.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/TypeInfo.h"
#include "transfer/DIRUN.h"
#include "transfer/DataComponents.h"

using rtl::AnsiString;

TTRANFRM* TRANFRM = nullptr;

VCL_DEFINE_CLASS(TTRANFRM, vcl::TForm)

TTRANFRM::TTRANFRM(vcl::TComponent* owner) : vcl::TForm(owner) {
  RegisterSystemControls();
  RegisterDataComponents();
  // Each name given to Field and Method is the one the description uses. A renamed control or
  // handler must be renamed in both places, or its member stays null.
  Field("Panel1", Panel1);
  Field("Label1", Label1);
  Field("Label5", Label5);
  Field("Label2", Label2);
  Field("OMaskEdit1", OMaskEdit1);
  Field("Sp1", Sp1);
  Field("Label3", Label3);
  Field("OMaskEdit2", OMaskEdit2);
  Field("SpeedButton1", SpeedButton1);
  Field("RadioGroup1", RadioGroup1);
  Field("Button1", Button1);
  Field("STAT1", STAT1);
  Field("Label4", Label4);
  Field("DosLabel", DosLabel);
  Field("MdbLabel", MdbLabel);
  Field("ListBox1", ListBox1);
  Field("ListBox2", ListBox2);
  Field("ListBox3", ListBox3);
  Field("GRID", GRID);
  Field("OPdbf", OPdbf);
  Field("OpMdb", OpMdb);
  Field("ApolloEnv1", ApolloEnv1);
  Field("ADBF", ADBF);
  Field("A2DBF", A2DBF);
  Field("ORVMDB", ORVMDB);
  Field("ORVTB", ORVTB);
  Field("UNPR", UNPR);
  Field("TTMP", TTMP);
  Field("MAPMDB", MAPMDB);
  Field("MAP", MAP);
  Method("FormCreate", &TTRANFRM::FormCreate);
  Method("FormActivate", &TTRANFRM::FormActivate);
  Method("FormClose", &TTRANFRM::FormClose);
  Method("OMaskEdit1Change", &TTRANFRM::OMaskEdit1Change);
  Method("OMaskEdit2Change", &TTRANFRM::OMaskEdit2Change);
  Method("Sp1Click", &TTRANFRM::Sp1Click);
  Method("Button1Click", &TTRANFRM::Button1Click);
}

void TTRANFRM::FormCreate(vcl::TObject*) {
  // The accounting period starts as January of the current year.
  FAccMonth = 1;
  FAccYear = rtl::DecodeDate(rtl::Date()).year;
  FHasCashExpense = false;
  // The change events do not fire while the description is read.
  DosLabel->SetCaption(OMaskEdit1->Text());
  MdbLabel->SetCaption(OMaskEdit2->Text());
}

void TTRANFRM::FormActivate(vcl::TObject*) {
  SetCaption("");
  // ApplyDocumentRules sets this flag when CACHPAY is converted. Clearing it on each activation
  // starts a new run without it.
  FHasCashExpense = false;
}

void TTRANFRM::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  // Only the mapping, DOS and target tables are closed here; the other data components are left as
  // they stand.
  MAP->Close();
  ADBF->Close();
  ORVTB->Close();
}

void TTRANFRM::OMaskEdit1Change(vcl::TObject*) { DosLabel->SetCaption(OMaskEdit1->Text()); }

void TTRANFRM::OMaskEdit2Change(vcl::TObject*) { MdbLabel->SetCaption(OMaskEdit2->Text()); }

void TTRANFRM::Sp1Click(vcl::TObject* sender) {
  const AnsiString saved = rtl::GetCurrentDir();
  // A click on Sp1 opens the folder dialog in mode 1; any other sender gives mode 2.
  DIRFRM->FMode = sender == Sp1 ? 1 : 2;
  DIRFRM->ShowModal();
  // The current directory is restored because the modal dialog may change it.
  rtl::SetCurrentDir(saved);
}

void TTRANFRM::Button1Click(vcl::TObject*) {
  // An error's text follows through the default error handling; the window is ready for
  // another try by then.
  Run();
}

// The run takes its paths from the hidden labels, not from the edits.
AnsiString TTRANFRM::DosFolderText() const { return DosLabel->Caption(); }
AnsiString TTRANFRM::TargetText() const { return MdbLabel->Caption(); }
void TTRANFRM::SetTargetText(const AnsiString& path) { MdbLabel->SetCaption(path); }
void TTRANFRM::FocusDosFolder() { OMaskEdit1->SetFocus(); }
void TTRANFRM::FocusTarget() { OMaskEdit2->SetFocus(); }
int TTRANFRM::TransferChoice() const { return RadioGroup1->ItemIndex(); }
rtl::TStrings& TTRANFRM::RunTables() { return *ListBox1->Items(); }
const rtl::TStrings& TTRANFRM::MasterTables() const { return *ListBox3->Items(); }
const rtl::TStrings& TTRANFRM::TransactionTables() const { return *ListBox2->Items(); }
TFieldMapCells& TTRANFRM::FieldMap() { return gridCells_; }
void TTRANFRM::SetProgressMin(int min) { STAT1->SetMin(min); }
void TTRANFRM::SetProgressMax(int max) { STAT1->SetMax(max); }
void TTRANFRM::SetProgressPosition(int position) { STAT1->SetPosition(position); }

void TTRANFRM::ShowStatus(const AnsiString& text, bool repaint) {
  Label4->SetCaption(text);
  // Repainting draws the new status at once during a long run.
  if (repaint) Label4->Repaint();
}

void TTRANFRM::EnableStart(bool enabled) { Button1->SetEnabled(enabled); }
void TTRANFRM::SetBusyCursor(bool busy) { vcl::Screen->SetCursor(busy ? vcl::crHourGlass : vcl::crDefault); }
void TTRANFRM::ShowMessage(const AnsiString& text) { vcl::ShowMessage(text); }

bool TTRANFRM::Confirm(const AnsiString& text) {
  // Only the OK button gives true; Cancel or closing the dialog gives false.
  return vcl::MessageDlg(text, vcl::mtConfirmation, vcl::MsgButtons({vcl::mbOK, vcl::mbCancel}), 0) == vcl::mrOk;
}
