// The table rules of the master files and the stock, run on appended target rows as the
// table driver runs them, with the companion and second tables it opens.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "tests/transfer/TableRuleFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

// The stock tables plus the master tables that the rules write, and UNPR, the price table that
// item conversion fills.
const std::string kCompany = StockSchema() + R"(TABLE FIXMST
FIELD CODE TEXT 10
FIELD CALTYPE TEXT 20
FIELD METHOD TEXT 20
TABLE INVMST
FIELD ID TEXT 20 REQUIRED
FIELD UNIT_SAL TEXT 10
FIELD PER_SAL CURRENCY
FIELD PRICE1 CURRENCY
FIELD PRICE2 CURRENCY
FIELD PRICE3 CURRENCY
FIELD PRICE4 CURRENCY
FIELD OTHERDESC MEMO
FIELD BEG_1 CURRENCY
INDEX PRIMARYKEY PRIMARY ON ID
TABLE UNPR
FIELD ID TEXT 20
FIELD UNIT TEXT 10
FIELD RATIO CURRENCY
FIELD PRICE1 CURRENCY
FIELD PRICE2 CURRENCY
FIELD PRICE3 CURRENCY
FIELD PRICE4 CURRENCY
TABLE GLMST
FIELD GLID TEXT 10
FIELD [GROUP] TEXT 5
FIELD BEG_1 CURRENCY
FIELD BDEBIT CURRENCY
FIELD BCREDIT CURRENCY
TABLE BANKMST
FIELD BANKID TEXT 10
FIELD BEG_1 CURRENCY
)";

class MasterRules : public TableRuleFixture {
 protected:
  void SetUp() override {
    TableRuleFixture::SetUp();
    MakeCompany(kCompany);
    // The accounting month and opening date that the opening-balance and opening-stock rules read;
    // single tests change the month.
    run().FAccMonth = 1;
    run().FOpeningDate = rtl::EncodeDate(2002, 1, 1);
  }
  // A DOS table NAME with the key field KEY and the opening columns of months 1 and 10.
  void MakeMonthTable(const std::string& name, const char* key, const std::vector<std::vector<std::string>>& records,
                      bool withCost = false) {
    // Only months 1 and 10 have columns, so any other month names a field that the DOS table
    // lacks.
    std::vector<xbase::FieldDef> fields{{key, 'C', 10}, {"BEG_1", 'N', 12, 2}, {"BEG_10", 'N', 12, 2}};
    if (withCost) fields.insert(fields.end(), {{"COST_1", 'N', 12, 4}, {"COST_10", 'N', 12, 4}});
    MakeDosTable(name, fields, records);
  }
};

