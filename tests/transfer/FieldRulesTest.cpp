// The field loop: typed copies with their fallbacks, constants, value rules and amount rules.
#include <cmath>

#include "platform/rtl/Convert.h"
#include "tests/transfer/ConversionFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;
using rtl::Currency;
using rtl::EncodeDate;

namespace transfer_test {
namespace {

// T has one field for each rule under test. INVMST holds the item that @INVDESC and @INVUNIT look
// up. ARTR holds header flags "1", "2" and "" for IV1 to IV3, which the transaction-type test
// turns into 01, 02 and 02.
const char* const kTargetSchema = R"(TABLE T
FIELD ID TEXT 10
FIELD TXT TEXT 20
FIELD TAXTYPE TEXT 5
FIELD CASH TEXT 5
FIELD [GROUP] TEXT 5
FIELD REFFLAG TEXT 5
FIELD DOCNO TEXT 12
FIELD TRTYPE TEXT 5
FIELD ARACCID TEXT 10
FIELD APACCID TEXT 10
FIELD DATEDOC DATETIME
FIELD DUEDATE DATETIME
FIELD DAT DATETIME
FIELD TERM LONG
FIELD NUM LONG
FIELD AMT CURRENCY
FIELD OK BOOLEAN
FIELD DISCD TEXT 20
FIELD AMOUNT_B CURRENCY
FIELD DISCAMT CURRENCY
FIELD AFT CURRENCY
TABLE INVMST
FIELD ID TEXT 10
FIELD DESC TEXT 30
FIELD UNIT TEXT 10
INDEX PRIMARYKEY PRIMARY ON ID
ROW "P1", "Pencil", "BOX"
TABLE ARTR
FIELD DOCNO TEXT 12
FIELD FLAG TEXT 2
INDEX PRIMARYKEY PRIMARY ON DOCNO
ROW "IV1", "1"
ROW "IV2", "2"
ROW "IV3", ""
)";

// One grid row. Run writes its members into columns 0 to 4 in the order they are declared.
struct MapLine {
  MapLine(std::string source, std::string field, std::string type, std::string constant = "",
          std::string constantI = "")
      : source(std::move(source)), field(std::move(field)), type(std::move(type)), constant(std::move(constant)),
        constantI(std::move(constantI)) {}
  std::string source, field, type, constant, constantI;
};

class FieldRules : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    CreateRun();
    ConnectTarget(kTargetSchema);
  }
  // The DOS record SRC with the given field values (defaults for the rest).
  void Dos(const std::string& text = "", const std::string& refflag = "", const std::string& dateDue = "",
           const std::string& trtype = "", const std::string& number = "") {
    // The DOS table is closed before its file is rewritten; OpenDos then opens the new contents.
    run_->ADBF->Close();
    // The one TEXT argument fills TAXTYPE, CASH, GROUP and TXT alike. ACCID is always C001, L is
    // "T" and D is 2002-03-15.
    WriteDbf("SRC",
             {{"TAXTYPE", 'C', 3, 0}, {"CASH", 'C', 3, 0}, {"GROUP", 'C', 5, 0}, {"REFFLAG", 'C', 2, 0},
              {"DATE_DUE", 'C', 20, 0}, {"TRTYPE", 'C', 3, 0}, {"ACCID", 'C', 10, 0}, {"TXT", 'C', 10, 0},
              {"N", 'N', 6, 1}, {"L", 'L', 1, 0}, {"D", 'D', 8, 0}},
             {{text, text, text, refflag, dateDue, trtype, "C001", text, number, "T", "20020315"}});
    OpenDos("SRC");
  }
  // The field map, then the loop on a fresh target record (SETUP writes fields before it).
  void Run(const std::vector<MapLine>& lines, const std::function<void(db::TDAOTable&)>& setup = {}) {
    run_->ClearMapGrid();
    TFieldMapCells& grid = run_->fieldMap;
    // Two more rows than lines: row 0 sits above the map, and one empty row closes it, as
    // LoadFieldMap leaves the grid.
    grid.SetRowCount(static_cast<int>(lines.size()) + 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const MapLine& l = lines[i];
      const int row = static_cast<int>(i) + 1;
      grid.SetCells(0, row, l.source);
      grid.SetCells(1, row, l.field);
      grid.SetCells(2, row, l.type);
      grid.SetCells(3, row, l.constant);
      grid.SetCells(4, row, l.constantI);
    }
    // The target record is appended first. SETUP can then seed fields that a rule reads, such as
    // DATEDOC or DUEDATE, or that a rule may leave untouched, such as REFFLAG or TRTYPE.
    AppendTarget("T");
    if (setup) setup(*run_->ORVTB);
    run_->ApplyFieldMap();
  }
  db::TField& Out(const char* field) { return run_->ORVTB->FieldByName(field); }
};

