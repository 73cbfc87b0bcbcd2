/*
 * Sets up a windowless transfer run against a DOS folder and a company database that the test
 * builds, so a test can drive one DOS table through the driver's own steps. SetUp makes the DOS
 * folder and the mapping database, points both DOS table components at that folder and opens the
 * mapping table. MakeCompany opens ORVMDB and must come before Begin. Per table the order is
 * Begin, then Convert once per record, then End. TearDown calls End itself whenever the run
 * exists.
 */
#include "tests/transfer/TableRuleFixture.h"

#include "platform/db/DAOTable.h"
#include "platform/rtl/Files.h"
#include "tools/xbasewriter/NtxWriter.h"

using rtl::AnsiString;

namespace transfer_test {

// Only INVCARD's COST index line varies: COSTKEY is spliced in after "INDEX COST ON", so
// StockSchema("ID, LOCID") gives the same three tables with COST on ID, LOCID.
std::string StockSchema(const char* costKey) {
  return std::string(R"(TABLE TRANSFER
FIELD DOCNO TEXT 15
FIELD DATEDOC DATETIME
FIELD [DESC] TEXT 60
FIELD ID TEXT 20
FIELD UNIT TEXT 10
FIELD LINE INTEGER
FIELD LOCIDFRM TEXT 4
FIELD LOCIDTO TEXT 4
FIELD QUAN CURRENCY
FIELD UNRATIO TEXT 10
FIELD MQUAN CURRENCY
TABLE INVCARD
FIELD DOCNO TEXT 15
FIELD DATEDOC DATETIME
FIELD [DESC] TEXT 60
FIELD ID TEXT 20
FIELD UNIT TEXT 10
FIELD LOCID TEXT 4
FIELD TRTYPE TEXT 2
FIELD UNRATIO TEXT 10
FIELD LINE INTEGER
FIELD QUAN CURRENCY
FIELD COST CURRENCY
FIELD COSTAMT CURRENCY
FIELD MQUAN CURRENCY
FIELD MQUANIN CURRENCY
FIELD MQUANOUT CURRENCY
FIELD MQUANBAL CURRENCY
INDEX COST ON )") + costKey + R"(
TABLE INVLOC
FIELD ID TEXT 20
FIELD LOCID TEXT 4
FIELD UNIT TEXT 10
FIELD BEG_1 CURRENCY
FIELD COST_1 CURRENCY
)";
}

void TableRuleFixture::SetUp() {
  TransferFixture::SetUp();
  // The folder must exist before the DBF components are pointed at it and before Begin writes a
  // placeholder table into it.
  rtl::ForceDirectories(kDosFolder);
  MakeMap();
  run_ = std::make_unique<RecordingTransferRun>();
  run_->ADBF->SetDatabaseName(kDosFolder);
  run_->A2DBF->SetDatabaseName(kDosFolder);
  run_->OpenMappingTable();
}

void TableRuleFixture::TearDown() {
  // Skipped when run_ was never made, so End and Close are only called on a live run.
  if (run_) {
    End();
    run_->ORVMDB->Close();
    run_.reset();
  }
  TransferFixture::TearDown();
}

void TableRuleFixture::MakeCompany(const std::string& schema) {
  BuildDatabase("C:\\ORVWIN\\DATA.MDB", schema);
  run().ORVMDB->SetDatabaseName("C:\\ORVWIN\\DATA.MDB");
  run().ORVMDB->Open();
}

void TableRuleFixture::MakeDosTable(const std::string& name, std::vector<xbase::FieldDef> fields,
                                    const std::vector<std::vector<std::string>>& records) const {
  // Each record lists its texts in field order, and Finish is called only after every record has
  // been appended.
  xbase::DbfWriter table(Host(AnsiString(kDosFolder) + "\\" + name + ".DBF"), std::move(fields));
  for (const auto& record : records) table.Append(record);
  table.Finish();
}

void TableRuleFixture::MakeDosIndex(const std::string& file, const std::string& expression, unsigned keySize,
                                    const std::vector<std::string>& keys) const {
  xbase::NtxWriter index({expression, keySize});
  // Key i is padded with blanks, or cut, to keySize and gets record number i + 1, so keys must
  // come in DBF record order; with keySize 4, "AB" is stored as "AB  " for record 1.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string key = keys[i];
    key.resize(keySize, ' ');
    index.Add(key, static_cast<std::uint32_t>(i + 1));
  }
  index.Write(Host(AnsiString(kDosFolder) + "\\" + file));
}

void TableRuleFixture::Begin(const AnsiString& dbf) {
  dbf_ = dbf;
  // The driver takes only the DOS tables that exist.
  if (!Exists(AnsiString(kDosFolder) + "\\" + dbf + ".DBF")) MakeDosTable(dbf, {{"FILLER", 'C', 1}}, {});
  run().BeginTable(dbf, dbf);
}

bool TableRuleFixture::Convert(const FieldTexts& fields) {
  run().ORVTB->Append();
  for (const auto& [name, text] : fields) run().ORVTB->FieldByName(name).SetAsString(text);
  // ADBF->Next runs whether or not the post was refused, keeping the DOS cursor one record ahead
  // of each Convert call.
  const bool posted = run().PostRecord(dbf_);
  run().ADBF->Next();
  return posted;
}

void TableRuleFixture::End() { run().EndTable(); }

Rows TableRuleFixture::Read(const AnsiString& table, std::vector<const char*> fields, const AnsiString& index) {
  return ReadRows(*run().ORVMDB, table, fields, index);
}

void TableRuleFixture::Empty(const AnsiString& table) {
  db::TDAOTable t;
  t.SetDatabase(run().ORVMDB);
  t.SetTableName(table);
  t.Open();
  // The loop has no Next; it relies on Delete leaving the cursor on the following row until Eof.
  for (t.First(); !t.Eof();) t.Delete();
}

void TableRuleFixture::Insert(const AnsiString& table, const FieldTexts& fields) {
  db::TDAOTable t;
  t.SetDatabase(run().ORVMDB);
  t.SetTableName(table);
  t.Open();
  t.Append();
  for (const auto& [name, text] : fields) t.FieldByName(name).SetAsString(text);
  t.Post();
}

}  // namespace transfer_test