TEST_F(MasterRules, AssetCodesBecomeCodedTexts) {
  struct Case {
    const char* calType;
    const char* method;
    AnsiString calTypeWritten;
    AnsiString methodWritten;
  } cases[] = {
      {"M", "1", T("M-ต่อเดือน"), T("1-เส้นตรง")}, {"Y", "2", T("Y-ต่อปี"), T("2-ลดยอด")},
      {"N", "3", T("N-ไม่คิด"), T("2-ลดยอด")},     {"m", "", T("N-ไม่คิด"), T("2-ลดยอด")},
      {"", "11", T("N-ไม่คิด"), T("2-ลดยอด")},     {"MM", " 1", T("N-ไม่คิด"), T("2-ลดยอด")},
  };
  Begin("FIXMST");
  for (const Case& c : cases) Convert({{"CALTYPE", c.calType}, {"METHOD", c.method}});
  // A CALTYPE that is already a coded text does not match M, so it becomes N's text.
  Convert({{"CALTYPE", T("M-ต่อเดือน")}, {"METHOD", "1"}});
  End();
  const Rows rows = Read("FIXMST", {"CALTYPE", "METHOD"});
  ASSERT_EQ(rows.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(rows[i], (std::vector<AnsiString>{cases[i].calTypeWritten, cases[i].methodWritten})) << i;
  EXPECT_EQ(rows.back()[0], T("N-ไม่คิด"));
}

TEST_F(MasterRules, StockTransfersWriteAnOutRowThenAnInRow) {
  // A card row written before the transfer is kept ahead of the new rows.
  Insert("INVCARD", {{"DOCNO", "BEG1"}, {"TRTYPE", "00"}});
  Begin("TRANSFER");
  Convert({{"DOCNO", "TF001"},
           {"DATEDOC", "05/02/2002"},
           {"DESC", T("โอนสินค้า")},
           {"ID", "ITEM1"},
           {"UNIT", "BOX"},
           {"LINE", "3"},
           {"LOCIDFRM", "01"},
           {"LOCIDTO", "02"},
           {"QUAN", "5"},
           {"UNRATIO", "12"},
           {"MQUAN", "60"}});
  End();
  // The out row has location 01, type 02 and MQUANOUT 60. The in row has location 02, type 01 and
  // MQUANIN 60. Both copy DOCNO, date, description, item, unit, line, QUAN, UNRATIO and MQUAN, and
  // leave the cost fields empty.
  EXPECT_EQ(Read("INVCARD", {"DOCNO", "DATEDOC", "DESC", "ID", "UNIT", "LINE", "LOCID", "QUAN", "TRTYPE", "UNRATIO",
                             "MQUAN", "MQUANOUT", "MQUANIN", "COST", "COSTAMT", "MQUANBAL"}),
            (Rows{{"BEG1", "", "", "", "", "", "", "", "00", "", "", "", "", "", "", ""},
                  {"TF001", "05/02/2002", T("โอนสินค้า"), "ITEM1", "BOX", "3", "01", "5", "02", "12", "60", "60", "", "",
                   "", ""},
                  {"TF001", "05/02/2002", T("โอนสินค้า"), "ITEM1", "BOX", "3", "02", "5", "01", "12", "60", "", "60", "",
                   "", ""}}));
}

TEST_F(MasterRules, OpeningBalancesComeFromTheAccountingMonthsColumn) {
  struct Case {
    int month;
    const char* expected;
  } cases[] = {{1, "11.5"}, {10, "-100"}};
  MakeMonthTable("BANKMST", "BANKID", {{"B1", "11.50", "-100.00"}});
  for (const Case& c : cases) {
    run().FAccMonth = c.month;
    Begin("BANKMST");
    // The mapped BEG_1 of 999 is replaced by the DOS column of the accounting month: BEG_1 gives
    // 11.5 and BEG_10 gives -100.
    Convert({{"BANKID", "B1"}, {"BEG_1", "999"}});
    End();
    EXPECT_EQ(Read("BANKMST", {"BEG_1"}).back()[0], c.expected) << c.month;
  }
  run().FAccMonth = 4;
  Begin("BANKMST");
  // Month 4 looks for BEG_4, which the DOS file lacks, and the error names the file.
  EXPECT_ERROR(Convert({{"BANKID", "B1"}}), rtl::EDatabaseError, "Field 'BEG_4' not found in C:\\ORV45C\\DATASMPL\\BANKMST.DBF");
}

TEST_F(MasterRules, LedgerOpeningBalancesGoToTheSideOfTheirGroup) {
  struct Case {
    const char* group;
    const char* beg;
    const char* debit;
    const char* credit;
    const char* groupWritten;
  } cases[] = {
      {"A11", "1500", "1500", "77", "A01"}, {"E01", "-1500", "77", "1500", "E01"}, {"A21", "0", "0", "77", "A11"},
      {"L01", "1500", "77", "1500", "L01"}, {"O02", "-1500", "1500", "77", "O02"}, {"R01", "0", "77", "0", "R01"},
      {"a11", "1500", "77", "1500", "a11"}, {"", "1500", "77", "1500", ""},        {"B11", "-0.01", "0.01", "77", "B11"},
  };
  std::vector<std::vector<std::string>> records;
  for (const Case& c : cases) records.push_back({"G", c.beg, "0"});
  MakeMonthTable("GLMST", "GLID", records);
  Begin("GLMST");
  for (const Case& c : cases) Convert({{"GROUP", c.group}, {"BDEBIT", "77"}, {"BCREDIT", "77"}});
  End();
  const Rows rows = Read("GLMST", {"BEG_1", "BDEBIT", "BCREDIT", "GROUP"});
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(rows[i], (std::vector<AnsiString>{c.beg, c.debit, c.credit, c.groupWritten}))
        << c.group << " " << c.beg;
  }
}

