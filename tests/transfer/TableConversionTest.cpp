// The table driver: which tables are converted, emptied or added to, which records reach the
// target, and the store locations at the end.
#include <filesystem>

#include "tests/transfer/ConversionFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;

namespace transfer_test {
namespace {

const char* const kSchema = R"(TABLE CONFIG
FIELD ACCMTH INTEGER DEFAULT 1
FIELD ACCYR INTEGER
FIELD SFIRSTEND BOOLEAN DEFAULT FALSE
FIELD COSTLOCID TEXT 5
ROW 1, 2002
TABLE ISTABLE
FIELD TYPE TEXT 2
FIELD TYPEID TEXT 10
FIELD DESC TEXT 30
ROW "LO", "09", "old store"
ROW "ZZ", "1", "other kind"
TABLE CUSTOMER
FIELD ACCID TEXT 10 REQUIRED
FIELD NAME TEXT 30
INDEX PRIMARYKEY PRIMARY ON ACCID
ROW "OLD", "replaced"
TABLE SALELINE
FIELD DOCNO TEXT 12
FIELD AMT CURRENCY
FIELD TRTYPE TEXT 2
ROW "IV0", 1, "00"
TABLE ARTR
FIELD DOCNO TEXT 12
FIELD FLAG TEXT 2
INDEX PRIMARYKEY PRIMARY ON DOCNO
ROW "IV1", "1"
TABLE SALEMAN
FIELD SALEID TEXT 10
ROW "KEPT"
TABLE LEDGER
FIELD GLID TEXT 10
ROW "KEPT"
)";

class TableConversion : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    MakeDosFolder(kDosFolder);
    CreateRun(MapRow("ARMST", "ACCID", "CUSTOMER", "ACCID", "T") + MapRow("ARMST", "NAME", "CUSTOMER", "NAME", "T") +
                 MapRow("GLMST", "GLID", "LEDGER", "GLID", "T") + MapRow("SALETR", "DOCNO", "SALELINE", "DOCNO", "T") +
                 MapRow("SALETR", "AMT", "SALELINE", "AMT", "C") + MapRow("SALETR", "@TRTYPE", "SALELINE", "TRTYPE", "T") +
                 MapRow("ARPAYHD", "DOCNO", "LEDGER", "GLID", "T"));
    ConnectTarget(kSchema);
    WriteDbf("ARMST", {{"ACCID", 'C', 10, 0}, {"NAME", 'C', 30, 0}},
             {{"A1", "First"}, {"*", "A2", "Deleted"}, {"  ", "No key"}, {"A1", "Same key"}, {"A3", "Third"}});
    WriteDbf("SALETR", {{"DOCNO", 'C', 12, 0}, {"AMT", 'N', 10, 2}},
             {{"IV1", "10.50"}, {"RC1", "3.00"}, {"IV2", "7.25"}});
    WriteDbf("SALEMST", {{"SALEID", 'C', 10, 0}}, {{"S1"}});
    run_->runTables.Clear();
    for (const char* name : {"ARMST", "SALEMST", "GLMST", "SALETR"}) run_->runTables.Add(name);
  }
};

TEST_F(TableConversion, ConvertsEveryListedTableThatExists) {
  run_->TransferTables();
  // Replaced; the deleted, the keyless and the refused record are missing.
  EXPECT_EQ(TargetRows("CUSTOMER", {"ACCID", "NAME"}), (Rows{{"A1", "First"}, {"A3", "Third"}}));
  // Added to, the header's flag giving the type; the other document kind is filtered.
  EXPECT_EQ(TargetRows("SALELINE", {"DOCNO", "AMT", "TRTYPE"}),
            (Rows{{"IV0", "1", "00"}, {"IV1", "10.5", "01"}, {"IV2", "7.25", ""}}));
  // A table without mapping rows and a missing table leave their targets alone.
  EXPECT_EQ(TargetRows("SALEMAN", {"SALEID"}), (Rows{{"KEPT"}}));
  EXPECT_EQ(TargetRows("LEDGER", {"GLID"}), (Rows{{"KEPT"}}));
  // Store locations replace the old ones; other kinds stay.
  EXPECT_EQ(TargetRows("ISTABLE", {"TYPE", "TYPEID", "DESC"}), (Rows{{"ZZ", "1", "other kind"}, {"LO", "01", "Main store"}}));
  EXPECT_EQ(TargetRows("CONFIG", {"COSTLOCID"}), (Rows{{"01"}}));

  EXPECT_EQ(run_->progressMax, 3);
  EXPECT_EQ(run_->position, 3);
  // Only the tables converted are named, each at once.
  EXPECT_EQ(run_->shown, (std::vector<AnsiString>{"ARMST", "SALETR"}));
  EXPECT_EQ(run_->status, "SALETR");
  EXPECT_TRUE(run_->ORVTB->Active());
  EXPECT_EQ(run_->ORVTB->TableName(), "ISTABLE");
  EXPECT_EQ(run_->ADBF->TableName(), "STKLOC.DBF");
  EXPECT_FALSE(run_->UNPR->Active());
  EXPECT_FALSE(run_->ApolloEnv1->SoftSeek());
  EXPECT_TRUE(run_->MAP->Active());
}

