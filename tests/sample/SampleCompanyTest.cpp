// The sample company built from sample/: its files read back through the DOS table
// components and the database layer as the sources describe them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"
#include "platform/xbase/ApolloEnv.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/EngineLibrary.h"
#include "tools/mdbbuild/SchemaScript.h"
#include "tools/samplecompany/DosTableScript.h"
#include "tools/samplecompany/MappingScript.h"
#include "tools/samplecompany/SampleBuild.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using rtl::T;

// The 47 DOS tables that the sample must hold as .DBF files and that the mapping must cover.
// STKLOC is mapped as well, which is why the mapping test counts one more.
const char* const kRunLists[] = {
    "ARMST",  "APMST",   "GLMST",    "SALEMST",  "JOBMST",   "DEPARTME", "BANKMST",  "INVMST",
    "INVLOC", "FIXMST",  "FIXTR",    "ADJCODE",  "POHEAD",   "PORDER",   "ORDER",    "ORDHEAD",
    "ARTR",   "SALETR",  "APTR",     "RECTR",    "ARDISC",   "RETIN",    "APDISC",   "REJECT",
    "ADJHEAD", "ADJUST", "ISSHEAD",  "ISSUE",    "RETISSHD", "RETISSUE", "RECFINHD", "RECFINNI",
    "ARPAY",  "ARPAYHD", "APPAY",    "APPAYHD",  "BILLTR",   "BILLHD",   "BKTR",     "GLTRHD",
    "GLTR",   "TRANHD",  "TRANSFER", "QUO",      "QUOHEAD",  "CASHDET",  "CACHPAY"};

// The sample is built once, into a scratch folder, for all tests.
class SampleCompany : public ::testing::Test {
 protected:
  // The engine library is named in the environment before any table opens. The sample is built
  // once into a temporary folder shared by every test of the suite and of SampleMapping.
  static void SetUpTestSuite() {
    ::setenv(xbase::kEngineLibraryVariable, ORV_SDE50_PATH, 1);
    folder_ = std::make_unique<TempFolder>("orv_sample");
    out_ = folder_->Path();
    samplecompany::BuildSampleCompany(std::string(ORV_SOURCE_DIR) + "/sample", out_);
  }
  // Removing the folder here deletes the built sample after the last test.
  static void TearDownTestSuite() { folder_.reset(); }

  static std::string Company() { return out_ + "/ORV45C/DATASMPL"; }

  // Each call makes a new table on this test's environment, so that switches such as SetDeleted
  // apply to tables opened after they are set.
  std::unique_ptr<xbase::TApolloTable> Open(std::string_view table, std::string_view index = "") {
    auto t = std::make_unique<xbase::TApolloTable>(env_);
    t->SetTableType(xbase::ttSXNTX);
    t->SetDatabaseName(Company());
    t->SetTableName(table);
    t->SetIndexName(index);
    t->Open();
    return t;
  }
  // Reads the field from the first record to the end, leaving the table at Eof. The caller must
  // call First again before reading a record.
  std::vector<rtl::AnsiString> Column(xbase::TApolloTable& t, std::string_view field) {
    std::vector<rtl::AnsiString> values;
    for (t.First(); !t.Eof(); t.Next()) values.push_back(t.FieldByName(field).AsString());
    return values;
  }

  static inline std::unique_ptr<TempFolder> folder_;
  static inline std::string out_;
  // A new environment per test object, so a switch set in one test starts off again in the next.
  xbase::TApolloEnv env_;
};

TEST_F(SampleCompany, HoldsTheSettingsFilesAndEveryTable) {
  for (const char* file : {"DBFPRO.TBL", "MODEINV.TBL", "MODEAR.TBL", "MODEQUO.TBL", "TYPEFIX.TBL", "CONFIG.DAT"})
    EXPECT_TRUE(fs::is_regular_file(out_ + "/ORV45C/" + std::string(file))) << file;
  EXPECT_TRUE(fs::is_regular_file(Company() + "/CONFIG.DAT"));
  for (const char* table : kRunLists) EXPECT_TRUE(fs::is_regular_file(Company() + "/" + table + ".DBF")) << table;
  for (const char* file : {"INVD2FRM.DBF", "STKLOC.DBF", "ARPAY.NTX", "APPAY.NTX", "INVD2FRM.NTX"})
    EXPECT_TRUE(fs::is_regular_file(Company() + "/" + file)) << file;
  EXPECT_TRUE(fs::exists(out_ + "/MAP.mdb"));
}

