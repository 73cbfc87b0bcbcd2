// The two commands of the upgrade window.
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileFind.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "upgrade/UpgradeRun.h"

namespace {

const char* const kConfigFile = "CONFIG.MDB";

}  // namespace

// CONFIG.MDB holds the menu; 0OLD.MDB may hold a company's only old copy after a failed run,
// COMP.MDB its upgraded data after a failed compaction: neither is rebuilt on the template.
bool IsReservedDatabaseName(const rtl::AnsiString& fileName) {
  const rtl::AnsiString name = rtl::UpperCase(rtl::ExtractFileName(fileName));
  return name == kConfigFile || name == "0OLD.MDB" || name == "COMP.MDB";
}

// Before any company file is touched: the menu database and the template must be there, and
// the template must be a whole database of this system.
void TUpgradeRun::CheckDataFolder() const {
  const rtl::AnsiString config = ConfigFile();
  if (!rtl::FileExists(config)) throw rtl::EInOutError(rtl::T("ไม่พบแฟ้ม ") + config, 2);
  if (!rtl::FileExists(TemplateText())) throw rtl::EInOutError(rtl::T("ไม่พบแฟ้ม ") + TemplateText(), 2);
  db::TDAODatabase::CheckIsDatabase(TemplateText());
}

rtl::AnsiString TUpgradeRun::ConfigFile() const {
  return rtl::ExpandFileName(WorkingFolder() + "\\" + kConfigFile);
}

void TUpgradeRun::OpenConfig() {
  CheckDataFolder();
  const rtl::AnsiString name = ConfigFile();
  if (CONFIGDB.Connected() && CONFIGDB.DatabaseName() != name) CONFIGDB.Close();
  CONFIGDB.SetDatabaseName(name);
  CONFIGDB.Open();
  CONFIG.SetDatabase(&CONFIGDB);
  CONFIG.Open();
}

void TUpgradeRun::UpgradeAllDatabases() {
  OpenConfig();
  // Listed before the first upgrade renames, creates and deletes files of the same folder,
  // so that each company database is met once.
  std::vector<rtl::AnsiString> companies;
  rtl::TSearchRec rec;
  for (int found = rtl::FindFirst(WorkingFolder() + "\\*.MDB", rtl::faAnyFile, rec); found == 0;
       found = rtl::FindNext(rec)) {
    if ((rec.Attr & rtl::faDirectory) == 0 && !IsReservedDatabaseName(rec.Name)) companies.push_back(rec.Name);
  }
  rtl::FindClose(rec);
  ReportLeftOvers("");
  for (const rtl::AnsiString& company : companies) {
    if (!UpgradeDatabase(company)) return;
  }
  CONFIG.Close();
  ShowMessage("UPGRADE COMPLETE");
  CloseWindow();
}

bool TUpgradeRun::UpgradeChosenDatabase(const rtl::AnsiString& chosenFile) {
  OpenConfig();
  ReportLeftOvers(rtl::ExtractFilePath(chosenFile));
  if (IsReservedDatabaseName(chosenFile)) {
    ShowMessage(rtl::T("ไม่สามารถ Upgrade ได้"));
    CONFIG.Close();
    return false;
  }
  if (!UpgradeDatabase(chosenFile)) return true;
  CONFIG.Close();
  ShowMessage("UPGRADE COMPLETE");
  CloseWindow();
  return true;
}
