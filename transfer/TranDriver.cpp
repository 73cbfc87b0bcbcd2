// Table conversion driver: every DOS table of the run's list (ListBox1) into its target table,
// one table and one record at a time.
#include "platform/db/RecordRefused.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "transfer/TransferRun.h"

using rtl::AnsiString;

namespace {

// Detail tables add to their target table; a name is tested as a part of this text.
const char* const kDetailTables = "SALETR RECTR REJECT RETIN ISSUE RECFINNI RETISSUE ADJUST CACHPAY CASHDET";

struct TableSetUp {
  const char* dbf;
  const char* companion;  // in UNPR
  const char* index;      // of the companion; "" for none
  bool emptyCompanion;
};

// Header tables of the detail tables, searched by document number.
const TableSetUp kHeaderTables[] = {
    {"SALETR", "ARTR", "PRIMARYKEY", false}, {"RECTR", "APTR", "DOCNO", false},
    {"RETIN", "ARDISC", "DOCNO", false},     {"ADJUST", "ADJHEAD", "DOCNO", false},
    {"REJECT", "APDISC", "DOCNO", false},
};

// Companion tables that the table rules write (and, for CACHPAY, search).
const TableSetUp kCompanionTables[] = {
    {"ARTR", "REMARK", "", true},      {"APTR", "EXPTAIL", "", true},       {"INVMST", "UNPR", "", true},
    {"INVLOC", "INVCARD", "", true},   {"BKTR", "BKKTRAN", "PRIMARYKEY", true}, {"TRANSFER", "INVCARD", "", false},
    {"CACHPAY", "EXPTAIL", "DOCNO", false},
};

struct SecondTable {
  const char* dbf;
  const char* file;
  const char* index;
  bool softSeek;
};
const SecondTable kSecondTables[] = {
    {"ARPAYHD", "ARPAY.DBF", "ARPAY.NTX", true},
    {"APPAYHD", "APPAY.DBF", "APPAY.NTX", true},
    {"INVMST", "INVD2FRM.DBF", "INVD2FRM.NTX", false},
};

template <typename Row, std::size_t N>
const Row* SetUpOf(const Row (&rows)[N], const AnsiString& dbf) {
  for (const Row& row : rows)
    if (dbf == row.dbf) return &row;
  return nullptr;
}

void OpenCompanion(db::TDAOTable& unpr, const TableSetUp& setUp) {
  unpr.SetTableName(setUp.companion);
  unpr.SetIndexName(setUp.index);
  unpr.Open();
  if (!setUp.emptyCompanion) return;
  for (unpr.First(); !unpr.Eof();) unpr.Delete();
}

}  // namespace

void TTransferRun::TransferTables() {
  TransferSettings();
  OpenMappingTable();
  rtl::TStrings& names = RunTables();
  SetProgressMax(names.Count() - 1);
  UNPR->Close();

  for (int i = 0; i < names.Count(); ++i) {
    SetProgressPosition(i);
    const AnsiString name = names.Get(i);
    if (!rtl::FileExists(rtl::IncludeTrailingPathDelimiter(ADBF->DatabaseName()) + name + ".DBF")) continue;
    MAP->FindNearest({name});
    // A table without mapping rows stands on another table's row: it is left alone.
    if (MAP->Eof() || MAP->FieldByName("DBF").AsString() != name) continue;
    ShowStatus(name, true);
    BeginTable(name, MAP->FieldByName("TABLE").AsString());
    for (ADBF->First(); !ADBF->Eof(); ADBF->Next()) ConvertRecord(name);
    EndTable();
  }

  ORVTB->SetTableName("ISTABLE");
  ADBF->SetTableName("STKLOC.DBF");
  ORVTB->Open();
  ADBF->Open();
  for (ORVTB->First(); !ORVTB->Eof();) {
    if (ORVTB->FieldByName("TYPE").AsString() == "LO")
      ORVTB->Delete();
    else
      ORVTB->Next();
  }
  for (ADBF->First(); !ADBF->Eof(); ADBF->Next()) {
    ORVTB->Append();
    ORVTB->FieldByName("TYPE").SetAsString("LO");
    ORVTB->FieldByName("TYPEID").SetAsString(ADBF->FieldByName("LOCID").AsString());
    ORVTB->FieldByName("DESC").SetAsString(ADBF->FieldByName("LOCDESC").AsString());
    ORVTB->Post();
  }
}

void TTransferRun::BeginTable(const AnsiString& name, const AnsiString& targetTable) {
  ADBF->SetTableName(name);
  ORVTB->SetTableName(targetTable);
  ADBF->Open();
  ORVTB->Open();
  ORVTB->First();

  if (rtl::Pos(name, kDetailTables) > 0) {
    if (const TableSetUp* header = SetUpOf(kHeaderTables, name)) OpenCompanion(*UNPR, *header);
  } else {
    while (!ORVTB->Eof()) ORVTB->Delete();
  }
  const SecondTable* second = SetUpOf(kSecondTables, name);
  if (second) {
    A2DBF->SetTableName(second->file);
    A2DBF->SetIndexName(second->index);
    if (second->softSeek) ApolloEnv1->SetSoftSeek(true);
    A2DBF->Open();
  }
  if (const TableSetUp* companion = SetUpOf(kCompanionTables, name)) OpenCompanion(*UNPR, *companion);

  ClearMapGrid();
  LoadFieldMap(name);
}

bool TTransferRun::ConvertRecord(const AnsiString& name) {
  if (SkipSourceRecord(name)) return false;
  ORVTB->Append();
  ApplyFieldMap();
  return PostRecord(name);
}

bool TTransferRun::PostRecord(const AnsiString& name) {
  ApplyDocumentRules(name);
  ApplyMasterRules(name);
  // Only the table's refusal of this one record is dropped; a write that fails (a full
  // disk, a failed commit) ends the run like any other error.
  try {
    ORVTB->Post();
  } catch (const db::ERecordRefused&) {
    ORVTB->Cancel();
    return false;
  }
  return true;
}

const TTableRules& TTransferRun::RulesOf(const AnsiString& dbfName) {
  if (!tableRules_.known || dbfName != tableRules_.table) {
    tableRules_.table = dbfName;
    tableRules_.filter = RecordFilterRulesOf(dbfName);
    tableRules_.document = DocumentRulesOf(dbfName);
    tableRules_.master = MasterRulesOf(dbfName);
    tableRules_.known = true;
  }
  return tableRules_;
}

void TTransferRun::EndTable() {
  ApolloEnv1->SetSoftSeek(false);
  ORVTB->Close();
  ADBF->Close();
  TTMP->Close();
  UNPR->Close();
  A2DBF->Close();
}