// The company's settings file starts with its name line. Every line ends in CR LF, and the file
// ends with 0x1A. The company file says SACCMTH;4, while the top-level CONFIG.DAT says SACCMTH;1.
TEST_F(SampleCompany, SettingsFilesAreDosTextInCodePage874) {
  const std::string config = FileBytes(Company() + "/CONFIG.DAT");
  EXPECT_EQ(config.substr(0, config.find("\r\n")), "SCOMPANY;\"" + T("บริษัท ตัวอย่างการค้า จำกัด") + "\"");
  EXPECT_NE(config.find("\r\nSACCMTH;4\r\n"), std::string::npos);
  EXPECT_EQ(config.back(), '\x1a');
  EXPECT_EQ(config.find("\n\n"), std::string::npos) << "every line ends with CR LF";
  const std::string dbfpro = FileBytes(out_ + "/ORV45C/DBFPRO.TBL");
  EXPECT_NE(dbfpro.find("\r\ndatasmpl;" + T("บริษัท ตัวอย่างการค้า จำกัด") + ";C:\\ORV45C\\DATASMPL;2002\r\n"),
            std::string::npos);
  EXPECT_NE(FileBytes(out_ + "/ORV45C/CONFIG.DAT").find("SACCMTH;1\r\n"), std::string::npos);
}

TEST_F(SampleCompany, DeletedRecordsAreHiddenAndThaiTextsReadBack) {
  // With deleted records shown, ARMST has five ACCIDs. The leading space of " AR003" and an empty
  // ACCID come back as written.
  auto armst = Open("ARMST");
  EXPECT_EQ(Column(*armst, "ACCID"), (std::vector<rtl::AnsiString>{"AR001", "AR002", " AR003", "", "AR009"}));
  armst->Close();
  // The table is reopened after the switch. The deleted last record, AR009, then drops out of the
  // walk.
  env_.SetDeleted(true);
  armst = Open("ARMST");
  EXPECT_EQ(Column(*armst, "ACCID"), (std::vector<rtl::AnsiString>{"AR001", "AR002", " AR003", ""}));
  armst->First();
  EXPECT_EQ(armst->FieldByName("NAME").AsString(), T("บริษัท สยามเครื่องเขียน จำกัด"));

  auto glmst = Open("GLMST");
  glmst->Next();
  EXPECT_EQ(glmst->FieldByName("GLID").AsString(), "1120");
  // The second GLMST record's BEG_4 is -200, which is scaled by 10000.
  EXPECT_EQ(glmst->FieldByName("BEG_4").AsCurrency().Scaled(), -200 * 10000);
  auto invloc = Open("INVLOC");
  EXPECT_EQ(Column(*invloc, "LOCID"), (std::vector<rtl::AnsiString>{"01", "02", "01", "01", "01", ""}));
  invloc->First();
  // After three steps from First, the fourth INVLOC record is current. Its COST_4 of 95.125 scales
  // to 951250.
  for (int i = 0; i < 3; ++i) invloc->Next();
  EXPECT_EQ(invloc->FieldByName("COST_4").AsCurrency().Scaled(), 951250);
  auto saletr = Open("SALETR");
  saletr->Next();
  EXPECT_EQ(saletr->FieldByName("DISCD").AsString(), "10%");
  EXPECT_EQ(saletr->FieldByName("DATEDOC").AsDateTime(), rtl::EncodeDate(2002, 4, 5));
  auto artr = Open("ARTR");
  // DATE_DUE holds two dates in one text, so it is read as a string.
  EXPECT_EQ(artr->FieldByName("DATE_DUE").AsString(), "05/04/02 05/05/02");
}

