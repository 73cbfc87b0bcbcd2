// The record filter: key fields of the master tables and document kinds of the others.
#include "tests/transfer/ConversionFixture.h"

namespace transfer_test {
namespace {

// One case: a single-record table with the given fields, one value per field in the same order,
// and whether SkipSourceRecord must drop that record.
struct FilterCase {
  const char* table;
  std::vector<xbase::FieldDef> fields;
  std::vector<std::string> values;
  bool skipped;
};

class RecordFilter : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    CreateRun();
  }
};

// Shared 12-character document number field; the value in its first two letters decides the
// transaction cases.
const xbase::FieldDef kDocno{"DOCNO", 'C', 12, 0};

TEST_F(RecordFilter, DropsRecordsByKeyAndDocumentKind) {
  // The cases show that blank or space-only keys are dropped, that INVLOC needs both ID and LOCID,
  // and that prefixes are matched case-sensitively ("IV0001" kept, "iv0001" dropped). A document
  // number shorter than two characters ("X") is kept.
  const FilterCase cases[] = {
      {"ARMST", {{"ACCID", 'C', 10, 0}}, {"   "}, true},
      {"ARMST", {{"ACCID", 'C', 10, 0}}, {" A1"}, false},
      {"APMST", {{"ACCID", 'C', 10, 0}}, {""}, true},
      {"INVLOC", {{"ID", 'C', 10, 0}, {"LOCID", 'C', 2, 0}}, {"P1", ""}, true},
      {"INVLOC", {{"ID", 'C', 10, 0}, {"LOCID", 'C', 2, 0}}, {"", "01"}, true},
      {"INVLOC", {{"ID", 'C', 10, 0}, {"LOCID", 'C', 2, 0}}, {"P1", "01"}, false},
      {"INVMST", {{"ID", 'C', 10, 0}, kDocno}, {"P1", ""}, false},
      {"GLMST", {{"GLID", 'C', 10, 0}}, {""}, true},
      {"BANKMST", {{"BANKID", 'C', 10, 0}}, {""}, true},
      {"SALEMST", {{"SALEID", 'C', 10, 0}}, {""}, true},
      {"JOBMST", {{"JOBNO", 'C', 10, 0}}, {""}, true},
      {"DEPARTME", {{"DPTID", 'C', 10, 0}}, {"D"}, false},
      {"BKTR", {kDocno}, {""}, false},
      {"SALETR", {kDocno}, {"IV0001"}, false},
      {"SALETR", {kDocno}, {"iv0001"}, true},
      {"SALETR", {kDocno}, {"RC0001"}, true},
      {"ARTR", {kDocno}, {"XR0001"}, false},
      {"ARTR", {kDocno}, {"XP0001"}, true},
      {"ARTR", {kDocno}, {"X"}, false},
      {"ARTR", {kDocno}, {"R,01"}, false},
      {"APTR", {kDocno}, {"XP0001"}, false},
      {"GLTR", {kDocno}, {"ANY1"}, false},
      {"GLTR", {kDocno}, {""}, true},
      {"CASHDET", {{"AMOUNT", 'N', 10, 2}}, {"5.00"}, false},
      {"RETISSUE", {kDocno}, {"IS0001"}, true},
      {"RETISSUE", {kDocno}, {"RS0001"}, false},
      {"RETISSHD", {kDocno}, {"RS0001"}, false},
      {"ISSUE", {kDocno}, {"IS0001"}, false},
      {"ARPAYHD", {kDocno}, {"BR0001"}, false},
      {"APPAY", {kDocno}, {"BR0001"}, true},
      {"POHEAD", {kDocno}, {"OE0001"}, true},
      {"PORDER", {kDocno}, {"XX0001"}, false},
      {"ARDISC", {kDocno}, {"RI0001"}, false},
      {"APDISC", {kDocno}, {"DR0001"}, true},
      {"QUO", {kDocno}, {"QU1"}, false},
      {"BILLHD", {kDocno}, {"BX1"}, true},
      {"ADJHEAD", {kDocno}, {"AJ1"}, false},
      {"RECFINHD", {kDocno}, {"RF1"}, false},
      {"ORDER", {kDocno}, {"OE1"}, false},
  };
  for (const FilterCase& c : cases) {
    // ADBF is closed before the table file is rewritten. OpenDos then opens the new file, so
    // SkipSourceRecord reads this case's single record.
    run_->ADBF->Close();
    WriteDbf(c.table, c.fields, {c.values});
    OpenDos(c.table);
    // Several cases share a table, so the table and first value name the failing one.
    EXPECT_EQ(run_->SkipSourceRecord(c.table), c.skipped) << c.table << " " << c.values[0];
  }
}

}  // namespace
}  // namespace transfer_test
