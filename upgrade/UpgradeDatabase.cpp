// One company database: moved aside, rebuilt on the template, its tables copied back,
// corrected, the old file deleted and the result compacted.
#include "platform/db/DBEngine.h"
#include "platform/rtl/BlockCopy.h"
#include "platform/rtl/EveryStep.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/UntypedFile.h"
#include "upgrade/UpgradeRun.h"

namespace {

const char* const kOldFile = "0OLD.MDB";
const char* const kCompactFile = "COMP.MDB";

// A text between double quotes in a statement, a quote inside doubled, so that the file name
// can only ever be a file name.
rtl::AnsiString QuotedText(const rtl::AnsiString& text) {
  rtl::AnsiString out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace

TUpgradeRun::TUpgradeRun() {
  CONFIG.SQL().Add("SELECT MENUITEM.* ");
  CONFIG.SQL().Add("FROM MENUITEM");
  CONFIG.SQL().Add("ORDER BY GROUP,LINE");
}

TUpgradeRun::~TUpgradeRun() = default;

rtl::TStringList CopyStatement(const rtl::AnsiString& name, const rtl::AnsiString& companyFile) {
  // ORDER is a reserved word of the statement language.
  const rtl::AnsiString t = rtl::UpperCase(name) == "ORDER" ? "[" + name + "]" : name;
  rtl::TStringList lines;
  lines.Add("INSERT INTO " + t + " IN " + QuotedText(companyFile));
  lines.Add("SELECT " + t + ".* FROM " + t);
  return lines;
}

int TUpgradeRun::IndexOfStdTable(const rtl::AnsiString& name) const {
  const rtl::AnsiString wanted = rtl::UpperCase(name);
  for (int i = 0; i < StdTables->Count(); ++i) {
    if (rtl::UpperCase((*StdTables)[i]) == wanted) return i;
  }
  return -1;
}

void TUpgradeRun::CopyDataFile(const rtl::AnsiString& source, const rtl::AnsiString& destination) {
  rtl::TUntypedFile from, to;
  from.Reset(source);
  to.Rewrite(destination);
  try {
    rtl::CopyBlocks(from, to);
    from.Close();
    to.Close();
  } catch (...) {
    if (to.IsOpen()) to.Close();
    rtl::DeleteFile(destination);
    throw;
  }
}

void TUpgradeRun::CopyTablesBack(const rtl::TStringList& oldTables, const rtl::AnsiString& companyFile) {
  for (int i = 0; i < oldTables.Count(); ++i) {
    const rtl::AnsiString name = oldTables[i];
    ShowStatus(name, true);
    if (IndexOfStdTable(name) >= 0 && rtl::UpperCase(name) != "ADJCODE1") {
      SQL2.SQL().Assign(CopyStatement(name, companyFile));
      SQL2.Execute(0);
    }
    SetProgressPosition(ProgressPosition() + 1);
  }
}

bool TUpgradeRun::UpgradeDatabase(const rtl::AnsiString& companyFile) {
  SetBusyCursor(true);
  // Spelt as the file is, so that the rebuilt file keeps the company's name.
  ShowCompanyFile(rtl::StoredFileName(companyFile));
  const rtl::AnsiString oldFile = rtl::ExtractFilePath(CompanyFileText()) + kOldFile;
  compactFileMoved_ = false;
  // A rename never replaces: a 0OLD.MDB left by an earlier run stops here, untouched.
  if (!rtl::RenameFile(CompanyFileText(), oldFile)) {
    ShowMessage(rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"));
    ShowMessage(rtl::T("UPGRADE ไม่สมบูรณ์"));
    SetBusyCursor(false);
    CloseWindow();
    return false;
  }
  // The old file stays until the compacted company is in place under its name.
  try {
    RebuildFrom(oldFile);
    CompactCompanyDatabase();
  } catch (rtl::Exception& e) {
    if (!PutOldFileBack(oldFile)) {
      e.SetMessage(e.Message() + "\n" + rtl::T("ข้อมูลเดิมอยู่ในแฟ้ม ") + rtl::ExpandFileName(oldFile));
      if (compactFileMoved_)
        e.SetMessage(e.Message() + "\n" + rtl::T("ข้อมูลที่ปรับปรุงแล้วอยู่ในแฟ้ม ") + rtl::ExpandFileName(kCompactFile));
    }
    throw;
  } catch (...) {
    PutOldFileBack(oldFile);
    throw;
  }
  rtl::DeleteFile(oldFile);
  SetBusyCursor(false);
  StdTables.reset();
  return true;
}

void TUpgradeRun::RebuildFrom(const rtl::AnsiString& oldFile) {
  CopyDataFile(TemplateText(), CompanyFileText());
  // The rebuilt file is the company's: the old file's access, not the template's.
  rtl::CopyFileAccess(oldFile, CompanyFileText());
  DB.SetExclusive(true);
  DB.SetDatabaseName(oldFile);
  DB.Open();
  SQL2.SetDatabase(&DB);
  DBSTD.SetExclusive(true);
  DBSTD.SetDatabaseName(CompanyFileText());
  DBSTD.Open();
  // Until the old file goes, it holds the company's data: the rebuilt file need not reach
  // the disk commit by commit.
  DBSTD.SetCommitsSynced(false);

  StdTables = std::make_unique<rtl::TStringList>();
  rtl::TStringList oldTables;
  DBSTD.GetTableNames(*StdTables);
  DB.GetTableNames(oldTables);
  SetProgressMax(oldTables.Count() - 1);
  CopyTablesBack(oldTables, CompanyFileText());
  FixUpgradedData();
  DBSTD.SetCommitsSynced(true);
  DB.Close();
  DBSTD.Close();
}

// After a failure past the move aside: what was built under the company's name (or moved to
// COMP.MDB for its compaction) goes, and the old file comes back there. False when the old
// file could not be put back; the upgraded data then stay where they are.
bool TUpgradeRun::PutOldFileBack(const rtl::AnsiString& oldFile) {
  CloseRunDatabases();
  if (rtl::FileExists(CompanyFileText()) && !db::TDBEngine::Instance().DeleteDatabase(CompanyFileText())) return false;
  if (!rtl::RenameFile(oldFile, CompanyFileText())) return false;
  if (compactFileMoved_) db::TDBEngine::Instance().DeleteDatabase(kCompactFile);
  compactFileMoved_ = false;
  return true;
}

void TUpgradeRun::CloseRunDatabases() {
  try {
    rtl::RunEveryStep({[this] { DB.Close(); }, [this] { DBSTD.Close(); }});
  } catch (...) {
  }
}

void TUpgradeRun::CompactCompanyDatabase() {
  db::TDBEngine& engine = db::TDBEngine::Instance();
  if (!rtl::RenameFile(CompanyFileText(), kCompactFile)) {
    ShowMessage("Rename Error Can not Compact");
    return;
  }
  // A failure raises with the upgraded data in COMP.MDB and the company's name free.
  compactFileMoved_ = true;
  engine.CompactDatabase(kCompactFile, CompanyFileText(), "", 0, "");
  compactFileMoved_ = false;
  if (!rtl::DeleteFile(kCompactFile)) ShowMessage(rtl::AnsiString("CAN NOT DELETE FILE :") + kCompactFile);
}

// Before anything is touched: a 0OLD.MDB in the company's folder, or a COMP.MDB in the working
// folder, may hold a company's only data after an upgrade that was cut short. The user is told
// where; the run never deletes nor overwrites them.
void TUpgradeRun::ReportLeftOvers(const rtl::AnsiString& companyFolder) {
  rtl::AnsiString text;
  for (const rtl::AnsiString& file : {rtl::ExpandFileName(companyFolder + kOldFile), rtl::ExpandFileName(kCompactFile)}) {
    if (!rtl::FileExists(file)) continue;
    if (!text.empty()) text += "\n";
    text += rtl::T("แฟ้ม ") + file + rtl::T(" อาจเป็นข้อมูลของบริษัทจากการ Upgrade ที่ถูกขัดจังหวะ อย่าลบแฟ้มนี้");
  }
  if (!text.empty()) ShowMessage(text);
}
