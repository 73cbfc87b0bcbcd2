// The table rules of the transaction tables, each run on appended target rows as the table
// driver runs them, with the companion and second tables it opens.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/transfer/TableRuleFixture.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

// The columns that purchase documents (APTR) and cash-expense headers (CACHPAY) share.
const char* const kPurchaseColumns = R"(
FIELD DATEDOC DATETIME
FIELD TAXNO TEXT 15
FIELD JOBNO TEXT 10
FIELD DPTID TEXT 10
FIELD AMOUNT_B CURRENCY
FIELD AMOUNT_D CURRENCY
FIELD VATAMT CURRENCY
FIELD VAT CURRENCY
FIELD TAXTYPE TEXT 2
FIELD ACCID TEXT 10
FIELD VATPERIOD TEXT 10
FIELD INVAMT CURRENCY
)";

// APTR, ARTR and BKKTRAN each have a primary key on DOCNO, so a second row with the same number is
// refused there; the duplicate cases in ARefusedPurchaseDocumentKeepsItsExpenseRow and
// BankTransactions rest on this. CACHPAY shares the purchase columns but has no CASHPAY and no
// key.
const std::string kCompany = std::string(R"(TABLE GLTR
FIELD DOCNO TEXT 20
FIELD GLID TEXT 10
TABLE GLTRHD
FIELD DOCNO TEXT 20
FIELD DESC2 TEXT 60
TABLE CASHDET
FIELD DOCNO TEXT 20
)") +
                             "TABLE APTR\nFIELD DOCNO TEXT 15 REQUIRED" + kPurchaseColumns +
                             "FIELD CASHPAY CURRENCY\nINDEX PRIMARYKEY PRIMARY ON DOCNO\n" +
                             "TABLE CACHPAY\nFIELD DOCNO TEXT 15" + kPurchaseColumns + R"(TABLE EXPTAIL
FIELD DOCNO TEXT 15 REQUIRED
FIELD DATEDOC DATETIME
FIELD TAXNO TEXT 15
FIELD LINE INTEGER
FIELD GLID TEXT 10
FIELD JOBNO TEXT 10
FIELD DPTID TEXT 10
FIELD AMOUNT_L CURRENCY
FIELD AMOUNT CURRENCY
FIELD VATAMT CURRENCY
FIELD INVAMT CURRENCY
FIELD VATDATE DATETIME
FIELD ACCID TEXT 10
FIELD VATPERIOD TEXT 10
INDEX DOCNO ON DOCNO, LINE
TABLE ARTR
FIELD DOCNO TEXT 15 REQUIRED
FIELD CASHPAY CURRENCY
FIELD INVAMT CURRENCY
FIELD VATAMT CURRENCY
FIELD AMOUNT_D CURRENCY
INDEX PRIMARYKEY PRIMARY ON DOCNO
TABLE REMARK
FIELD DOCNO TEXT 15
FIELD REMARK1 TEXT 60
TABLE BKTR
FIELD DOCNO TEXT 15
FIELD DATEDOC DATETIME
FIELD TRTYPE TEXT 2
FIELD [DESC] TEXT 60
FIELD BARNCH TEXT 60
FIELD BANKID TEXT 10
FIELD BANKID2 TEXT 10
FIELD AMT_IN CURRENCY
FIELD AMT_OUT CURRENCY
TABLE BKKTRAN
FIELD DOCNO TEXT 15 REQUIRED
FIELD DATEDOC DATETIME
FIELD BANKID TEXT 10
FIELD BANKID2 TEXT 10
FIELD AMOUNT_D CURRENCY
FIELD [DESC] TEXT 60
INDEX PRIMARYKEY PRIMARY ON DOCNO
TABLE ARPAYHD
FIELD DOCNO TEXT 15
FIELD RECAMT CURRENCY
FIELD CASHAMT CURRENCY
FIELD CHKAMT CURRENCY
FIELD TAXPAID CURRENCY
FIELD DISC CURRENCY
FIELD DEBTAMT CURRENCY
)";

