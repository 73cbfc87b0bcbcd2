#pragma once
// The transfer window TRANFRM: the two path fields, the choice of what to transfer, the start
// button and the progress display, and every data component the conversion works with. The
// run is Button1Click; the run's state and steps are those of TTransferRun (TransferRun.h),
// which the window gives its components, its lists, its field map GRID and its displays.
#include "controls/ODataGrid.h"
#include "controls/OMaskEdit.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "transfer/TransferRun.h"

class TTRANFRM : public vcl::TForm, public TTransferRun {
  VCL_CLASS(TTRANFRM)
 public:
  explicit TTRANFRM(vcl::TComponent* owner);

  // Visible controls.
  vcl::TPanel* Panel1 = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Label5 = nullptr;
  vcl::TLabel* Label2 = nullptr;
  TOMaskEdit* OMaskEdit1 = nullptr;
  vcl::TSpeedButton* Sp1 = nullptr;
  vcl::TLabel* Label3 = nullptr;
  TOMaskEdit* OMaskEdit2 = nullptr;
  vcl::TSpeedButton* SpeedButton1 = nullptr;
  vcl::TRadioGroup* RadioGroup1 = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TProgressBar* STAT1 = nullptr;
  vcl::TLabel* Label4 = nullptr;
  // Hidden controls: the working copies of the path fields, the table lists, the field map.
  vcl::TLabel* DosLabel = nullptr;
  vcl::TLabel* MdbLabel = nullptr;
  vcl::TListBox* ListBox1 = nullptr;
  vcl::TListBox* ListBox2 = nullptr;
  vcl::TListBox* ListBox3 = nullptr;
  TODataGrid* GRID = nullptr;
  vcl::TOpenDialog* OPdbf = nullptr;
  vcl::TOpenDialog* OpMdb = nullptr;
  // The data components ApolloEnv1, ADBF, A2DBF, ORVMDB, ORVTB, UNPR, TTMP, MAPMDB and MAP are
  // the run's (TTransferRun), filled from the description.

  // Event handlers.
  void FormCreate(vcl::TObject* sender);
  void FormActivate(vcl::TObject* sender);
  void FormClose(vcl::TObject* sender, vcl::TCloseAction& action);
  void OMaskEdit1Change(vcl::TObject* sender);
  void OMaskEdit2Change(vcl::TObject* sender);
  void Sp1Click(vcl::TObject* sender);
  void Button1Click(vcl::TObject* sender);

 protected:
  rtl::AnsiString DosFolderText() const override;
  rtl::AnsiString TargetText() const override;
  void SetTargetText(const rtl::AnsiString& path) override;
  void FocusDosFolder() override;
  void FocusTarget() override;
  int TransferChoice() const override;
  rtl::TStrings& RunTables() override;
  const rtl::TStrings& MasterTables() const override;
  const rtl::TStrings& TransactionTables() const override;
  TFieldMapCells& FieldMap() override;
  void SetProgressMin(int min) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void ShowStatus(const rtl::AnsiString& text, bool repaint) override;
  void EnableStart(bool enabled) override;
  void SetBusyCursor(bool busy) override;
  void ShowMessage(const rtl::AnsiString& text) override;
  bool Confirm(const rtl::AnsiString& text) override;

 private:
  // The field map's table in GRID; the grid is hidden and written only through here.
  class GridCells : public TFieldMapCells {
   public:
    explicit GridCells(TODataGrid*& grid) : grid_(grid) {}
    int RowCount() const override { return grid_->RowCount(); }
    rtl::AnsiString Cells(int col, int row) const override { return grid_->Cells(col, row); }

   protected:
    void WriteRowCount(int count) override { grid_->SetRowCount(count); }
    void WriteCells(int col, int row, const rtl::AnsiString& text) override { grid_->SetCells(col, row, text); }

   private:
    TODataGrid*& grid_;
  };
  GridCells gridCells_{GRID};
};

extern TTRANFRM* TRANFRM;
