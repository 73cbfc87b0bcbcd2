#pragma once
// A transfer run: one company's DOS data folder converted into a company database of the
// Windows edition. The run's state and steps live here; the window it runs in (TTRANFRM) hands
// it the data components of its description and gives it, through the functions at the end,
// what the run reads from the window and shows there: the working copies of the two paths, the
// choice of what to transfer, the table lists, the field map's table, the progress bar, the
// step label, the start button, the cursor and the message boxes. So tests and benchmarks can
// drive a run without a window. One concern per source file:
//   TransferRun.cpp        the run as a whole, its end after an error, the fixed rows
//   TranTarget.cpp         DOS folder check, target preparation, template copy, compaction
//   TranSettings.cpp       settings conversion (CONFIG.DAT, *.TBL)
//   TranDriver.cpp         table conversion driver, in steps per table and per record
//   TranFieldMap.cpp       mapping rows into the field map
//   TranFilter.cpp         record filter
//   TranFieldRules.cpp     field copy and value rules
//   TranAmounts.cpp        derived amounts and discounts
//   TranDocumentRules.cpp  table rules of the transaction tables
//   TranMasterRules.cpp    table rules of the master files and stock
//   TranLotIn.cpp          lot table rebuild
#include <initializer_list>
#include <utility>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/xbase/ApolloEnv.h"
#include "platform/xbase/ApolloTable.h"
#include "transfer/BoundFields.h"
#include "transfer/FieldMapPlan.h"
#include "transfer/FieldMapTable.h"
#include "transfer/LookupCache.h"
#include "transfer/RuleFields.h"
#include "transfer/TableRules.h"

class TTransferRun {
 public:
  TTransferRun();
  virtual ~TTransferRun();
  TTransferRun(const TTransferRun&) = delete;
  TTransferRun& operator=(const TTransferRun&) = delete;

  // The run of the start button. An error ends it where it occurs; the tables are closed, the
  // target disconnected and the window made ready for another try before the error goes on.
  void Run();

  // Data components, given by the window's description.
  xbase::TApolloEnv* ApolloEnv1 = nullptr;
  xbase::TApolloTable* ADBF = nullptr;   // the DOS table being converted
  xbase::TApolloTable* A2DBF = nullptr;  // a second DOS table read beside it
  db::TDAODatabase* ORVMDB = nullptr;    // the target company database
  db::TDAOTable* ORVTB = nullptr;        // the target table
  db::TDAOTable* UNPR = nullptr;         // the companion table
  db::TDAOTable* TTMP = nullptr;         // item look-ups in the converted INVMST
  db::TDAODatabase* MAPMDB = nullptr;    // MAP.mdb, open for the program's life
  db::TDAOTable* MAP = nullptr;          // NEWDB on index BYDBF

  // The run's own state, kept from run to run.
  int FAccMonth = 1;
  int FAccYear = 0;  // the current year from the start
  rtl::AnsiString FDosParentDir;
  bool FHasCashExpense = false;
  rtl::TDateTime FOpeningDate = 0;

  // Framing of the run (TranTarget.cpp).
  bool CheckDosFolder();
  bool PrepareTargetDatabase();
  // Copies SOURCE to DESTINATION in blocks of 2048 bytes, the progress bar showing the share
  // done. A copy that breaks off raises and leaves no destination.
  void CopyFileWithProgress(const rtl::AnsiString& source, const rtl::AnsiString& destination);
  void CompactTargetDatabase();

  // Settings conversion (TranSettings.cpp).
  void TransferSettings();

  // Table conversion (TranDriver.cpp): settings, every table of the run's list, store locations.
  void TransferTables();
  // The driver's steps for one DOS table, driven by its set-up tables as TransferTables takes
  // them. BeginTable opens the DOS table DBFNAME and its target table, empties the target
  // unless it is a detail table, sets up the companion and second tables and loads the field
  // map. ConvertRecord converts the current DOS record: the record filter, a target record
  // appended, the field loop, then PostRecord; false when the record was filtered or refused.
  // PostRecord runs the table rules on the appended target record and posts it; false when the
  // table refused it (the record is cancelled, what the rules wrote stays). EndTable closes the
  // tables of the conversion.
  void BeginTable(const rtl::AnsiString& dbfName, const rtl::AnsiString& targetTable);
  bool ConvertRecord(const rtl::AnsiString& dbfName);
  bool PostRecord(const rtl::AnsiString& dbfName);
  void EndTable();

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