// Runs each table rule through the fixture's Begin, Convert and End, as one pass of the table
// driver over a DOS table, then reads the target back as text.
class DocumentRules : public TableRuleFixture {
 protected:
  void SetUp() override {
    TableRuleFixture::SetUp();
    // Every test starts from this one company; any DOS tables or index files a case needs, it
    // makes itself.
    MakeCompany(kCompany);
  }
};

// The expected values show the rule is case-sensitive and acts only at the start: "pa123" and
// "XPA12" stay as they are, and a bare "PA" becomes "APp". A ten-character number grows by one
// ("PA45-00012" to "APp45-00012").
TEST_F(DocumentRules, PaDocumentsAreRenumberedInTheirFiveTables) {
  const AnsiString former = T("เลขที่เอกสารเดิม = ");
  struct Case {
    const char* dbf;
    const char* docno;
    const char* expected;
    AnsiString desc2;
  } cases[] = {
      {"GLTR", "PA0001234567890", "APp001234567890", ""},
      {"GLTRHD", "PA0001234567890", "APp001234567890", former + "PA0001234567890"},
      {"GLTRHD", "PA45-00012", "APp45-00012", ""},
      {"GLTR", "PA", "APp", ""},
      {"GLTR", "pa123", "pa123", ""},
      {"GLTR", "XPA12", "XPA12", ""},
      {"GLTRHD", "PA00012345678901", "APp00012345678901", ""},
      {"CASHDET", "PA77", "APp77", ""},
  };
  // Each case is its own Begin/End pass, and target rows pile up across cases, so the check reads
  // the last row with back().
  for (const Case& c : cases) {
    Begin(c.dbf);
    Convert({{"DOCNO", c.docno}});
    End();
    // Only GLTRHD has DESC2, where the rule may keep the former number after the prefix text.
    if (AnsiString(c.dbf) == "GLTRHD")
      EXPECT_EQ(Read("GLTRHD", {"DOCNO", "DESC2"}).back(), (std::vector<AnsiString>{c.expected, c.desc2})) << c.docno;
    else
      EXPECT_EQ(Read(c.dbf, {"DOCNO"}).back()[0], c.expected) << c.dbf << " " << c.docno;
  }
}

