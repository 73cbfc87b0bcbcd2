#pragma once
// The work of the upgrade window: rebuild of company databases on the blank template, the
// data corrections, the rights merge and the compaction. What it needs of the window (its
// labels, progress bar, message boxes, cursor, closing) is given by the window class.
#include <memory>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/StringList.h"

class TUpgradeRun {
 public:
  TUpgradeRun();
  virtual ~TUpgradeRun();
  TUpgradeRun(const TUpgradeRun&) = delete;
  TUpgradeRun& operator=(const TUpgradeRun&) = delete;

  // "Upgrade All DB": every company database of the working folder.
  void UpgradeAllDatabases();
  // "Upgrade 1 DB" after the dialog: false when the choice was refused (the window stays usable).
  bool UpgradeChosenDatabase(const rtl::AnsiString& chosenFile);

  // Rebuilds one company database (a bare name in the working folder, or a full path). False
  // when the company file could not be moved aside: the user was told, the window is closed
  // and the run must end.
  bool UpgradeDatabase(const rtl::AnsiString& companyFile);
  // Index in StdTables of the name, letter case ignored; -1 when absent.
  int IndexOfStdTable(const rtl::AnsiString& name) const;
  // Byte copy in blocks of 2048. A copy that breaks off raises and leaves no destination.
  void CopyDataFile(const rtl::AnsiString& source, const rtl::AnsiString& destination);
  void CompactCompanyDatabase();
  void FixUpgradedData();
  static rtl::Currency RoundCurrency2(rtl::Currency amount);

  // Components of the window.
  db::TDAODatabase CONFIGDB, DB, DBSTD;
  db::TDAOQuery CONFIG, SQL1, SQL2, SQL3, PTR, PTRCOUNT;
  std::unique_ptr<rtl::TStringList> StdTables;

 protected:
  // The window's side.
  virtual rtl::AnsiString CompanyFileText() const = 0;                   // Olabel2
  virtual void ShowCompanyFile(const rtl::AnsiString& fileName) = 0;     // Olabel2, repainted
  virtual rtl::AnsiString TemplateText() const = 0;                      // Olabel4
  virtual void ShowStatus(const rtl::AnsiString& text, bool repaint) = 0;  // Olabel5
  virtual int ProgressPosition() const = 0;                              // Pg1
  // Keeps the position within the range; a maximum below the minimum 0 raises.
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void ShowMessage(const rtl::AnsiString& text) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void CloseWindow() = 0;
  // The folder the program works in.
  virtual rtl::AnsiString WorkingFolder() const = 0;
  // DB and DBSTD closed, whatever a close raises (they are disconnected all the same).
  void CloseRunDatabases();

 private:
  void OpenConfig();
  void CheckDataFolder() const;
  // CONFIG.MDB of the working folder, as a full path in one form.
  rtl::AnsiString ConfigFile() const;
  // The template copied under the company's name and filled from the old file, both closed.
  void RebuildFrom(const rtl::AnsiString& oldFile);
  bool PutOldFileBack(const rtl::AnsiString& oldFile);
  // Tells of a 0OLD.MDB in COMPANYFOLDER ("" the working folder) or a COMP.MDB in the
  // working folder that an earlier upgrade left.
  void ReportLeftOvers(const rtl::AnsiString& companyFolder);
  void CopyTablesBack(const rtl::TStringList& oldTables, const rtl::AnsiString& companyFile);
  void RunCorrection(std::initializer_list<const char*> lines);
  void RoundLedgerAmounts();
  void MergeRights();
  void AddRightsRow(const rtl::AnsiString& userKey);
  // The company's upgraded file lies in COMP.MDB, moved there for its compaction.
  bool compactFileMoved_ = false;
};

// The file names a run must never treat as a company database.
bool IsReservedDatabaseName(const rtl::AnsiString& fileName);
// The copy statement's two lines for table NAME into the company file.
rtl::TStringList CopyStatement(const rtl::AnsiString& name, const rtl::AnsiString& companyFile);
