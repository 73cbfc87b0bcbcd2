#pragma once
// The upgrade window: the company database and template it works on, its two commands, the
// progress bar and status line, and the open dialog of "Upgrade 1 DB".
#include "controls/Olabel.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "upgrade/UpgradeRun.h"

class TUpgradeFrm : public vcl::TForm, public TUpgradeRun {
  VCL_CLASS(TUpgradeFrm)
 public:
  explicit TUpgradeFrm(vcl::TComponent* owner);

  TOlabel* Olabel1 = nullptr;
  TOlabel* Olabel2 = nullptr;
  TOlabel* Olabel3 = nullptr;
  TOlabel* Olabel4 = nullptr;
  TOlabel* Olabel5 = nullptr;
  vcl::TButton* Button3 = nullptr;
  vcl::TButton* Button4 = nullptr;
  vcl::TProgressBar* Pg1 = nullptr;
  vcl::TOpenDialog* OD1 = nullptr;

  void FormActivate(vcl::TObject* sender);
  void Button3Click(vcl::TObject* sender);
  void Button4Click(vcl::TObject* sender);

 protected:
  rtl::AnsiString CompanyFileText() const override;
  void ShowCompanyFile(const rtl::AnsiString& fileName) override;
  rtl::AnsiString TemplateText() const override;
  void ShowStatus(const rtl::AnsiString& text, bool repaint) override;
  int ProgressPosition() const override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void ShowMessage(const rtl::AnsiString& text) override;
  void SetBusyCursor(bool busy) override;
  void CloseWindow() override;
  rtl::AnsiString WorkingFolder() const override;

 private:
  void EnableCommands(bool enabled);
  // After an error has ended a run: databases closed, cursor, status line and bar back, the
  // commands enabled.
  void EndFailedRun();
  // The folder the program was started in, taken when the window is first shown.
  rtl::AnsiString workingFolder_;
};

extern TUpgradeFrm* UpgradeFrm;