// Tax type "01" takes the VAT out of AMOUNT_B at VAT 7: 100 × 7 / 107 = 6.5421 and 100 − 6.5421 =
// 93.4579; 1070 gives 70 and 1000. Every other type keeps VATAMT and sets INVAMT to AMOUNT_B. A
// zero VATAMT leaves both empty. The target's AMOUNT_B becomes AMOUNT_D.
TEST_F(DocumentRules, PurchaseDocumentsWriteTheirExpenseRowWithTheVatSplit) {
  struct Case {
    const char* taxType;
    const char* amountB;
    const char* amountD;
    const char* vatAmt;
    // EXPTAIL AMOUNT, VATAMT, AMOUNT_L, INVAMT; then the target's AMOUNT_B.
    std::vector<AnsiString> row;
    const char* targetAmountB;
  } cases[] = {
      {"02", "100", "107", "7", {"100", "7", "107", "100"}, "107"},
      {"", "100", "107", "7", {"100", "7", "107", "100"}, "107"},
      {"01", "100", "107", "7", {"100", "6.5421", "107", "93.4579"}, "107"},
      {"01", "1070", "1070", "70", {"1070", "70", "1070", "1000"}, "1070"},
      {"1", "100", "107", "7", {"100", "7", "107", "100"}, "107"},
      {"02", "100", "107", "0", {"100", "", "107", ""}, "107"},
  };
  // GLIDs "50" to "55", one per case. The expected rows show that the i-th converted document
  // takes the GLID of the i-th DOS record, even though every DOS DOCNO is the same "AP".
  std::vector<std::string> glids;
  for (std::size_t i = 0; i < std::size(cases); ++i) glids.push_back("5" + std::to_string(i));
  std::vector<std::vector<std::string>> records;
  for (const auto& g : glids) records.push_back({"AP", g});
  MakeDosTable("APTR", {{"DOCNO", 'C', 15}, {"GLID", 'C', 10}}, records);
  Begin("APTR");
  int n = 0;
  for (const Case& c : cases) {
    const AnsiString docno = "AP" + rtl::IntToStr(++n);
    // Convert returns true when the target row is accepted; each case must be accepted to yield
    // its own expense row.
    ASSERT_TRUE(Convert({{"DOCNO", docno},
                         {"DATEDOC", "15/03/2002"},
                         {"TAXNO", "T" + docno},
                         {"JOBNO", "J1"},
                         {"DPTID", "D1"},
                         {"AMOUNT_B", c.amountB},
                         {"AMOUNT_D", c.amountD},
                         {"VAT", "7"},
                         {"VATAMT", c.vatAmt},
                         {"TAXTYPE", c.taxType},
                         {"ACCID", "V001"},
                         {"VATPERIOD", "03/2002"}}));
  }
  End();
  const Rows rows = Read("EXPTAIL", {"DOCNO", "DATEDOC", "TAXNO", "LINE", "GLID", "JOBNO", "DPTID", "VATDATE", "ACCID",
                                     "VATPERIOD", "AMOUNT", "VATAMT", "AMOUNT_L", "INVAMT"});
  const Rows targets = Read("APTR", {"AMOUNT_B"});
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const AnsiString docno = "AP" + rtl::IntToStr(static_cast<int>(i) + 1);
    // LINE is always "1", and VATDATE repeats DATEDOC.
    std::vector<AnsiString> expected{docno, "15/03/2002", "T" + docno, "1", glids[i], "J1", "D1", "15/03/2002",
                                     "V001", "03/2002"};
    expected.insert(expected.end(), cases[i].row.begin(), cases[i].row.end());
    EXPECT_EQ(rows[i], expected) << "case " << i;
    EXPECT_EQ(targets[i][0], cases[i].targetAmountB) << "case " << i;
  }
}

// Neither "RC1", "XP1" nor "PA123" starts with "AP", so none writes an expense row. APTR does not
// renumber "PA123", and it keeps AMOUNT_B at 100 rather than taking AMOUNT_D.
TEST_F(DocumentRules, OnlyApDocumentsOfAptrWriteAnExpenseRow) {
  MakeDosTable("APTR", {{"DOCNO", 'C', 15}, {"GLID", 'C', 10}}, {{"RC1", "1"}, {"XP1", "1"}, {"PA123", "1"}});
  Begin("APTR");
  for (const char* docno : {"RC1", "XP1", "PA123"}) Convert({{"DOCNO", docno}, {"AMOUNT_B", "100"}, {"AMOUNT_D", "107"}});
  End();
  EXPECT_TRUE(Read("EXPTAIL", {"DOCNO"}).empty());
  EXPECT_EQ(Read("APTR", {"DOCNO", "AMOUNT_B"}), (Rows{{"RC1", "100"}, {"XP1", "100"}, {"PA123", "100"}}));
}

// The second AP1 is refused by APTR's key, so only the first AMOUNT_B stays. The expense row was
// already written, so EXPTAIL holds both amounts, with GLIDs 51 and 52 from the two DOS records.
TEST_F(DocumentRules, ARefusedPurchaseDocumentKeepsItsExpenseRow) {
  MakeDosTable("APTR", {{"DOCNO", 'C', 15}, {"GLID", 'C', 10}}, {{"AP1", "51"}, {"AP1", "52"}});
  Begin("APTR");
  EXPECT_TRUE(Convert({{"DOCNO", "AP1"}, {"AMOUNT_B", "10"}, {"AMOUNT_D", "10"}}));
  EXPECT_FALSE(Convert({{"DOCNO", "AP1"}, {"AMOUNT_B", "20"}, {"AMOUNT_D", "20"}}));
  End();
  EXPECT_EQ(Read("APTR", {"DOCNO", "AMOUNT_B"}), (Rows{{"AP1", "10"}}));
  EXPECT_EQ(Read("EXPTAIL", {"GLID", "AMOUNT"}), (Rows{{"51", "10"}, {"52", "20"}}));
}