TEST_F(FieldRules, TypedCopiesFallBackToTheirDefaults) {
  // "12x" is not a currency, so AMT falls back to zero. N holds 2.5, and it gives NUM 2.
  Dos("12x", "", "", "", "2.5");
  Run({{"TXT", "AMT", "C"}, {"N", "NUM", "I"}, {"L", "OK", "B"}, {"D", "DAT", "D"}, {"TXT", "TXT", "Text"}});
  EXPECT_EQ(Out("AMT").AsCurrency(), Currency());
  EXPECT_EQ(Out("NUM").AsInteger(), 2);
  EXPECT_TRUE(Out("OK").AsBoolean());
  EXPECT_EQ(Out("DAT").AsDateTime(), EncodeDate(2002, 3, 15));
  EXPECT_EQ(Out("TXT").AsString(), "12x");

  Dos("zz", "", "", "", "3.5");
  // N is 3.5 here and gives 4, so the two halves round to the even whole number. "zz" as a date
  // gives today's date. As a boolean it gives false, overwriting the true set before the loop.
  Run({{"N", "NUM", "I"}, {"TXT", "DAT", "D"}, {"TXT", "OK", "B"}}, [](db::TDAOTable& t) { t.FieldByName("OK").SetAsBoolean(true); });
  EXPECT_EQ(Out("NUM").AsInteger(), 4);
  EXPECT_EQ(Out("DAT").AsDateTime(), rtl::Date());
  EXPECT_FALSE(Out("OK").AsBoolean());
}

TEST_F(FieldRules, ATextCopyTheFieldRefusesEndsTheLoop) {
  Dos("abc");
  // A text copy into the LONG field NUM is refused, and the error leaves the loop.
  EXPECT_ERROR(Run({{"TXT", "NUM", "T"}}), rtl::EDatabaseError, "Field NUM of table T",
               "cannot take the value \"abc\": 'abc' is not a valid integer value");
  EXPECT_ERROR(Run({{"TXT", "NOSUCH", "C"}}), rtl::EDatabaseError, "table T", "field NOSUCH not found");
}

