// Derived amounts and the discount chain, on the worked figures of the amount rules.
#include "platform/rtl/Convert.h"
#include "tests/transfer/ConversionFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;
using rtl::Currency;

namespace transfer_test {
namespace {

// Each HEAD row is found by DOCNO. The cases below expect IN7 to take out 7 per 100 from AMOUNT_L,
// and EX7 and NOVAT to leave it as it is. BAD makes the divisor zero, and a DOCNO with no row
// gives 0.
const char* const kSchema = R"(TABLE LINES
FIELD DOCNO TEXT 12
FIELD QUAN CURRENCY
FIELD PER_SAL CURRENCY
FIELD UNRATIO CURRENCY
FIELD COST CURRENCY
FIELD RECAMT CURRENCY
FIELD VATAMT CURRENCY
FIELD AMOUNT_L CURRENCY
FIELD AMOUNT_D CURRENCY
TABLE CASHLINES
FIELD AMOUNT_D CURRENCY
FIELD VATAMT CURRENCY
FIELD CASHPAY CURRENCY
TABLE HEAD
FIELD DOCNO TEXT 12
FIELD FLAG TEXT 2
FIELD TAXTYPE TEXT 2
FIELD VATAMT CURRENCY
FIELD VAT CURRENCY
INDEX DOCNO ON DOCNO
ROW "IN7", "1", "01", 7, 7
ROW "EX7", "2", "02", 7, 7
ROW "NOVAT", "1", "01", 0, 7
ROW "BAD", "1", "01", 1, -100
)";

// Expected values are compared as Currency, not as text.
Currency C(const char* text) { return rtl::StrToCurr(text); }

class Amounts : public ConversionFixture {
 protected:
  // The header table must be open before any rule that looks up the document's row runs.
  void SetUp() override {
    ConversionFixture::SetUp();
    CreateRun();
    ConnectTarget(kSchema);
    OpenHeader("HEAD", "DOCNO");
  }
  // A LINES record with the given fields as text, then the rule.
  Currency Derived(const char* rule, std::vector<std::pair<const char*, const char*>> fields,
                   const char* table = "LINES") {
    // Each call appends a fresh record, so fields from an earlier case never carry over.
    AppendTarget(table);
    for (const auto& [name, value] : fields) run_->ORVTB->FieldByName(name).SetAsString(value);
    return run_->CalcDerivedAmount(rule);
  }
};

TEST_F(Amounts, DerivedAmounts) {
  struct Case {
    const char* rule;
    std::vector<std::pair<const char*, const char*>> fields;
    const char* result;
  };
  // Worked examples: @MQUAN_L gives 2.5 × 0.3333 = 0.83325, which rounds to the even 0.8332.
  // @INVAMT_L on IN7 gives 100 × 100 / 107 = 93.4579, and @XCOST divides that by QUAN 3 to get
  // 31.1526. An unknown rule (@INV) and a lowercase name give 0.
  const Case cases[] = {
      {"@MQUAN_L", {{"QUAN", "2.5"}, {"PER_SAL", "0.3333"}}, "0.8332"},
      {"@XQUAN", {{"QUAN", "3"}, {"UNRATIO", "12"}}, "36"},
      {"@YQUAN", {{"QUAN", "3"}, {"UNRATIO", "12"}}, "-36"},
      {"@ADJ1QUAN", {{"DOCNO", "EX7"}, {"QUAN", "3"}, {"UNRATIO", "12"}}, "0"},
      {"@ADJ2QUAN", {{"DOCNO", "EX7"}, {"QUAN", "3"}, {"UNRATIO", "12"}}, "36"},
      {"@ADJ1QUAN", {{"DOCNO", "IN7"}, {"QUAN", "3"}, {"UNRATIO", "12"}}, "36"},
      {"@ADJ1QUAN", {{"DOCNO", "NONE"}, {"QUAN", "3"}, {"UNRATIO", "12"}}, "0"},
      {"@ADJ2QUAN", {{"DOCNO", "NONE"}, {"QUAN", "3"}, {"UNRATIO", "12"}}, "0"},
      {"@INVAMT_L", {{"DOCNO", "IN7"}, {"AMOUNT_L", "107"}}, "100"},
      {"@INVAMT_L", {{"DOCNO", "EX7"}, {"AMOUNT_L", "107"}}, "107"},
      {"@INVAMT_L", {{"DOCNO", "NOVAT"}, {"AMOUNT_L", "107"}}, "107"},
      {"@INVAMT_L", {{"DOCNO", "NONE"}, {"AMOUNT_L", "107"}}, "0"},
      {"@INVAMT_L", {{"DOCNO", "IN7"}, {"AMOUNT_L", "100"}}, "93.4579"},
      {"@YAMT", {{"DOCNO", "IN7"}, {"AMOUNT_L", "100"}}, "-93.4579"},
      {"@YAMT", {{"DOCNO", "NONE"}, {"AMOUNT_L", "100"}}, "0"},
      {"@XCOST", {{"DOCNO", "IN7"}, {"AMOUNT_L", "100"}, {"QUAN", "3"}}, "31.1526"},
      {"@XCOST", {{"DOCNO", "IN7"}, {"AMOUNT_L", "100"}, {"QUAN", "0"}}, "0"},
      {"@XCOST", {{"DOCNO", "NONE"}, {"AMOUNT_L", "100"}, {"QUAN", "3"}}, "0"},
      {"@COSTAMT", {{"COST", "1.25"}, {"QUAN", "3.3333"}}, "4.1666"},
      // Halves of the last decimal go to the even neighbour; so do those of large products.
      {"@COSTAMT", {{"COST", "0.0005"}, {"QUAN", "0.5"}}, "0.0002"},
      {"@COSTAMT", {{"COST", "0.0015"}, {"QUAN", "0.5"}}, "0.0008"},
      {"@YQUAN", {{"QUAN", "0.0015"}, {"UNRATIO", "0.5"}}, "-0.0008"},
      {"@MQUAN_L", {{"QUAN", "-0.0025"}, {"PER_SAL", "0.5"}}, "-0.0012"},
      {"@XQUAN", {{"QUAN", "100000000"}, {"UNRATIO", "123456.7891"}}, "12345678910000"},
      {"@XQUAN", {{"QUAN", "123456789.0001"}, {"UNRATIO", "0.5"}}, "61728394.5"},
      {"@INVAMT", {{"AMOUNT_D", "107"}, {"VATAMT", "7"}}, "100"},
      {"@PAYINVAMT", {{"RECAMT", "535"}, {"VATAMT", "35"}}, "500"},
      {"@INV", {{"AMOUNT_D", "107"}}, "0"},
      {"@mquan_l", {{"QUAN", "2"}, {"PER_SAL", "2"}}, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Derived(c.rule, c.fields), C(c.result)) << c.rule << " " << c.result;
  // In CASHLINES the rule also adds CASHPAY: 107 − 7 + 50 = 150, where LINES gives 107 − 7 = 100.
  EXPECT_EQ(Derived("@INVAMT", {{"AMOUNT_D", "107"}, {"VATAMT", "7"}, {"CASHPAY", "50"}}, "CASHLINES"), C("150"));
}

// Both errors reach the caller. The last expectation checks that a rule needing no header still
// computes after them.
TEST_F(Amounts, ADivisorOfZeroAndAClosedHeaderTableEndTheRun) {
  EXPECT_THROW(Derived("@INVAMT_L", {{"DOCNO", "BAD"}, {"AMOUNT_L", "100"}}), rtl::EZeroDivide);
  run_->UNPR->Close();
  EXPECT_ERROR(Derived("@INVAMT_L", {{"DOCNO", "IN7"}}), rtl::EDatabaseError, "table HEAD", "is closed: cannot search");
  EXPECT_EQ(Derived("@XQUAN", {{"QUAN", "1"}, {"UNRATIO", "2"}}), C("2"));
}

// Worked chain: 1000 less 10% is 900, less 5% is 855, then the plain 20 is subtracted to give 835.
// Empty parts and "abc" leave the amount unchanged, and spaces are ignored. Results round half to
// even at two decimals: 1.005 gives 1.00, 1.015 gives 1.02, and 0.125 − 0.25 gives −0.12.
TEST_F(Amounts, DiscountChains) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"1000", "10%5%20", "835.00"}, {"1000", "10%", "900.00"},    {"1000", "10", "990.00"},
      {"1000", "10%%5", "895.00"},   {"1000", "%", "1000.00"},     {"1000", "abc%10", "990.00"},
      {"1000", "150%", "-500.00"},   {"1000", "-10%", "1100.00"},  {"1000", " 10 % 5 ", "895.00"},
      {"1.005", "0", "1.00"},        {"1.015", "0", "1.02"},       {"333.33", "33.33%", "222.23"},
      {"0.125", "0.25", "-0.12"},
  };
  for (const auto& [amount, text, result] : cases)
    EXPECT_EQ(run_->ApplyDiscount(text, C(amount)), C(result)) << amount << " " << text;
}

}  // namespace
}  // namespace transfer_test