// Any nonzero CASHPAY, whether positive, negative or tiny, sets AMOUNT_D to INVAMT + VATAMT = 107.
// A zero or empty CASHPAY keeps the 50 given.
TEST_F(DocumentRules, CashPaymentTakesTheInvoiceAmountAndVat) {
  struct Case {
    const char* cashPay;
    const char* expectedAmountD;
  } cases[] = {{"5", "107"}, {"-1", "107"}, {"0.0001", "107"}, {"0", "50"}, {"", "50"}};
  Begin("ARTR");
  int n = 0;
  for (const Case& c : cases)
    Convert({{"DOCNO", "AR" + rtl::IntToStr(++n)}, {"CASHPAY", c.cashPay}, {"INVAMT", "100"}, {"VATAMT", "7"},
             {"AMOUNT_D", "50"}});
  End();
  const Rows rows = Read("ARTR", {"AMOUNT_D"});
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(rows[i][0], cases[i].expectedAmountD) << cases[i].cashPay;

  // In APTR the expense row and AMOUNT_B keep the amount from before.
  MakeDosTable("APTR", {{"DOCNO", 'C', 15}, {"GLID", 'C', 10}}, {{"AP9", "1"}});
  // With VATAMT 0, AMOUNT_D becomes 100 + 0 = 100. The expense row's AMOUNT_L and AMOUNT, and
  // APTR's AMOUNT_B, all keep 50.
  Begin("APTR");
  Convert({{"DOCNO", "AP9"}, {"CASHPAY", "5"}, {"INVAMT", "100"}, {"VATAMT", "0"}, {"AMOUNT_B", "50"}, {"AMOUNT_D", "50"}});
  End();
  EXPECT_EQ(Read("APTR", {"AMOUNT_B", "AMOUNT_D"}), (Rows{{"50", "100"}}));
  EXPECT_EQ(Read("EXPTAIL", {"AMOUNT_L", "AMOUNT"}), (Rows{{"50", "50"}}));
}

// Only numbers beginning with upper-case "IV" write a REMARK row, with REMARK1 empty. The row
// inserted before the pass is not among the rows read afterwards.
TEST_F(DocumentRules, InvoicesWriteOneRemarkRowHoldingTheirNumber) {
  Insert("REMARK", {{"DOCNO", "OLD"}});
  Begin("ARTR");
  for (const char* docno : {"IV001", "AR002", "XR003", "iv004", "IV005"}) Convert({{"DOCNO", docno}});
  End();
  EXPECT_EQ(Read("REMARK", {"DOCNO", "REMARK1"}), (Rows{{"IV001", ""}, {"IV005", ""}}));
}

