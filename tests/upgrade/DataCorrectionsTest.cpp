// The corrections of an upgraded company database and the two-decimal rounding.
#include "UpgradeFolder.h"

namespace {

// A company built to meet each correction. The remark flags are Y, N, NULL, X and empty. INVCARD
// holds AJ rows of codes 01, 02 and 00, an IV row, and rows that begin or end with BEG. GLTR holds
// account ids with spaces around them, amounts with four decimals, and a NULL credit.
const std::string kCompany = kInvmstLayout +
                             "ROW \"I1\", \"Y\"\nROW \"I2\", \"N\"\nROW \"I3\", NULL\nROW \"I4\", \"X\"\nROW \"I5\", \"\"\n" +
                             kInvcardLayout + R"(
ROW "AJ0001", "01", 5, 0, 0
ROW "AJ0002", "02", 3, 0, 0
ROW "IV0001", "01", 4, 0, 0
ROW "AJ0003", "00", 2, 0, 0
ROW "BEG1", "00", 10, 10, 0
ROW "BEGX", "01", 1, 1, 0
ROW "XBEG", "01", 6, 0, 0
)" + kGltrLayout + R"(
ROW " 1100 ", "JV1", 10.25, 3
ROW "2100", "JV2", 10.2550, 0
ROW "3100 ", "JV3", 10.2450, 0
ROW "4100", "JV4", 1.2345, NULL
ROW "5100", "JV5", -1.2350, 0.0001
ROW "6100", "JV6", 1.2250, 7.5
)" + kPheadLayout + kPtrLayout;

class Corrections : public ::testing::Test {
 protected:
  // BuildConfig comes first so that the menu database exists beside DATA.MDB before FixDatabase
  // runs on it.
  void Fix(const std::string& schema) {
    folder.BuildConfig();
    folder.Build("DATA.MDB", schema);
    FixDatabase(run, folder.File("DATA.MDB"));
  }
  Texts Read(const char* table, const char* field) {
    return Column(folder.File("DATA.MDB"), table, field);
  }
  DataFolder folder;
  RecordingRun run;
};

// Amounts are scaled integers with four decimals, so 102550 is 10.2550, the GLTR debit that these
// tests expect to become 10.26.
rtl::Currency Amount(std::int64_t scaled) { return rtl::Currency::FromScaled(scaled); }

}  // namespace

// Every flag but N becomes Y. Rows beginning with BEG go while XBEG stays. The quantity lands in
// MQUANIN only for AJ code 01 and in MQUANOUT only for AJ code 02. GLTR ids are trimmed and debits
// are rounded to two decimals. A NULL credit and 0.0001 both become 0.
TEST_F(Corrections, EachStatementChangesOnlyTheRowsItNames) {
  Fix(kCompany);
  EXPECT_EQ(Read("INVMST", "PRNREMARK"), (Texts{"Y", "N", "Y", "Y", "Y"}));
  EXPECT_EQ(Read("INVCARD", "DOCNO"), (Texts{"AJ0001", "AJ0002", "IV0001", "AJ0003", "XBEG"}));
  EXPECT_EQ(Read("INVCARD", "MQUANIN"), (Texts{"5", "0", "0", "0", "0"}));
  EXPECT_EQ(Read("INVCARD", "MQUANOUT"), (Texts{"0", "3", "0", "0", "0"}));
  EXPECT_EQ(Read("GLTR", "GLID"), (Texts{"1100", "2100", "3100", "4100", "5100", "6100"}));
  EXPECT_EQ(Read("GLTR", "DEBIT"), (Texts{"10.25", "10.26", "10.24", "1.23", "-1.24", "1.22"}));
  EXPECT_EQ(Read("GLTR", "CREDIT"), (Texts{"3", "0", "0", "0", "0", "7.5"}));
  // Status texts in order, the bar full at the end.
  EXPECT_EQ(run.statuses, (std::vector<rtl::AnsiString>{rtl::T("กระทบยอดสินค้า ปรับเพิ่ม"), rtl::T("กระทบยอดสินค้า ปรับลด"),
                                                       rtl::T("จัดการช่องว่างผังบัญชี"), rtl::T("จัดการทศนิยม ระบบบัญชี"),
                                                       rtl::T("จัดการ ข้อมูลประจำวันสินค้า"), rtl::T("เพิ่มรหัสผ่าน")}));
  // There are six steps, one per status text. The bar ends with its position at its maximum.
  EXPECT_EQ(run.max, 6);
  EXPECT_EQ(run.position, 6);
}

// A second FixDatabase on the corrected file must give the same values. The corrections must hold
// when the upgrade is repeated.
TEST_F(Corrections, SecondRunChangesNothingFurther) {
  Fix(kCompany);
  FixDatabase(run, folder.File("DATA.MDB"));
  EXPECT_EQ(Read("INVMST", "PRNREMARK"), (Texts{"Y", "N", "Y", "Y", "Y"}));
  EXPECT_EQ(Read("INVCARD", "MQUANIN"), (Texts{"5", "0", "0", "0", "0"}));
  EXPECT_EQ(Read("GLTR", "DEBIT"), (Texts{"10.25", "10.26", "10.24", "1.23", "-1.24", "1.22"}));
}

TEST_F(Corrections, ItemsWithoutTheRemarkFlagAreLeftAlone) {
  std::string schema = kCompany;
  // The 23 characters replaced are the whole PRNREMARK field line with its newline. The same row
  // values then land in DESC and must come back unchanged, with NULL read as an empty text.
  schema.replace(schema.find("FIELD PRNREMARK TEXT 1\n"), 23, "FIELD DESC TEXT 10\n");
  Fix(schema);
  EXPECT_EQ(Read("INVMST", "DESC"), (Texts{"Y", "N", "", "X", ""}));
}

TEST_F(Corrections, MissingTableEndsTheRun) {
  std::string schema = kCompany;
  // The 10 characters are "TABLE GLTR". Once that table is renamed, the UPDATE on GLTR is refused,
  // and the error escapes FixDatabase instead of being reported.
  schema.replace(schema.find("TABLE GLTR"), 10, "TABLE GLTX");
  EXPECT_ERROR(Fix(schema), rtl::EDatabaseError, "Statement refused (the table GLTR does not exist): UPDATE GLTR SET");
}

// Rounding works on the magnitude with halves going to the even second decimal. For example,
// 1.2350 becomes 1.24 and 1.2250 becomes 1.22, and -1.2350 becomes -1.24. -0.0001 becomes 0, and a
// value that already has two decimals, up to the largest case, comes back unchanged.
TEST(RoundCurrency2, RoundsTheMagnitudeHalvesToEven) {
  struct Case {
    std::int64_t in, out;
  } cases[] = {
      {12350, 12400},   {12250, 12200},   {12349, 12300}, {-12350, -12400}, {10050, 10000},
      {10150, 10200},   {102550, 102600}, {102450, 102400}, {102500, 102500}, {0, 0},
      {-1, 0},          {30000, 30000},   {999999999999995000LL / 1000 * 1000, 999999999999995000LL / 1000 * 1000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TUpgradeRun::RoundCurrency2(Amount(c.in)).Scaled(), c.out) << c.in;
}
