/*
 * The window shows a database upgrade and starts it, and it gives TUpgradeRun its display hooks
 * through labels, the progress bar, the cursor and a message box. "Button3" upgrades every
 * database, and "Button4" upgrades one file picked in the open dialog. Both commands are disabled
 * while a run goes on. If a run throws, EndFailedRun resets the window before the exception is
 * thrown on.
 */
#include "upgrade/UpgradeUn.h"

#include "controls/SystemControls.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TypeInfo.h"

VCL_DEFINE_CLASS(TUpgradeFrm, vcl::TForm)

TUpgradeFrm* UpgradeFrm = nullptr;

TUpgradeFrm::TUpgradeFrm(vcl::TComponent* owner) : vcl::TForm(owner) {
  RegisterSystemControls();
  // Each Field and Method call pairs a name with the member or handler given beside it.
  Field("Olabel1", Olabel1);
  Field("Olabel2", Olabel2);
  Field("Olabel3", Olabel3);
  Field("Olabel4", Olabel4);
  Field("Olabel5", Olabel5);
  Field("Button3", Button3);
  Field("Button4", Button4);
  Field("Pg1", Pg1);
  Field("OD1", OD1);
  Method("FormActivate", &TUpgradeFrm::FormActivate);
  Method("Button3Click", &TUpgradeFrm::Button3Click);
  Method("Button4Click", &TUpgradeFrm::Button4Click);
}

void TUpgradeFrm::FormActivate(vcl::TObject*) {
  // This runs on every activation, so a later activation overwrites the folder with whatever is
  // current then.
  workingFolder_ = rtl::GetCurrentDir();
  OD1->InitialDir = workingFolder_;
}

void TUpgradeFrm::EnableCommands(bool enabled) {
  Button3->SetEnabled(enabled);
  Button4->SetEnabled(enabled);
}

void TUpgradeFrm::EndFailedRun() {
  // The run's databases are released, so that another try can open them again.
  CloseRunDatabases();
  SetBusyCursor(false);
  // Empty text, repainted at once, clears the status line.
  ShowStatus("", true);
  Pg1->SetPosition(0);
  EnableCommands(true);
}

void TUpgradeFrm::Button3Click(vcl::TObject*) {
  // On success the commands are not re-enabled here.
  EnableCommands(false);
  try {
    UpgradeAllDatabases();
  } catch (...) {
    // The error's text follows through the default error handling, the window usable again.
    EndFailedRun();
    throw;
  }
}

void TUpgradeFrm::Button4Click(vcl::TObject*) {
  const bool chosen = OD1->Execute();
  // The dialog moves the current folder to the chosen file's; the run works in the data folder.
  rtl::SetCurrentDir(WorkingFolder());
  // The folder is put back even when the dialog is cancelled.
  if (!chosen) return;
  Olabel2->SetCaption(OD1->FileName);
  EnableCommands(false);
  try {
    // A false result re-enables the commands at once, while a true one leaves them disabled.
    if (!UpgradeChosenDatabase(OD1->FileName)) EnableCommands(true);
  } catch (...) {
    EndFailedRun();
    throw;
  }
}

rtl::AnsiString TUpgradeFrm::CompanyFileText() const { return Olabel2->Caption(); }

void TUpgradeFrm::ShowCompanyFile(const rtl::AnsiString& fileName) {
  Olabel2->SetCaption(fileName);
  Olabel2->Repaint();
}

rtl::AnsiString TUpgradeFrm::TemplateText() const { return Olabel4->Caption(); }

void TUpgradeFrm::ShowStatus(const rtl::AnsiString& text, bool repaint) {
  Olabel5->SetCaption(text);
  if (repaint) Olabel5->Repaint();
}

int TUpgradeFrm::ProgressPosition() const { return Pg1->Position(); }
void TUpgradeFrm::SetProgressMax(int max) { Pg1->SetMax(max); }
void TUpgradeFrm::SetProgressPosition(int position) { Pg1->SetPosition(position); }
void TUpgradeFrm::ShowMessage(const rtl::AnsiString& text) { vcl::ShowMessage(text); }
void TUpgradeFrm::SetBusyCursor(bool busy) { vcl::Screen->SetCursor(busy ? vcl::crHourGlass : vcl::crDefault); }
void TUpgradeFrm::CloseWindow() { Close(); }

rtl::AnsiString TUpgradeFrm::WorkingFolder() const {
  // Until FormActivate has stored a folder, the current folder is returned.
  return workingFolder_.empty() ? rtl::GetCurrentDir() : workingFolder_;
}