// The loop finds the map's fields once, and again whenever the map or a table has changed.
TEST_F(FieldRules, TheLoopFollowsChangesOfTheMapAndOfTheTables) {
  Dos("abc");
  Run({{"TXT", "TXT", "T"}, {"", "NUM", "", "", "7"}});
  EXPECT_EQ(Out("TXT").AsString(), "abc");

  // A changed row of the map, the tables left open.
  run_->fieldMap.SetCells(1, 1, "ID");
  // Column 4 is the whole-number constant, so NUM's constant changes from 7 to 8, and the copy's
  // target changes from TXT to ID.
  run_->fieldMap.SetCells(4, 2, "8");
  // Cancel and Append give a fresh record without reopening the table, so only the changed map
  // cells can make the loop find its fields again.
  run_->ORVTB->Cancel();
  run_->ORVTB->Append();
  run_->ApplyFieldMap();
  EXPECT_EQ(Out("ID").AsString(), "abc");
  EXPECT_TRUE(Out("TXT").IsNull());
  EXPECT_EQ(Out("NUM").AsInteger(), 8);

  // The DOS table opened on a file of another layout, and the target table opened afresh.
  WriteDbf("OTHER", {{"X", 'C', 4, 0}, {"N", 'N', 4, 0}, {"TXT", 'C', 10, 0}}, {{"x", "1", "moved"}});
  // In OTHER, TXT is the third field rather than the eighth, so the loop has to find it again by
  // name to give ID "moved".
  OpenDos("OTHER");
  AppendTarget("T");
  run_->ApplyFieldMap();
  EXPECT_EQ(Out("ID").AsString(), "moved");

  WriteDbf("LACKING", {{"X", 'C', 4, 0}}, {{"x"}});
  OpenDos("LACKING");
  AppendTarget("T");
  EXPECT_ERROR(run_->ApplyFieldMap(), rtl::EDatabaseError, "Field 'TXT' not found in", "LACKING.DBF");
  run_->ORVTB->Close();
  // With the target closed, the first target field, ID, cannot be reached.
  EXPECT_ERROR(run_->ApplyFieldMap(), rtl::EDatabaseError, "table T", "is closed: field ID cannot be reached");
}

TEST_F(FieldRules, AWholeNumberConstantThatIsNoNumberFailsAtEachRecordWhereItIsSet) {
  Dos("abc");
  // The rows before the bad constant are applied: TXT gets "abc". The rows after it are not: ID
  // stays null.
  EXPECT_ERROR(Run({{"TXT", "TXT", "T"}, {"", "NUM", "", "", "7x"}, {"TXT", "ID", "T"}}), rtl::EConvertError,
               "'7x' is not a valid integer value");
  EXPECT_EQ(Out("TXT").AsString(), "abc");
  EXPECT_TRUE(Out("ID").IsNull());
  run_->ORVTB->Cancel();
  run_->ORVTB->Append();
  // The same error comes back on the next record, so the constant is read again each time it is
  // set.
  EXPECT_ERROR(run_->ApplyFieldMap(), rtl::EConvertError, "'7x' is not a valid integer value");
}

TEST_F(FieldRules, ConstantsAndTypeLetters) {
  Dos("abc");
  // The type "text" leaves TXT empty, whereas "Text" in the typed-copy test copies the value. The
  // row with type X writes its text constant K1. For NUM, the whole-number constant 7 is used over
  // the text constant 5. The unknown rule @NOSUCH writes its constant 9, and @INV leaves AMT at
  // zero rather than null.
  Run({{"TXT", "TXT", "text"}, {"TXT", "ID", "X", "K1"}, {"", "NUM", "", "5", "7"}, {"@NOSUCH", "CASH", "T", "9"},
       {"@INV", "AMT", "T"}});
  EXPECT_EQ(Out("TXT").AsString(), "");
  EXPECT_EQ(Out("ID").AsString(), "K1");
  EXPECT_EQ(Out("NUM").AsInteger(), 7);
  EXPECT_EQ(Out("CASH").AsString(), "9");
  EXPECT_FALSE(Out("AMT").IsNull());
  EXPECT_EQ(Out("AMT").AsCurrency(), Currency());
}

TEST_F(FieldRules, TaxTypeCashAndGroupReadTheDosFieldNamedLikeTheTarget) {
  Dos("1");
  Run({{"@TAXTYPE", "TAXTYPE", "T"}, {"@CASH", "CASH", "T"}});
  // A DOS value of "1" becomes "01" for both TAXTYPE and CASH.
  EXPECT_EQ(Out("TAXTYPE").AsString(), "01");
  EXPECT_EQ(Out("CASH").AsString(), "01");
  Dos("");
  Run({{"@TAXTYPE", "TAXTYPE", "T"}});
  // An empty TAXTYPE gives "0", not "00".
  EXPECT_EQ(Out("TAXTYPE").AsString(), "0");
  Dos("A22");
  Run({{"@GROUP", "GROUP", "T"}});
  EXPECT_EQ(Out("GROUP").AsString(), "A12");
  // These rules read the DOS field named like the row's target. A target of ID therefore looks for
  // ID in SRC, which has no such field.
  EXPECT_ERROR(Run({{"@TAXTYPE", "ID", "T"}}), rtl::EDatabaseError, "Field 'ID' not found in", "SRC.DBF");
}

