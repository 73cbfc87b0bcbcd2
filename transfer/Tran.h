#pragma once
// The transfer window TRANFRM: the two path fields, the choice of what to transfer, the start
// button and the progress display, and every data component the conversion works with. The
// run is Button1Click; its steps are the methods below, one concern per source file:
//   Tran.cpp               window, path fields, folder picker call, the run, the fixed rows
//   TranTarget.cpp         DOS folder check, target preparation, template copy, compaction
//   TranSettings.cpp       settings conversion (CONFIG.DAT, *.TBL)
//   TranDriver.cpp         table conversion driver
//   TranFieldMap.cpp       mapping rows into the field map (GRID)
//   TranFilter.cpp         record filter
//   TranFieldRules.cpp     field copy and value rules
//   TranAmounts.cpp        derived amounts and discounts
//   TranDocumentRules.cpp  table rules of the transaction tables
//   TranMasterRules.cpp    table rules of the master files and stock
//   TranLotIn.cpp          lot table rebuild
#include "controls/ODataGrid.h"
#include "controls/OMaskEdit.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "transfer/DataComponents.h"

class TTRANFRM : public vcl::TForm {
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
  // Data components.
  TApolloEnvComponent* ApolloEnv1 = nullptr;
  TApolloTableComponent* ADBF = nullptr;   // the DOS table being converted
  TApolloTableComponent* A2DBF = nullptr;  // a second DOS table read beside it
  TDAODatabaseComponent* ORVMDB = nullptr;  // the target company database
  TDAOTableComponent* ORVTB = nullptr;      // the target table
  TDAOTableComponent* UNPR = nullptr;       // the companion table
  TDAOTableComponent* TTMP = nullptr;       // item look-ups in the converted INVMST
  TDAODatabaseComponent* MAPMDB = nullptr;  // MAP.mdb, open for the program's life
  TDAOTableComponent* MAP = nullptr;        // NEWDB on index BYDBF

  // The window's own state (not in the form description); kept from run to run.
  int FAccMonth = 1;
  int FAccYear = 0;
  rtl::AnsiString FDosParentDir;
  bool FHasCashExpense = false;
  rtl::TDateTime FOpeningDate = 0;

  // Event handlers.
  void FormCreate(vcl::TObject* sender);
  void FormActivate(vcl::TObject* sender);
  void FormClose(vcl::TObject* sender, vcl::TCloseAction& action);
  void OMaskEdit1Change(vcl::TObject* sender);
  void OMaskEdit2Change(vcl::TObject* sender);
  void Sp1Click(vcl::TObject* sender);
  void Button1Click(vcl::TObject* sender);

  // Framing of the run (TranTarget.cpp).
  bool CheckDosFolder();
  bool PrepareTargetDatabase();
  void CopyFileWithProgress(const rtl::AnsiString& source, const rtl::AnsiString& destination,
                            vcl::TProgressBar* bar);
  void CompactTargetDatabase();

  // Settings conversion (TranSettings.cpp).
  void TransferSettings();

  // Table conversion (TranDriver.cpp): settings, every table of ListBox1, store locations.
  void TransferTables();

  // The field map (TranFieldMap.cpp).
  void ClearMapGrid();
  void LoadFieldMap(const rtl::AnsiString& dbfName);
  // Opens MAP with its twelve declared fields; a NEWDB of another layout is refused.
  void OpenMappingTable();

  // Record filter (TranFilter.cpp): true when the current record of ADBF is not converted.
  bool SkipSourceRecord(const rtl::AnsiString& dbfName);

  // Field copy and value rules (TranFieldRules.cpp): the field loop over the field map.
  void ApplyFieldMap();
  rtl::AnsiString LookupInventoryText(const rtl::AnsiString& ruleName);

  // Derived amounts and discounts (TranAmounts.cpp).
  rtl::Currency CalcDerivedAmount(const rtl::AnsiString& ruleName);
  rtl::Currency ApplyDiscount(const rtl::AnsiString& discountText, rtl::Currency amount);

  // Table rules (TranDocumentRules.cpp, TranMasterRules.cpp); neither selects a table the
  // other does, so the documents' rules run first, then the master files'.
  void ApplyDocumentRules(const rtl::AnsiString& dbfName);
  void ApplyMasterRules(const rtl::AnsiString& dbfName);

  // Lot table rebuild (TranLotIn.cpp).
  void BuildLotIn();

 private:
  bool mapFieldsDeclared_ = false;
  // The DOS data folder of DosLabel as the run takes it: without the separators it ends with,
  // so that its parent and its name come out as for the folder typed without them (a root such
  // as C:\ keeps its one).
  rtl::AnsiString DosFolder() const;
  // The run of the start button; an error ends it where it occurs.
  void RunTransfer(vcl::TObject* sender);
  // After an error has ended the run: tables closed, the target disconnected, the window idle.
  void EndFailedRun();
  // Closes ORVTB, opens it on TABLE, appends a row (or edits the first one), sets the fields
  // as text and posts it.
  void WriteFixedRow(const rtl::AnsiString& table, bool editFirstRow,
                     std::initializer_list<std::pair<const char*, rtl::AnsiString>> fields);
};

extern TTRANFRM* TRANFRM;
