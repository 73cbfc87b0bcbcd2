// The lot table rebuilt from the receipt rows of the stock card, in the order of its index
// COST, after the opening rows and the stock transfers have been written.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "tests/transfer/TableRuleFixture.h"

using rtl::AnsiString;

namespace transfer_test {
namespace {

// The stock tables (INVCARD's index COST on COSTKEY) and the lot table.
std::string Company(const char* costKey = kReceiptsFirst) {
  // SOLD and LOTFLAG have defaults, so every expected lot shows 0 and N.
  return StockSchema(costKey) + R"(TABLE LOTIN
FIELD LOCID TEXT 4
FIELD ID TEXT 20
FIELD DATEDOC DATETIME
FIELD DOCNO TEXT 15
FIELD LINE INTEGER
FIELD QUAN CURRENCY
FIELD COST CURRENCY
FIELD SOLD CURRENCY DEFAULT 0
FIELD LOTFLAG TEXT 1 DEFAULT "N"
)";
}

// The column order of every expected lot row in this file.
const std::vector<const char*> kLotFields{"LOCID", "ID", "DATEDOC", "DOCNO", "LINE", "QUAN", "COST", "SOLD", "LOTFLAG"};

class LotIn : public TableRuleFixture {
 protected:
  void Card(const char* docno, const char* trtype, const char* id, const char* quan, const char* mquan,
            const char* cost = "2") {
    Insert("INVCARD", {{"DOCNO", docno},
                       {"DATEDOC", "10/01/2002"},
                       {"ID", id},
                       {"LOCID", "01"},
                       {"TRTYPE", trtype},
                       {"LINE", "2"},
                       {"QUAN", quan},
                       {"MQUAN", mquan},
                       {"COST", cost}});
  }
  Rows Lots() { return Read("LOTIN", kLotFields); }
};

TEST_F(LotIn, ReceiptsBecomeLotsInTheIndexOrder) {
  MakeCompany(Company());
  // This stale lot must be gone after the rebuild.
  Insert("LOTIN", {{"DOCNO", "STALE"}, {"LOTFLAG", "Y"}});
  Card("OUT1", "02", "A", "1", "1");
  Card("RR1", "01", "B", "1", "12", "3.25");
  Card("RR2", "00", "C", "4", "4");
  // Lot QUAN comes from the card's MQUAN, not its QUAN: RR3 has QUAN 2 and MQUAN 24, and its lot
  // shows 24.
  Card("RR3", "01", "A", "2", "24");
  run().BuildLotIn();
  // The lots follow the COST index (RR2, RR3, RR1), not the order of insertion. OUT1, of type 02,
  // gives no lot.
  EXPECT_EQ(Lots(), (Rows{{"01", "C", "10/01/2002", "RR2", "2", "4", "2", "0", "N"},
                          {"01", "A", "10/01/2002", "RR3", "2", "24", "2", "0", "N"},
                          {"01", "B", "10/01/2002", "RR1", "2", "12", "3.25", "0", "N"}}));
  // After the build, ORVTB is left open on LOTIN, and UNPR on INVCARD with the index COST.
  EXPECT_EQ(run().ORVTB->TableName(), "LOTIN");
  EXPECT_TRUE(run().ORVTB->Active());
  EXPECT_EQ(run().UNPR->TableName(), "INVCARD");
  EXPECT_EQ(run().UNPR->IndexName(), "COST");
  EXPECT_TRUE(run().UNPR->Active());
}

TEST_F(LotIn, RowsThatAreNoReceiptsArePassedOver) {
  // Index order A1, B1, C1, D1; A1's movement kind varies.
  struct Case {
    const char* trtypeFirst;
    std::vector<AnsiString> lots;
  } cases[] = {{"02", {"B1", "D1"}},       {"", {"B1", "D1"}},        {"03", {"B1", "D1"}},
               {"0", {"A1", "B1", "D1"}}, {"1", {"A1", "B1", "D1"}}, {",", {"A1", "B1", "D1"}}};
  MakeCompany(Company("DOCNO"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trtypeFirst);
    // Each case empties the card and adds a stale lot, so the result depends only on that case's
    // rows.
    Empty("INVCARD");
    Insert("LOTIN", {{"DOCNO", "STALE"}});
    Card("A1", c.trtypeFirst, "X", "1", "1");
    Card("B1", "00", "X", "1", "1");
    Card("C1", "02", "X", "1", "1");
    Card("D1", "01", "X", "1", "1");
    run().BuildLotIn();
    std::vector<AnsiString> lots;
    for (const auto& row : Lots()) lots.push_back(row[3]);
    EXPECT_EQ(lots, c.lots);
  }
}

TEST_F(LotIn, ReceiptsAfterAnOutRowInTheIndexOrderAreKept) {
  // An index on item, location and date mixes the movements of each item.
  MakeCompany(Company("ID, LOCID, DATEDOC, DOCNO, LINE"));
  Card("BEG1", "00", "A", "10", "10");
  // IV1 is an out row, type 02, dated 20/01/2002, and has no quantities.
  Insert("INVCARD", {{"DOCNO", "IV1"}, {"DATEDOC", "20/01/2002"}, {"ID", "A"}, {"LOCID", "01"}, {"TRTYPE", "02"}});
  Card("BEG1", "00", "B", "5", "5");
  Card("RR1", "01", "B", "1", "12", "3.25");
  run().BuildLotIn();
  // The receipts of B after IV1 still become lots, so an out row does not end the scan.
  EXPECT_EQ(Lots(), (Rows{{"01", "A", "10/01/2002", "BEG1", "2", "10", "2", "0", "N"},
                          {"01", "B", "10/01/2002", "BEG1", "2", "5", "2", "0", "N"},
                          {"01", "B", "10/01/2002", "RR1", "2", "12", "3.25", "0", "N"}}));
}

TEST_F(LotIn, AnEmptyStockCardEmptiesTheLots) {
  MakeCompany(Company());
  // Three stale lots that an empty card has to remove.
  for (const char* docno : {"L1", "L2", "L3"}) Insert("LOTIN", {{"DOCNO", docno}});
  run().BuildLotIn();
  EXPECT_TRUE(Lots().empty());
}

TEST_F(LotIn, OpeningRowsAndTransfersInAreTheLots) {
  MakeCompany(Company());
  run().FAccMonth = 1;
  run().FOpeningDate = rtl::EncodeDate(2002, 1, 1);
  // ITEM1 opens with 10 at 2.5. ITEM2 opens with 0 at 1, and it still gets a lot.
  MakeDosTable("INVLOC", {{"ID", 'C', 10}, {"BEG_1", 'N', 12, 2}, {"COST_1", 'N', 12, 4}},
               {{"ITEM1", "10", "2.5"}, {"ITEM2", "0", "1"}});
  Begin("INVLOC");
  Convert({{"ID", "ITEM1"}, {"LOCID", "01"}});
  Convert({{"ID", "ITEM2"}, {"LOCID", "01"}});
  End();
  Begin("TRANSFER");
  // The transfer writes an out row at location 01 and an in row at location 02. Only the in row,
  // with MQUAN 6 and cost 0, becomes a lot.
  Convert({{"DOCNO", "TF1"}, {"DATEDOC", "05/02/2002"}, {"ID", "ITEM1"}, {"LINE", "1"}, {"LOCIDFRM", "01"},
           {"LOCIDTO", "02"}, {"QUAN", "1"}, {"MQUAN", "6"}});
  End();
  run().BuildLotIn();
  // Opening rows, then the transfer's in row; the out row is passed over.
  EXPECT_EQ(Lots(), (Rows{{"01", "ITEM1", "01/01/2002", "BEG1", "1", "10", "2.5", "0", "N"},
                          {"01", "ITEM2", "01/01/2002", "BEG1", "1", "0", "1", "0", "N"},
                          {"02", "ITEM1", "05/02/2002", "TF1", "1", "6", "0", "0", "N"}}));
}

}  // namespace
}  // namespace transfer_test