 protected:
  // The window's side.
  virtual rtl::AnsiString DosFolderText() const = 0;            // DosLabel: the DOS data folder
  virtual rtl::AnsiString TargetText() const = 0;               // MdbLabel: the target path
  virtual void SetTargetText(const rtl::AnsiString& path) = 0;  // MdbLabel
  virtual void FocusDosFolder() = 0;                            // OMaskEdit1
  virtual void FocusTarget() = 0;                               // OMaskEdit2
  // RadioGroup1: 0 the master files only, any other value everything.
  virtual int TransferChoice() const = 0;
  virtual rtl::TStrings& RunTables() = 0;                       // ListBox1: the run's tables
  virtual const rtl::TStrings& MasterTables() const = 0;        // ListBox3
  virtual const rtl::TStrings& TransactionTables() const = 0;   // ListBox2
  virtual TFieldMapCells& FieldMap() = 0;                       // GRID
  // STAT1; the position stays within the range.
  virtual void SetProgressMin(int min) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void ShowStatus(const rtl::AnsiString& text, bool repaint) = 0;  // Label4
  virtual void EnableStart(bool enabled) = 0;                              // Button1
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void ShowMessage(const rtl::AnsiString& text) = 0;
  // The confirmation box with OK and Cancel; true for OK.
  virtual bool Confirm(const rtl::AnsiString& text) = 0;

 private:
  bool mapFieldsDeclared_ = false;
  // Whether this run made the target from the template: until the run's end it holds nothing
  // the user had, so its commits need not reach the disk one by one.
  bool targetMadeByRun_ = false;
  // The DOS data folder as the run takes it: without the separators it ends with, so that its
  // parent and its name come out as for the folder typed without them (a root such as
  // C:\ keeps its one).
  rtl::AnsiString DosFolder() const;
  // The run; an error ends it where it occurs.
  void RunTransfer();
  // After an error has ended the run: tables closed, the target disconnected, the window idle.
  void EndFailedRun();
  // A target the run made, written without a disk sync per commit, forced to the disk.
  void SyncMadeTarget();
  // Closes the run's tables, forces a target the run made to the disk and disconnects it, each
  // whatever an earlier step raised, and resets the companion table's name and index; then the
  // first failure propagates.
  void CloseRunComponents();
  // Closes ORVTB, opens it on TABLE, appends a row (or edits the first one), sets the fields
  // as text and posts it.
  void WriteFixedRow(const rtl::AnsiString& table, bool editFirstRow,
                     std::initializer_list<std::pair<const char*, rtl::AnsiString>> fields);

  // The per-record path, found once per table: the field map bound to ADBF and ORVTB, the
  // fields the rules name, the rules that apply to the DOS table. Each is found afresh when
  // what it was found in has changed.
  TFieldMapPlan fieldMapPlan_;
  TBoundFields<db::TDAODataset, db::TField> targetFields_{kTargetFieldNames};
  TBoundFields<db::TDAODataset, db::TField> companionFields_{kCompanionFieldNames};
  TBoundFields<db::TDAODataset, db::TField> itemFields_{kItemFieldNames};
  TBoundFields<xbase::TApolloTable, xbase::TApolloField> dosFields_{kDosFieldNames};
  TTableRules tableRules_;
  db::TField& Target(TTargetField f) { return targetFields_.Get(*ORVTB, static_cast<int>(f)); }
  db::TField& Companion(TCompanionField f) { return companionFields_.Get(*UNPR, static_cast<int>(f)); }
  db::TField& Item(TItemField f) { return itemFields_.Get(*TTMP, static_cast<int>(f)); }
  xbase::TApolloField& Dos(TDosField f) { return dosFields_.Get(*ADBF, static_cast<int>(f)); }
  // The searches of the field loop: the header of the record's DOCNO in UNPR, the item of its
  // ID in TTMP, and the fields read of the rows they find.
  TLookupCache headers_{std::size(kCompanionFieldNames)};
  TLookupCache items_{std::size(kItemFieldNames)};
  bool FindHeader() { return headers_.Find(*UNPR, Target(TTargetField::kDocNo).AsString()); }
  rtl::AnsiString HeaderText(TCompanionField f) {
    return headers_.Text(static_cast<int>(f), [&]() -> db::TField& { return Companion(f); });
  }
  rtl::Currency HeaderAmount(TCompanionField f) {
    return headers_.Currency(static_cast<int>(f), [&]() -> db::TField& { return Companion(f); });
  }
  // The rules of the DOS table DBFNAME (TranDriver.cpp).
  const TTableRules& RulesOf(const rtl::AnsiString& dbfName);
  rtl::Currency DerivedAmount(TDerivedAmount formula);
  // The text of the converted item of the record's ID: its DESC for kInvDesc, its UNIT for
  // kInvUnit, empty otherwise.
  rtl::AnsiString InventoryText(TMapRule rule);
};