TEST_F(SampleCompany, SecondTablesSeekThroughTheirIndexes) {
  // Both switches are set before the tables open. Seeks then step over deleted records and, when
  // they miss, land on the next key.
  env_.SetDeleted(true);
  env_.SetSoftSeek(true);
  auto arpay = Open("ARPAY", "ARPAY.NTX");
  ASSERT_TRUE(arpay->Seek("BR45-0001"));
  EXPECT_EQ(arpay->FieldByName("INVNO").AsString(), "IV45-0001");
  EXPECT_EQ(arpay->FieldByName("RECAMT").AsCurrency().Scaled(), 1210 * 10000);
  EXPECT_EQ(arpay->FieldByName("TAX").AsString(), "1%");
  // Next follows the index and skips the deleted line between the two.
  arpay->Next();  // the deleted second line is passed over
  EXPECT_EQ(arpay->FieldByName("INVNO").AsString(), "XR45-0001");
  arpay->Next();
  EXPECT_EQ(arpay->FieldByName("DOCNO").AsString(), "BR45-0002");
  // No key follows BR45-0003, so even a soft seek fails and leaves the table at Eof.
  EXPECT_FALSE(arpay->Seek("BR45-0003"));
  EXPECT_TRUE(arpay->Eof());

  auto appay = Open("APPAY", "APPAY.NTX");
  ASSERT_TRUE(appay->Seek("BP45-0001"));
  EXPECT_EQ(appay->FieldByName("TAX").AsString(), "3%");
  // TAX is a character field, so "12.50" comes back as the text that was stored.
  EXPECT_TRUE(appay->Seek("BP45-0002"));
  EXPECT_EQ(appay->FieldByName("TAX").AsString(), "12.50");

  // With soft seek off, FindKey with one value fails outright for C001.
  env_.SetSoftSeek(false);
  auto invd2frm = Open("INVD2FRM", "INVD2FRM.NTX");
  ASSERT_TRUE(invd2frm->FindKey({"A001"}));
  EXPECT_EQ(invd2frm->FieldByName("DESC1").AsString(), T("หัวปากกา 0.5 มม."));
  EXPECT_EQ(invd2frm->FieldByName("DESC2").AsString(), "");
  EXPECT_EQ(invd2frm->FieldByName("DESC3").AsString(), T("กล่องละ 50 ด้าม"));
  EXPECT_FALSE(invd2frm->FindKey({"C001"}));
}

struct NewdbRow {
  // source is DBF_FIELDNAME, target is FIELDNAME, and constantI is CONSTANT_I read as text.
  std::string table, dbf, source, target, constant, constantI;
};

class SampleMapping : public SampleCompany {
 protected:
  // NEWDB in index order, opened as the transfer opens it.
  std::vector<NewdbRow> Rows() {
    // The mapping database is opened exclusive and read-only. NEWDB is read through its BYDBF
    // index, with every field declared before Open.
    db::TDAODatabase database;
    database.SetDatabaseName(out_ + "/MAP.mdb");
    database.SetExclusive(true);
    database.SetReadOnly(true);
    database.Open();
    db::TDAOTable map;
    map.SetDatabase(&database);
    map.SetTableName("NEWDB");
    map.SetIndexName("BYDBF");
    using db::TFieldKind;
    for (const char* text : {"TABLE", "FIELDNAME", "FIELDTYPE"}) map.DeclareField(text, TFieldKind::fkText, 255);
    map.DeclareField("FIELDSIZE", TFieldKind::fkDouble);
    for (const char* text : {"TABLETYPE", "DBF", "DBF_FIELDNAME", "DBF_FIELDTYPE", "DBF_SIZE", "DBF_DEC", "CONSTANT"})
      map.DeclareField(text, TFieldKind::fkText, 255);
    map.DeclareField("CONSTANT_I", TFieldKind::fkLong);
    map.Open();
    std::vector<NewdbRow> rows;
    for (map.First(); !map.Eof(); map.Next())
      rows.push_back({map.FieldByName("TABLE").AsString(), map.FieldByName("DBF").AsString(),
                      map.FieldByName("DBF_FIELDNAME").AsString(), map.FieldByName("FIELDNAME").AsString(),
                      map.FieldByName("CONSTANT").AsString(), map.FieldByName("CONSTANT_I").AsString()});
    return rows;
  }
};

TEST_F(SampleMapping, EveryDosTableHasRowsAndItsFirstRowNamesTheTarget) {
  const std::vector<NewdbRow> rows = Rows();
  std::map<std::string, std::string> firstTarget;
  // emplace keeps the first row of each DOS table, so the map holds the target named by the
  // table's first row.
  for (const NewdbRow& r : rows) firstTarget.emplace(r.dbf, r.table);
  for (const char* table : kRunLists) EXPECT_TRUE(firstTarget.count(table)) << table;
  EXPECT_EQ(firstTarget["STKLOC"], "ISTABLE");
  EXPECT_EQ(firstTarget["SALETR"], "INVCARD");
  EXPECT_EQ(firstTarget["CASHDET"], "EXPTAIL");
  EXPECT_EQ(firstTarget["CACHPAY"], "APTR");
  // The count is the 47 listed tables plus STKLOC.
  EXPECT_EQ(firstTarget.size(), std::size(kRunLists) + 1);
  // A table's rows are consecutive in the index, ARPAY's before ARPAYHD's.
  std::vector<std::string> order;
  // Runs of equal DBF collapse into one entry. If the number of entries equals the number of
  // tables, each table's rows are consecutive.
  for (const NewdbRow& r : rows)
    if (order.empty() || order.back() != r.dbf) order.push_back(r.dbf);
  EXPECT_EQ(order.size(), firstTarget.size());
  EXPECT_EQ(std::find(order.begin(), order.end(), "ARPAY") + 1, std::find(order.begin(), order.end(), "ARPAYHD"));
}