TEST_F(TableConversion, ASecondRunGivesTheSameTables) {
  run_->TransferTables();
  run_->ORVTB->Close();
  run_->ADBF->Close();
  run_->TransferTables();
  EXPECT_EQ(TargetRows("CUSTOMER", {"ACCID"}), (Rows{{"A1"}, {"A3"}}));
  EXPECT_EQ(TargetRows("SALELINE", {"DOCNO"}), (Rows{{"IV0"}, {"IV1"}, {"IV2"}, {"IV1"}, {"IV2"}}));
  EXPECT_EQ(TargetRows("ISTABLE", {"TYPE", "TYPEID"}), (Rows{{"ZZ", "1"}, {"LO", "01"}}));
}

TEST_F(TableConversion, AMissingSecondTableOrStoreListEndsTheRun) {
  WriteDbf("ARPAYHD", {{"DOCNO", 'C', 12, 0}}, {});
  run_->runTables.Clear();
  run_->runTables.Add("ARPAYHD");
  EXPECT_ERROR(run_->TransferTables(), rtl::EInOutError, "Cannot open", "ARPAY.DBF");

  // A listed table without its file is passed over; the store list is not.
  run_->runTables.Clear();
  run_->runTables.Add("NOSUCH");
  run_->ORVTB->Close();
  run_->ADBF->Close();
  run_->A2DBF->Close();
  rtl::DeleteFile(AnsiString(kDosFolder) + "\\STKLOC.DBF");
  EXPECT_ERROR(run_->TransferTables(), rtl::EInOutError, "Cannot open", "STKLOC.DBF");
}

// A value that the target field cannot take is refused where it is written: a typed copy
// falls back to its default and the record is kept; any other write ends the run with the
// field's message. Only the post's own refusals drop a record.
class FieldFit : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    MakeDosFolder(kDosFolder);
  }
  // ARMST of RECORDS (ACCID, N, NAME) converted into CUSTOMER by the mapping rows MAP.
  void Convert(const std::string& map, const std::vector<std::vector<std::string>>& records) {
    run_.reset();
    rtl::DeleteFile(kTargetFile);
    std::filesystem::remove(workDir_ + "/MAP.mdb");
    CreateRun(map);
    ConnectTarget(R"(TABLE CONFIG
FIELD ACCMTH INTEGER DEFAULT 1
FIELD ACCYR INTEGER
FIELD SFIRSTEND BOOLEAN DEFAULT FALSE
FIELD COSTLOCID TEXT 5
ROW 1, 2002
TABLE ISTABLE
FIELD TYPE TEXT 2
FIELD TYPEID TEXT 10
FIELD DESC TEXT 30
TABLE CUSTOMER
FIELD ACCID TEXT 10 REQUIRED
FIELD NAME TEXT 5
FIELD SHORTN INTEGER
FIELD DAT DATETIME
INDEX PRIMARYKEY PRIMARY ON ACCID
)");
    WriteDbf("ARMST", {{"ACCID", 'C', 10, 0}, {"N", 'N', 6, 0}, {"NAME", 'C', 30, 0}}, records);
    run_->runTables.Clear();
    run_->runTables.Add("ARMST");
  }
  static std::string Key() { return MapRow("ARMST", "ACCID", "CUSTOMER", "ACCID", "T"); }
};

TEST_F(FieldFit, ATypedCopyOutsideTheFieldsRangeKeepsItsRecordWithTheDefault) {
  Convert(Key() + MapRow("ARMST", "N", "CUSTOMER", "SHORTN", "I"),
          {{"A", "1", ""}, {"B", "70000", ""}, {"C", "2", ""}, {"A", "3", "same key"}, {"", "4", "no key"}});
  run_->TransferTables();
  // The repeated key is still refused at the post, and the keyless record filtered.
  EXPECT_EQ(TargetRows("CUSTOMER", {"ACCID", "SHORTN"}), (Rows{{"A", "1"}, {"B", "0"}, {"C", "2"}}));
}

TEST_F(FieldFit, AnUnguardedWriteTheFieldCannotTakeEndsTheRunWithTheFieldsMessage) {
  const struct {
    std::string map;
    const char* value;
    const char* why;
  } cases[] = {
      {MapRow("ARMST", "NAME", "CUSTOMER", "NAME", "T"), "\"Longer\"", "it has 6 characters"},
      {MapRow("ARMST", "", "CUSTOMER", "NAME", "", "ABCDEFG"), "\"ABCDEFG\"", "it has 7 characters"},
      {MapRow("ARMST", "", "CUSTOMER", "SHORTN", "", "", "70000"), "70000",
       "it is outside the field's range, -32768 to 32767"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Convert(Key() + c.map, {{"A", "1", "Short"}, {"B", "2", "Longer"}});
    EXPECT_ERROR(run_->TransferTables(), rtl::EDatabaseError, "Field ", "of table CUSTOMER",
                 std::string("cannot take the value ") + c.value + ": " + c.why);
  }
}

TEST_F(FieldFit, TheInvoiceDateRuleOnATableWithoutTheDueDateEndsTheRun) {
  Convert(Key() + MapRow("ARMST", "@DATEINV", "CUSTOMER", "DAT", "D"), {{"A", "1", ""}});
  EXPECT_ERROR(run_->TransferTables(), rtl::EDatabaseError, "Field 'DATE_DUE' not found in", "ARMST.DBF");
  EXPECT_TRUE(TargetRows("CUSTOMER", {"ACCID"}).empty());
}

}  // namespace
}  // namespace transfer_test