TEST_F(FieldRules, GroupCodesOfTheDosEditionBecomeThoseOfTheWindowsEdition) {
  // A11 and A15 lose 10, giving A01 and A05. A21 gives A10, and A22 and A24 give A12 and A14. A16
  // and A01 are kept, and a lower-case or empty code passes unchanged.
  const std::pair<const char*, const char*> cases[] = {{"A11", "A01"}, {"A15", "A05"}, {"A21", "A10"}, {"A22", "A12"},
                                                       {"A24", "A14"}, {"A16", "A16"}, {"A01", "A01"}, {"a11", "a11"},
                                                       {"", ""}};
  for (const auto& [code, group] : cases) {
    Dos(code);
    Run({{"@GROUP", "GROUP", "T"}, {"GROUP", "TXT", "T"}});
    EXPECT_EQ(Out("GROUP").AsString(), group) << code;
    // The same code read by a plain copy into TXT shows that only the rule rewrites it.
    EXPECT_EQ(Out("TXT").AsString(), code) << code;  // a plain copy keeps the DOS code
  }
}

TEST_F(FieldRules, VatPeriodOfTheDocumentDate) {
  Dos();
  // Up to 2009 the year is written as year + 543: 2002 gives 2545 and 2009 gives 2552. From 2010
  // on, the year is written as it is. Date 0 is 30 December 1899, so 1899 + 543 gives 12/2442.
  const std::pair<rtl::TDateTime, const char*> cases[] = {
      {EncodeDate(2002, 3, 15), "03/2545"}, {EncodeDate(2009, 12, 1), "12/2552"}, {EncodeDate(2010, 1, 5), "01/2010"},
      {EncodeDate(2011, 10, 31), "10/2011"}, {0, "12/2442"}};
  for (const auto& [date, period] : cases) {
    Run({{"@VATPERIOD", "TXT", "T"}}, [&](db::TDAOTable& t) {
      // For date 0, DATEDOC is not set, so the rule reads the empty field as 0.
      if (date != 0) t.FieldByName("DATEDOC").SetAsDateTime(date);
    });
    EXPECT_EQ(Out("TXT").AsString(), period);
  }
}

TEST_F(FieldRules, RefFlagCodes) {
  // "" gives 01, "2" gives 02 and "1" gives 03. Any other value, here "3", leaves the XX written
  // before the loop.
  const std::pair<const char*, const char*> cases[] = {{"", "01"}, {"2", "02"}, {"1", "03"}, {"3", "XX"}};
  for (const auto& [dos, flag] : cases) {
    Dos("", dos);
    Run({{"@REFFLAG", "TXT", "T"}}, [](db::TDAOTable& t) { t.FieldByName("REFFLAG").SetAsString("XX"); });
    // The rule writes REFFLAG itself, whatever target its row names, so the check reads REFFLAG
    // and not the row's TXT.
    EXPECT_EQ(Out("REFFLAG").AsString(), flag) << dos;
  }
}

TEST_F(FieldRules, TransactionTypeFromTheHeaderFlag) {
  Dos();
  OpenHeader("ARTR", "PRIMARYKEY");
  // IV1's flag "1" gives 01, and IV2's "2" and IV3's "" both give 02. IV9 has no header, so the --
  // set before the loop stays.
  const std::pair<const char*, const char*> cases[] = {{"IV1", "01"}, {"IV2", "02"}, {"IV3", "02"}, {"IV9", "--"}};
  for (const auto& [docno, type] : cases) {
    // The DOCNO constant row comes first, so the rule searches ARTR for that document on the same
    // record.
    Run({{"", "DOCNO", "", docno}, {"@TRTYPE", "TXT", "T"}},
        [](db::TDAOTable& t) { t.FieldByName("TRTYPE").SetAsString("--"); });
    EXPECT_EQ(Out("TRTYPE").AsString(), type) << docno;
  }
  run_->UNPR->Close();
  // A closed header table makes the rule fail instead of passing over the record.
  EXPECT_ERROR(Run({{"@TRTYPE", "TXT", "T"}}), rtl::EDatabaseError, "table ARTR", "is closed: cannot search");
}