TEST_F(SampleMapping, UsesEveryRuleNameAndBothKindsOfConstant) {
  std::set<std::string> rules;
  bool textConstant = false, integerZero = false;
  for (const NewdbRow& r : Rows()) {
    // Sources starting with '@' name rules. The set must be exactly these 27 names, no more and no
    // fewer.
    if (!r.source.empty() && r.source[0] == '@') rules.insert(r.source);
    // One text constant and one integer constant of zero must each appear in a known row.
    textConstant = textConstant || (r.dbf == "CACHPAY" && r.target == "ACCID" && r.constant == "AP-X-Z");
    integerZero = integerZero || (r.dbf == "GLTR" && r.target == "POSTED" && r.constantI == "0");
  }
  EXPECT_EQ(rules, (std::set<std::string>{"@INVDESC", "@INVUNIT", "@TAXTYPE", "@CASH", "@VATPERIOD", "@GROUP",
                                          "@REFFLAG", "@TRTYPE", "@DATEINV", "@BKTRTYPE", "@ARACCID", "@APACCID",
                                          "@DUEDATE", "@TERM", "@DISCAMT", "@AFTDISC", "@MQUAN_L", "@INVAMT",
                                          "@XQUAN", "@XCOST", "@COSTAMT", "@INVAMT_L", "@YAMT", "@YQUAN",
                                          "@PAYINVAMT", "@ADJ1QUAN", "@ADJ2QUAN"}));
  EXPECT_TRUE(textConstant);
  EXPECT_TRUE(integerZero);
}

// The target fields each rule reads; they must be written by earlier rows of the same table.
TEST_F(SampleMapping, EveryRuleComesAfterTheRowsThatWriteItsInputs) {
  const std::map<std::string, std::vector<std::string>> inputs = {
      {"@INVDESC", {"ID"}},           {"@INVUNIT", {"ID"}},
      {"@VATPERIOD", {"DATEDOC"}},    {"@TRTYPE", {"DOCNO"}},
      {"@ARACCID", {"TRTYPE"}},       {"@APACCID", {"TRTYPE"}},
      {"@TERM", {"DUEDATE", "DATEDOC"}},
      {"@DISCAMT", {"DISCD", "AMOUNT_B"}},
      {"@AFTDISC", {"AMOUNT_B", "DISCAMT"}},
      {"@MQUAN_L", {"QUAN", "PER_SAL"}},
      {"@XQUAN", {"QUAN", "UNRATIO"}},  {"@YQUAN", {"QUAN", "UNRATIO"}},
      {"@ADJ1QUAN", {"DOCNO", "QUAN", "UNRATIO"}},
      {"@ADJ2QUAN", {"DOCNO", "QUAN", "UNRATIO"}},
      {"@PAYINVAMT", {"RECAMT", "VATAMT"}},
      {"@YAMT", {"DOCNO", "AMOUNT_L"}}, {"@INVAMT_L", {"DOCNO", "AMOUNT_L"}},
      {"@XCOST", {"DOCNO", "AMOUNT_L", "QUAN"}},
      {"@COSTAMT", {"COST", "QUAN"}},
      {"@INVAMT", {"AMOUNT_D", "CASHPAY", "VATAMT"}}};
  std::map<std::string, std::set<std::string>> written;
  // Rows are taken in index order. A row's own target is added only after its inputs are checked,
  // so a rule cannot supply its own input. For example, @AFTDISC needs DISCAMT from an earlier
  // @DISCAMT row.
  for (const NewdbRow& r : Rows()) {
    const auto rule = inputs.find(r.source);
    if (rule != inputs.end()) {
      for (const std::string& field : rule->second)
        EXPECT_TRUE(written[r.dbf].count(field)) << r.dbf << " " << r.source << " needs " << field << " first";
    }
    written[r.dbf].insert(r.target);
  }
}