// Three expense rows carry APp0001; the APp0002 row belongs to another vendor and must come out
// unchanged.
TEST_F(DocumentRules, CashExpenseHeadersCompleteTheirExpenseRows) {
  for (const char* amount : {"100", "200", "300"})
    Insert("EXPTAIL", {{"DOCNO", "APp0001"}, {"AMOUNT", amount}, {"AMOUNT_L", amount}});
  Insert("EXPTAIL", {{"DOCNO", "APp0002"}, {"AMOUNT", "50"}, {"AMOUNT_L", "50"}, {"ACCID", "OTHER"}});
  // Cleared first, so the check afterwards shows that the pass is what sets the flag.
  run().FHasCashExpense = false;
  Begin("CACHPAY");
  // "PA0001" is renumbered to "APp0001" and then matches the inserted rows. Its date, vendor, tax
  // number, department, job and period are copied into each of them.
  Convert({{"DOCNO", "PA0001"},
           {"DATEDOC", "31/01/2003"},
           {"ACCID", "V9"},
           {"TAXNO", "TX1"},
           {"DPTID", "D2"},
           {"JOBNO", "J2"},
           {"VATPERIOD", "01/2003"},
           {"VAT", "7"},
           {"VATAMT", "42"},
           {"TAXTYPE", "03"},
           {"AMOUNT_B", "1"},
           {"AMOUNT_D", "1"},
           {"INVAMT", "1"}});
  // No expense row carries APp0003, so its totals are 0 and INVAMT is 0 − VATAMT = −7.
  Convert({{"DOCNO", "APp0003"}, {"VATAMT", "7"}, {"AMOUNT_B", "9"}, {"AMOUNT_D", "9"}});
  End();
  EXPECT_TRUE(run().FHasCashExpense);
  // Tax type "03" adds VAT 7 to each row: 100 gives VATAMT 7 and AMOUNT_L 107. The header sums
  // AMOUNT_L, 107 + 214 + 321 = 642, into AMOUNT_B and AMOUNT_D, and sums the rows' INVAMT into
  // its own, 600.
  EXPECT_EQ(Read("CACHPAY", {"DOCNO", "AMOUNT_B", "AMOUNT_D", "INVAMT"}),
            (Rows{{"APp0001", "642", "642", "600"}, {"APp0003", "0", "0", "-7"}}));
  EXPECT_EQ(Read("EXPTAIL", {"DOCNO", "DATEDOC", "VATDATE", "ACCID", "TAXNO", "DPTID", "JOBNO", "VATPERIOD", "AMOUNT",
                             "VATAMT", "AMOUNT_L", "INVAMT"}),
            (Rows{{"APp0001", "31/01/2003", "31/01/2003", "V9", "TX1", "D2", "J2", "01/2003", "100", "7", "107", "100"},
                  {"APp0001", "31/01/2003", "31/01/2003", "V9", "TX1", "D2", "J2", "01/2003", "200", "14", "214", "200"},
                  {"APp0001", "31/01/2003", "31/01/2003", "V9", "TX1", "D2", "J2", "01/2003", "300", "21", "321", "300"},
                  {"APp0002", "", "", "OTHER", "", "", "", "", "50", "", "50", ""}}));
}

// With type "01" the row's 1070 already includes VAT: 1070 × 7 / 107 = 70, INVAMT 1000, and
// AMOUNT_L stays 1070. The header then totals 1070 and 1000.
TEST_F(DocumentRules, CashExpenseRowsWithVatIncludedKeepTheirAmount) {
  Insert("EXPTAIL", {{"DOCNO", "CP1"}, {"AMOUNT", "1070"}, {"AMOUNT_L", "1070"}});
  Begin("CACHPAY");
  Convert({{"DOCNO", "CP1"}, {"VAT", "7"}, {"VATAMT", "70"}, {"TAXTYPE", "01"}});
  End();
  EXPECT_EQ(Read("EXPTAIL", {"VATAMT", "INVAMT", "AMOUNT_L"}), (Rows{{"70", "1000", "1070"}}));
  EXPECT_EQ(Read("CACHPAY", {"AMOUNT_B", "AMOUNT_D", "INVAMT"}), (Rows{{"1070", "1070", "1000"}}));
}

// TRTYPE "AC" becomes "AP", and "AR" copies DESC into BARNCH. Upper-case "TC" adds a BKKTRAN row
// from the bank ids, AMT_OUT and DESC, and lower-case "tc" is left alone.
TEST_F(DocumentRules, BankTransactions) {
  Begin("BKTR");
  Convert({{"DOCNO", "BK1"}, {"TRTYPE", "AC"}, {"DESC", "first"}});
  Convert({{"DOCNO", "BK2"}, {"TRTYPE", "AR"}, {"DESC", "Branch"}});
  Convert({{"DOCNO", "PA3"},
           {"DATEDOC", "02/02/2002"},
           {"TRTYPE", "TC"},
           {"DESC", T("โอนเงิน")},
           {"BANKID", "B1"},
           {"BANKID2", "B2"},
           {"AMT_IN", "0"},
           {"AMT_OUT", "2500.5"}});
  // The repeated PA3 still lands in BKTR, but BKKTRAN keeps only its first row because of its key
  // on DOCNO.
  Convert({{"DOCNO", "PA3"}, {"TRTYPE", "TC"}, {"DESC", "again"}, {"AMT_IN", "1"}});
  Convert({{"DOCNO", "BK4"}, {"TRTYPE", "tc"}});
  End();
  EXPECT_EQ(Read("BKTR", {"DOCNO", "TRTYPE", "BARNCH"}),
            (Rows{{"BK1", "AP", ""}, {"BK2", "AR", "Branch"}, {"APp3", "TC", ""}, {"APp3", "TC", ""}, {"BK4", "tc", ""}}));
  EXPECT_EQ(Read("BKKTRAN", {"DOCNO", "DATEDOC", "BANKID", "BANKID2", "AMOUNT_D", "DESC"}),
            (Rows{{"APp3", "02/02/2002", "B1", "B2", "2500.5", T("โอนเงิน")}}));
}