TEST_F(FieldRules, BankTypeAndAccountsByType) {
  // The DOS type PA gives TRTYPE AP, and APACCID takes the DOS ACCID, C001. ARACCID is left null.
  Dos("", "", "", "PA");
  Run({{"@BKTRTYPE", "TXT", "T"}, {"@APACCID", "TXT", "T"}, {"@ARACCID", "TXT", "T"}});
  EXPECT_EQ(Out("TRTYPE").AsString(), "AP");
  EXPECT_EQ(Out("APACCID").AsString(), "C001");
  EXPECT_TRUE(Out("ARACCID").IsNull());
  Dos("", "", "", "AR");
  // ARACCID before the row that sets the type is left unset.
  Run({{"@ARACCID", "TXT", "T"}, {"@BKTRTYPE", "TXT", "T"}});
  EXPECT_EQ(Out("TRTYPE").AsString(), "AR");
  EXPECT_TRUE(Out("ARACCID").IsNull());
}

TEST_F(FieldRules, DatesFromTheDueDateTextAndTheTerm) {
  // The first date of the text, 31/03/02, gives DATEDOC, and the second, 30/04/02, gives DUEDATE.
  // TERM is the 30 days between them.
  Dos("", "", "31/03/02 30/04/02");
  Run({{"@DATEINV", "DATEDOC", "D"}, {"@DUEDATE", "DUEDATE", "D"}, {"@TERM", "TERM", "I"}});
  EXPECT_EQ(Out("DATEDOC").AsDateTime(), EncodeDate(2002, 3, 31));
  EXPECT_EQ(Out("DUEDATE").AsDateTime(), EncodeDate(2002, 4, 30));
  EXPECT_EQ(Out("TERM").AsInteger(), 30);

  Dos("", "", "xx/xx/xx");
  const rtl::TDateTime before = rtl::Now();
  // When the text holds no date, DATEINV gets the current time, no earlier than BEFORE, and
  // DUEDATE gets today's date.
  Run({{"@DATEINV", "DAT", "D"}, {"@DUEDATE", "DUEDATE", "D"}});
  EXPECT_GE(Out("DAT").AsDateTime(), before);
  EXPECT_EQ(Out("DUEDATE").AsDateTime(), rtl::Date());

  Dos("", "", "31/03/02 3x/04/02");
  // A second date that cannot be read gives today's date even when the first one can be read.
  Run({{"@DUEDATE", "DUEDATE", "D"}});
  EXPECT_EQ(Out("DUEDATE").AsDateTime(), rtl::Date());

  Dos();
  // DUEDATE at 18:00 on 29 March less DATEDOC on 31 March is -1.25 days, which gives -1. The next
  // case is 30.75 days, which gives 30, so the fraction is dropped toward zero.
  Run({{"@TERM", "TERM", "I"}}, [](db::TDAOTable& t) {
    t.FieldByName("DATEDOC").SetAsDateTime(EncodeDate(2002, 3, 31));
    t.FieldByName("DUEDATE").SetAsDateTime(EncodeDate(2002, 3, 29) + 0.75);
  });
  EXPECT_EQ(Out("TERM").AsInteger(), -1);
  Run({{"@TERM", "TERM", "I"}}, [](db::TDAOTable& t) {
    t.FieldByName("DATEDOC").SetAsDateTime(EncodeDate(2002, 3, 31));
    t.FieldByName("DUEDATE").SetAsDateTime(EncodeDate(2002, 4, 30) + 0.75);
  });
  EXPECT_EQ(Out("TERM").AsInteger(), 30);
}