// Every target column of the mapping is in the sample's target schemas or is one that the
// company tables have by their own definition.
TEST_F(SampleMapping, TargetColumnsAreAllDescribed) {
  // The columns listed here are the ones the company tables have by their own definition. The
  // schema files then add their columns, in upper case.
  std::map<std::string, std::set<std::string>> columns = {
      {"APMST", {"ACCID", "COMP"}},
      {"GLMST", {"GLID", "NAME", "GROUP", "NATURE", "BEG_1", "BDEBIT", "BCREDIT"}},
      {"INVMST", {"ID", "DESC", "UNIT", "OTHERDESC", "UNIT_SAL", "PER_SAL", "PRICE1", "PRICE2", "PRICE3", "PRICE4",
                  "BEG_1"}},
      {"INVLOC", {"ID", "UNIT", "LOCID", "BEG_1", "COST_1"}},
      {"INVCARD", {"DOCNO", "DESC", "ID", "UNIT", "LOCID", "TRTYPE", "UNRATIO", "DATEDOC", "LINE", "QUAN", "COST",
                   "COSTAMT", "MQUAN", "MQUANIN", "MQUANOUT", "MQUANBAL"}},
      {"EXPTAIL", {"DOCNO", "TAXNO", "GLID", "JOBNO", "DPTID", "ACCID", "VATPERIOD", "DATEDOC", "VATDATE", "LINE",
                   "AMOUNT", "AMOUNT_L", "VATAMT", "INVAMT"}},
      {"ARTR", {"DOCNO", "FLAG", "TAXTYPE", "VAT", "VATAMT", "CASHPAY", "INVAMT", "AMOUNT_D"}},
      {"APTR", {"DOCNO", "DATEDOC", "TAXNO", "JOBNO", "DPTID", "AMOUNT_B", "AMOUNT_D", "VATAMT", "VAT", "TAXTYPE",
                "ACCID", "VATPERIOD", "CASHPAY", "INVAMT", "FLAG"}},
      {"ARDISC", {"DOCNO", "FLAG", "TAXTYPE", "VAT", "VATAMT"}},
      {"APDISC", {"DOCNO", "FLAG", "TAXTYPE", "VAT", "VATAMT"}},
      {"ADJHEAD", {"DOCNO", "FLAG", "TAXTYPE", "VAT", "VATAMT"}},
      {"GLTR", {"GLID", "DOCNO", "DEBIT", "CREDIT"}},
      {"ISTABLE", {"TYPE", "TYPEID", "DESC"}}};
  for (const char* file : {"target-tables.schema", "target-columns.schema"}) {
    const std::string text = FileBytes(std::string(ORV_SOURCE_DIR) + "/sample/transfer/" + file);
    for (const mdbbuild::TableScript& t : mdbbuild::ParseSchema(text))
      for (const db::TColumnDef& c : t.def.columns) columns[t.def.name].insert(rtl::UpperCase(c.name));
  }
  const std::vector<NewdbRow> rows = Rows();
  std::map<std::string, std::string> target;
  for (const NewdbRow& r : rows) {
    target.emplace(r.dbf, r.table);
    // An unknown target table stops the test, because the column check after it would be
    // meaningless.
    ASSERT_TRUE(columns.count(r.table)) << "no target table " << r.table << " for " << r.dbf;
    EXPECT_TRUE(columns[r.table].count(r.target)) << r.table << "." << r.target << " (from " << r.dbf << ")";
  }
  // The columns that the conversion's table rules name in the target of each DOS table.
  const std::vector<std::string> document = {"DOCNO", "DATEDOC", "TAXNO", "JOBNO", "DPTID", "AMOUNT_B", "AMOUNT_D",
                                             "VATAMT", "VAT", "TAXTYPE", "ACCID", "VATPERIOD", "INVAMT"};
  const std::vector<std::string> payment = {"DOCNO", "RECAMT", "CASHAMT", "CHKAMT", "TAXPAID", "DISC", "DEBTAMT"};
  std::map<std::string, std::vector<std::string>> ruleColumns = {
      {"GLTR", {"DOCNO"}},
      {"GLTRHD", {"DOCNO", "DESC2"}},
      {"CASHDET", {"DOCNO"}},
      {"APTR", document},
      {"CACHPAY", document},
      {"ARTR", {"DOCNO", "CASHPAY", "INVAMT", "VATAMT", "AMOUNT_D"}},
      {"BKTR", {"TRTYPE", "DESC", "BARNCH", "DOCNO", "DATEDOC", "BANKID", "BANKID2", "AMT_IN", "AMT_OUT"}},
      {"ARPAYHD", payment},
      {"APPAYHD", payment},
      {"FIXMST", {"CALTYPE", "METHOD"}},
      {"TRANSFER", {"DOCNO", "DATEDOC", "DESC", "ID", "UNIT", "LINE", "LOCIDFRM", "LOCIDTO", "QUAN", "UNRATIO", "MQUAN"}},
      {"INVMST", {"BEG_1", "ID", "OTHERDESC", "UNIT_SAL", "PER_SAL", "PRICE1", "PRICE2", "PRICE3", "PRICE4"}},
      {"INVLOC", {"BEG_1", "COST_1", "ID", "UNIT", "LOCID"}},
      {"GLMST", {"BEG_1", "GROUP", "BDEBIT", "BCREDIT"}},
      {"BANKMST", {"BEG_1"}}};
  // Only APTR's rules also need CASHPAY, beyond the document columns that CACHPAY shares.
  ruleColumns["APTR"].push_back("CASHPAY");
  // Each DOS table's rule columns are looked up in the target named by its first mapping row.
  for (const auto& [dbf, needed] : ruleColumns)
    for (const std::string& column : needed)
      EXPECT_TRUE(columns[target[dbf]].count(column)) << target[dbf] << "." << column << " (rules of " << dbf << ")";
}