TEST_F(DocumentRules, PaymentHeadersTakeTheirFirstDetailRowAndTheDebtOfAll) {
  // Detail rows out of key order in the file; the index gives the order. A TAX of blanks
  // reads as empty, so the blanks-only case is a tab.
  MakeDosTable("ARPAY",
               {{"DOCNO", 'C', 15}, {"RECAMT", 'N', 12, 2}, {"CASHAMT", 'N', 12, 2}, {"CHKAMT", 'N', 12, 2},
                {"DISC", 'N', 12, 2}, {"INVRECAMT", 'N', 12, 2}, {"TAX", 'C', 8}},
               {{"BR002", "10", "0", "0", "0", "10", "12.50"},
                {"BR001", "600", "100", "500", "3", "100", "5%"},
                {"BR001", "1", "1", "1", "1", "200", "9"},
                {"BR003", "1", "0", "0", "0", "1", "%"},
                {"BR004", "1", "0", "0", "0", "1", "\t"},
                {"BR005", "1", "0", "0", "0", "1", ""},
                {"BR001", "1", "1", "1", "1", "300", ""},
                {"BR006", "1", "0", "0", "0", "1", " 7.5 %"},
                {"BR008", "8", "0", "0", "0", "8", "8"}});
  // The index gives one key per record in file order, so BR001's first detail is the record
  // holding 600, 100, 500, 3 and "5%".
  MakeDosIndex("ARPAY.NTX", "DOCNO", 15,
               {"BR002", "BR001", "BR001", "BR003", "BR004", "BR005", "BR001", "BR006", "BR008"});
  Begin("ARPAYHD");
  // "BR007" and "BR009" have no details, and "BR00" is only a prefix of BR001 and matches none.
  // All three keep the header's RECAMT −1 and TAXPAID 9, with the other fields empty.
  for (const char* docno : {"BR001", "BR002", "BR003", "BR004", "BR005", "BR006", "BR007", "BR00", "BR009"})
    Convert({{"DOCNO", docno}, {"TAXPAID", "9"}, {"RECAMT", "-1"}});
  End();
  // DEBTAMT sums INVRECAMT over every detail row (100 + 200 + 300 = 600), while the other amounts
  // come from the first row only. TAX loses its "%" and spaces. "%" alone or a tab gives 0, and an
  // empty TAX keeps the header's 9.
  EXPECT_EQ(Read("ARPAYHD", {"DOCNO", "RECAMT", "CASHAMT", "CHKAMT", "TAXPAID", "DISC", "DEBTAMT"}),
            (Rows{{"BR001", "600", "100", "500", "5", "3", "600"},
                  {"BR002", "10", "0", "0", "12.5", "0", "10"},
                  {"BR003", "1", "0", "0", "0", "0", "1"},
                  {"BR004", "1", "0", "0", "0", "0", "1"},
                  {"BR005", "1", "0", "0", "9", "0", "1"},
                  {"BR006", "1", "0", "0", "7.5", "0", "1"},
                  {"BR007", "-1", "", "", "9", "", ""},
                  {"BR00", "-1", "", "", "9", "", ""},
                  {"BR009", "-1", "", "", "9", "", ""}}));
}

}  // namespace
}  // namespace transfer_test