TEST_F(MasterRules, AccountGroupCodesAreTranslatedOnce) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"A11", "A01"}, {"A12", "A02"}, {"A13", "A03"}, {"A14", "A04"}, {"A15", "A05"}, {"A21", "A11"},
      {"A22", "A12"}, {"A23", "A13"}, {"A24", "A24"}, {"A10", "A10"}, {"B11", "B11"}, {"a11", "a11"}};
  // Every record has key G and openings of 0, so only the group codes differ.
  std::vector<std::vector<std::string>> records(cases.size(), {"G", "0", "0"});
  MakeMonthTable("GLMST", "GLID", records);
  Begin("GLMST");
  for (const auto& [found, written] : cases) Convert({{"GROUP", found}});
  End();
  const Rows rows = Read("GLMST", {"GROUP"});
  // A21 gives A11 and stops there; it is not translated again into A01. A24, A10, B11 and a11 pass
  // unchanged, unlike the field loop's @GROUP rule, which turns A24 into A14.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i][0], cases[i].second) << cases[i].first;
}

TEST_F(MasterRules, LocationsGetTheirOpeningStockRow) {
  MakeMonthTable("INVLOC", "ID",
                 {{"ITEM1", "10", "0", "2.5", "0"}, {"ITEM2", "0.5", "0", "0.0003", "0"}, {"ITEM3", "0", "4", "0", "9"}},
                 true);
  // This earlier card row is not among the rows read back below.
  Insert("INVCARD", {{"DOCNO", "OLD"}});
  Begin("INVLOC");
  Convert({{"ID", "ITEM1"}, {"LOCID", "01"}, {"UNIT", "PCS"}});
  Convert({{"ID", "ITEM2"}, {"LOCID", "02"}, {"UNIT", "KG"}});
  Convert({{"ID", "ITEM3"}, {"LOCID", "01"}});
  End();
  EXPECT_EQ(Read("INVLOC", {"ID", "BEG_1", "COST_1"}),
            (Rows{{"ITEM1", "10", "2.5"}, {"ITEM2", "0.5", "0.0003"}, {"ITEM3", "0", "0"}}));
  EXPECT_EQ(Read("INVCARD", {"DOCNO", "DATEDOC", "ID", "QUAN", "UNIT", "LINE", "LOCID", "TRTYPE", "COST", "COSTAMT",
                             "MQUAN", "MQUANIN", "MQUANBAL", "MQUANOUT"}),
            (Rows{{"BEG1", "01/01/2002", "ITEM1", "10", "PCS", "1", "01", "00", "2.5", "25", "10", "10", "10", ""},
                  {"BEG1", "01/01/2002", "ITEM2", "0.5", "KG", "1", "02", "00", "0.0003", "0.0002", "0.5", "0.5", "0.5",
                   ""},
                  {"BEG1", "01/01/2002", "ITEM3", "0", "", "1", "01", "00", "0", "0", "0", "0", "0", ""}}));

  // Month 10 reads COST_10 as well.
  run().FAccMonth = 10;
  Begin("INVLOC");
  Convert({{"ID", "ITEM1"}});
  Convert({{"ID", "ITEM2"}});
  Convert({{"ID", "ITEM3"}});
  End();
  // Month 10 reads BEG_10 and COST_10: ITEM3 gives 4 x 9 = 36. The three opening rows of month 1
  // are gone.
  EXPECT_EQ(Read("INVCARD", {"ID", "QUAN", "COST", "COSTAMT"}),
            (Rows{{"ITEM1", "0", "0", "0"}, {"ITEM2", "0", "0", "0"}, {"ITEM3", "4", "9", "36"}}));
}