// Mistakes in the sources are reported with their line, before anything is written.
TEST(SampleScripts, ReportMistakesWithTheirLine) {
  const std::string table = "TABLE T\nFIELD CODE C 3\nFIELD AMT N 6 2\n";
  const struct {
    const char* dos;
    const char* mapping;
    const char* message;
  } cases[] = {
      {"ROW ABCD", "", "line 4: CODE: longer than 3 characters"},
      {"ROW A | 1x", "", "line 4: AMT: not a number: 1x"},
      {"ROW A | 1 | 2", "", "line 4: more values than fields"},
      {"ROW {NAME}A", "", "line 4: no field NAME"},
      {"ROW A", "DBF T T M\nCODE CODE T\nNAME NAME T", "line 3: T has no field NAME"},
      {"ROW A", "DBF X X M\nCODE CODE T", "line 2: no DOS table X"},
      {"ROW A", "DBF T T M\n- CODE T", "line 2: a row without source and constant is never loaded"},
      {"ROW A", "DBF T T M\nCODE CODE I #x", "line 2: a whole number expected: x"},
      {"ROW A", "", "no mapping rows for the DOS table T"},
  };
  // Each case must throw before anything is written. If it does not, the expected message is
  // reported as a failure. The message must match exactly.
  for (const auto& c : cases) {
    try {
      const auto dos = samplecompany::ParseDosTables(table + c.dos);
      samplecompany::CheckMapping(samplecompany::ParseMapping(c.mapping), dos, {});
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(SampleScripts, ValuesTakeTheWritersForm) {
  // The DELETED row gives values by {name} out of field order and leaves AMT out. AMT then reads
  // "", while the others reach their fields.
  const auto dos = samplecompany::ParseDosTables(
      "TABLE T\nFIELD CODE C 6\nFIELD AMT N 8 2\nFIELD DAY D\n"
      "ROW \" A\" | -1.5 | 2002-04-01\nDELETED {DAY}2002-12-31 | {CODE}ไทย\n");
  ASSERT_EQ(dos[0].records.size(), 2u);
  // Values take the writer's form: a quoted leading space is kept, -1.5 becomes 8 wide with 2
  // decimals, and the date loses its dashes.
  EXPECT_EQ(dos[0].records[0].values, (std::vector<std::string>{" A", "   -1.50", "20020401"}));
  EXPECT_EQ(dos[0].records[1].values, (std::vector<std::string>{T("ไทย"), "", "20021231"}));
  EXPECT_TRUE(dos[0].records[1].deleted);
  // "-" means no source. The row has a text constant in quotes and #0, an integer constant of 0.
  const auto rows = samplecompany::ParseMapping("DBF T X M\n- KIND T =\"ก ข\" #0\n@GROUP GROUP T\n");
  EXPECT_EQ(rows[0].constant, "ก ข");
  EXPECT_EQ(rows[0].constantI, 0);
  EXPECT_EQ(rows[1].source, "@GROUP");
}

}  // namespace
