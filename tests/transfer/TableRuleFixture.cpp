#include "tests/transfer/TableRuleFixture.h"

#include "platform/db/DAOTable.h"
#include "platform/db/RecordRefused.h"
#include "platform/rtl/Files.h"
#include "tools/xbasewriter/NtxWriter.h"

using rtl::AnsiString;

namespace transfer_test {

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
  rtl::ForceDirectories(kDosFolder);
  MakeMap();
  CreateWindows();
  form().ADBF->SetDatabaseName(kDosFolder);
  form().A2DBF->SetDatabaseName(kDosFolder);
}

void TableRuleFixture::TearDown() {
  if (tranfrm_) {
    End();
    tranfrm_->ORVMDB->Close();
  }
  TransferFixture::TearDown();
}

void TableRuleFixture::MakeCompany(const std::string& schema) {
  BuildDatabase("C:\\ORVWIN\\DATA.MDB", schema);
  form().ORVMDB->SetDatabaseName("C:\\ORVWIN\\DATA.MDB");
  form().ORVMDB->Open();
}

void TableRuleFixture::MakeDosTable(const std::string& name, std::vector<xbase::FieldDef> fields,
                                    const std::vector<std::vector<std::string>>& records) const {
  xbase::DbfWriter table(Host(AnsiString(kDosFolder) + "\\" + name + ".DBF"), std::move(fields));
  for (const auto& record : records) table.Append(record);
  table.Finish();
}

void TableRuleFixture::MakeDosIndex(const std::string& file, const std::string& expression, unsigned keySize,
                                    const std::vector<std::string>& keys) const {
  xbase::NtxWriter index({expression, keySize});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string key = keys[i];
    key.resize(keySize, ' ');
    index.Add(key, static_cast<std::uint32_t>(i + 1));
  }
  index.Write(Host(AnsiString(kDosFolder) + "\\" + file));
}

void TableRuleFixture::Begin(const TableSetUp& setUp) {
  TTRANFRM& f = form();
  dbf_ = setUp.dbf;
  if (Exists(AnsiString(kDosFolder) + "\\" + setUp.dbf + ".DBF")) {
    f.ADBF->SetTableName(setUp.dbf);
    f.ADBF->Open();
  }
  f.ORVTB->SetTableName(setUp.target);
  f.ORVTB->Open();
  if (!setUp.second.empty()) {
    f.A2DBF->SetTableName(setUp.second);
    f.A2DBF->SetIndexName(setUp.secondIndex);
    f.ApolloEnv1->SetSoftSeek(setUp.softSeek);
    f.A2DBF->Open();
  }
  if (!setUp.companion.empty()) {
    f.UNPR->SetTableName(setUp.companion);
    f.UNPR->SetIndexName(setUp.companionIndex);
    f.UNPR->Open();
    if (setUp.emptyCompanion)
      for (f.UNPR->First(); !f.UNPR->Eof();) f.UNPR->Delete();
  }
}

bool TableRuleFixture::Convert(const FieldTexts& fields) {
  TTRANFRM& f = form();
  f.ORVTB->Append();
  for (const auto& [name, text] : fields) f.ORVTB->FieldByName(name).SetAsString(text);
  f.ApplyDocumentRules(dbf_);
  f.ApplyMasterRules(dbf_);
  bool posted = true;
  try {
    f.ORVTB->Post();
  } catch (const db::ERecordRefused&) {
    f.ORVTB->Cancel();
    posted = false;
  }
  if (f.ADBF->Active()) f.ADBF->Next();
  return posted;
}

void TableRuleFixture::End() {
  TTRANFRM& f = form();
  f.ApolloEnv1->SetSoftSeek(false);
  f.ORVTB->Close();
  f.ADBF->Close();
  f.UNPR->Close();
  f.A2DBF->Close();
  f.UNPR->SetIndexName("");
  f.A2DBF->SetIndexName("");
}

Rows TableRuleFixture::Read(const AnsiString& table, std::vector<const char*> fields, const AnsiString& index) {
  return ReadRows(*form().ORVMDB, table, fields, index);
}

void TableRuleFixture::Empty(const AnsiString& table) {
  db::TDAOTable t;
  t.SetDatabase(form().ORVMDB);
  t.SetTableName(table);
  t.Open();
  for (t.First(); !t.Eof();) t.Delete();
}

void TableRuleFixture::Insert(const AnsiString& table, const FieldTexts& fields) {
  db::TDAOTable t;
  t.SetDatabase(form().ORVMDB);
  t.SetTableName(table);
  t.Open();
  t.Append();
  for (const auto& [name, text] : fields) t.FieldByName(name).SetAsString(text);
  t.Post();
}

}  // namespace transfer_test