TEST_F(MasterRules, ItemsGetTheirOtherDescriptionAndPriceRow) {
  MakeMonthTable("INVMST", "ID", {{"ITEM1", "1", "0"}, {"ITEM2", "2", "0"}, {"ITEM3", "3", "0"}});
  MakeDosTable("INVD2FRM",
               {{"ID", 'C', 10}, {"DESC1", 'C', 30}, {"DESC2", 'C', 30}, {"DESC3", 'C', 30}, {"DESC4", 'C', 30},
                {"DESC5", 'C', 30}},
               {{"ITEM3", "L1", "L2", "L3", "L4", "L5 "}, {"ITEM1", "AB", "", "CD", "", ""}});
  // INVD2FRM is read through an index on ID, so the file's order, ITEM3 before ITEM1, does not
  // matter.
  MakeDosIndex("INVD2FRM.NTX", "ID", 10, {"ITEM3", "ITEM1"});
  Insert("UNPR", {{"ID", "OLD"}});
  Begin("INVMST");
  Convert({{"ID", "ITEM1"},
           {"UNIT_SAL", "BOX"},
           {"PER_SAL", "12"},
           {"PRICE1", "1.5"},
           {"PRICE2", "2"},
           {"PRICE3", "3"},
           {"PRICE4", "4"},
           {"OTHERDESC", "mapped"}});
  Convert({{"ID", "ITEM2"}, {"UNIT_SAL", "PCS"}, {"PER_SAL", "1"}, {"OTHERDESC", "mapped"}});
  Convert({{"ID", "ITEM3"}});
  End();
  EXPECT_EQ(Read("INVMST", {"ID", "OTHERDESC", "BEG_1"}),
            (Rows{{"ITEM1", "AB\r\rCD\r\r\r", "1"}, {"ITEM2", "mapped", "2"}, {"ITEM3", "L1\rL2\rL3\rL4\rL5\r", "3"}}));
  // Each item gets one UNPR row: UNIT_SAL gives UNIT, PER_SAL gives RATIO, and the prices are
  // copied. The earlier OLD row is gone.
  EXPECT_EQ(Read("UNPR", {"ID", "UNIT", "RATIO", "PRICE1", "PRICE2", "PRICE3", "PRICE4"}),
            (Rows{{"ITEM1", "BOX", "12", "1.5", "2", "3", "4"},
                  {"ITEM2", "PCS", "1", "0", "0", "0", "0"},
                  {"ITEM3", "", "0", "0", "0", "0", "0"}}));
}

TEST_F(MasterRules, ARefusedItemKeepsItsPriceRow) {
  MakeMonthTable("INVMST", "ID", {{"ITEM1", "1", "0"}, {"ITEM1", "2", "0"}});
  MakeDosTable("INVD2FRM", {{"ID", 'C', 10}, {"DESC1", 'C', 30}, {"DESC2", 'C', 30}, {"DESC3", 'C', 30},
                            {"DESC4", 'C', 30}, {"DESC5", 'C', 30}}, {{"ITEM9", "X", "", "", "", ""}});
  MakeDosIndex("INVD2FRM.NTX", "ID", 10, {"ITEM9"});
  Begin("INVMST");
  EXPECT_TRUE(Convert({{"ID", "ITEM1"}, {"UNIT_SAL", "A"}}));
  // The second ITEM1 is refused, since INVMST's primary key is ID, and INVMST keeps the first
  // record's BEG_1 of 1.
  EXPECT_FALSE(Convert({{"ID", "ITEM1"}, {"UNIT_SAL", "B"}}));
  End();
  EXPECT_EQ(Read("INVMST", {"ID", "BEG_1"}), (Rows{{"ITEM1", "1"}}));
  // The refused item's price row, with unit B, is still written.
  EXPECT_EQ(Read("UNPR", {"ID", "UNIT"}), (Rows{{"ITEM1", "A"}, {"ITEM1", "B"}}));
}

}  // namespace
}  // namespace transfer_test