TEST_F(FieldRules, ItemTextsFromTheConvertedItems) {
  Dos();
  // The ID constant P1 is looked up in INVMST, giving Pencil and BOX. TTMP is left open after the
  // lookup.
  Run({{"", "ID", "", "P1"}, {"@INVDESC", "TXT", "T"}, {"@INVUNIT", "CASH", "T"}});
  EXPECT_EQ(Out("TXT").AsString(), "Pencil");
  EXPECT_EQ(Out("CASH").AsString(), "BOX");
  EXPECT_TRUE(run_->TTMP->Active());
  // An item that is not in INVMST gives an empty text. So does a rule name that
  // LookupInventoryText does not know.
  Run({{"", "ID", "", "P9"}, {"@INVDESC", "TXT", "T", ""}});
  EXPECT_EQ(Out("TXT").AsString(), "");
  EXPECT_EQ(run_->LookupInventoryText("@OTHER"), "");
}

// Looked up again for later records, a header or an item reads as its table holds it now.
TEST_F(FieldRules, HeadersAndItemsChangedSinceTheirLookUpAreReadAfresh) {
  Dos();
  OpenHeader("ARTR", "PRIMARYKEY");
  const auto convert = [&] {
    Run({{"", "DOCNO", "", "IV1"}, {"", "ID", "", "P1"}, {"@TRTYPE", "TXT", "T"}, {"@INVDESC", "TXT", "T"}});
    return std::make_pair(Out("TRTYPE").AsString(), Out("TXT").AsString());
  };
  // The change goes through a second table object on the same database, so the run's own tables
  // are not told of it.
  const auto change = [&](const char* table, const char* key, const char* field, const char* value) {
    db::TDAOTable other;
    other.SetDatabase(run_->ORVMDB);
    other.SetTableName(table);
    other.SetIndexName("PRIMARYKEY");
    other.Open();
    ASSERT_TRUE(other.FindKey({key}));
    other.Edit();
    other.FieldByName(field).SetAsString(value);
    other.Post();
  };
  using Texts = std::pair<AnsiString, AnsiString>;
  EXPECT_EQ(convert(), Texts("01", "Pencil"));
  EXPECT_EQ(convert(), Texts("01", "Pencil"));
  change("ARTR", "IV1", "FLAG", "2");
  // After ARTR's flag for IV1 becomes 2, the next record gives 02, and after P1's DESC becomes
  // Pen, it gives Pen.
  EXPECT_EQ(convert(), Texts("02", "Pencil"));
  change("INVMST", "P1", "DESC", "Pen");
  EXPECT_EQ(convert(), Texts("02", "Pen"));
  // The header table left without its index is not searched from memory: the search refuses.
  run_->UNPR->SetIndexName("");
  EXPECT_ERROR(convert(), rtl::EDatabaseError, "table ARTR", "has no index set: cannot search");
}

TEST_F(FieldRules, DiscountAndAmountAfterDiscount) {
  Dos();
  // 1000 less 10% is 900, less 5% is 855, less a flat 20 is 835, which DISCAMT gets. AFT gets 1000
  // - 835 = 165.
  Run({{"", "AMOUNT_B", "", "1000"}, {"", "DISCD", "", "10%5%20"}, {"@DISCAMT", "DISCAMT", "C"}, {"@AFTDISC", "AFT", "C"}});
  EXPECT_EQ(Out("DISCAMT").AsCurrency(), Currency::FromInt(835));
  EXPECT_EQ(Out("AFT").AsCurrency(), Currency::FromInt(165));
  // With no DISCD value, DISCAMT keeps the 3 set before the loop.
  Run({{"", "AMOUNT_B", "", "1000"}, {"@DISCAMT", "DISCAMT", "C"}},
      [](db::TDAOTable& t) { t.FieldByName("DISCAMT").SetAsCurrency(Currency::FromInt(3)); });
  EXPECT_EQ(Out("DISCAMT").AsCurrency(), Currency::FromInt(3));
}

}  // namespace
}  // namespace transfer_test
