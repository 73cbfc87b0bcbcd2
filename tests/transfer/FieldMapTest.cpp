// The field map: which mapping rows of a DOS table reach it, and how it is emptied.
#include "platform/rtl/CodePage874.h"
#include "tests/transfer/ConversionFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;

namespace transfer_test {
namespace {

class FieldMap : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    // The rows are ordered so that each load has to start and stop at the right place. APMST comes
    // before the ARMST rows. Among the ARMST rows, MISSING names no field of ARMST's DOS file, and
    // the EMPTY row has neither a source nor a constant. The lower-case armst row is where the
    // load of ARMST is expected to stop, and the ZZZ row is the map's last.
    CreateRun(MapRow("APMST", "ACCID", "APMST", "ACCID", "T") +      // another table before
                 MapRow("ARMST", "ACCID", "ARMST", "ACCID", "T") +      // loaded
                 MapRow("ARMST", "MISSING", "ARMST", "NAME", "T") +     // no such DOS field
                 MapRow("ARMST", "@GROUP", "ARMST", "GROUP", "T") +     // a rule name
                 MapRow("ARMST", "", "ARMST", "EMPTY", "T") +           // nothing to do
                 MapRow("ARMST", "", "ARMST", "CREDIT", "I", "", "0") + // CONSTANT_I 0
                 MapRow("ARMST", "", "ARMST", "KIND", "T", "AR") +      // a text constant
                 MapRow("armst", "NAME", "ARMST", "NAME", "T") +        // other case
                 MapRow("SALEMST", "SALEID", "SALEMST", "SALEID", "T") +
                 MapRow("ZZZ", "NOFIELD", "ZZZ", "X", "T"));            // last row, ignored
    // ARMST's DOS file has only ACCID and NAME, so the MISSING row finds no field and stays out of
    // the grid.
    WriteDbf("ARMST", {{"ACCID", 'C', 10, 0}, {"NAME", 'C', 20, 0}}, {{"A1", "N"}});
    WriteDbf("SALEMST", {{"SALEID", 'C', 10, 0}}, {{"S1"}});
    // ZZZ's file has the field Y but not NOFIELD, so the map's last row names a field the DOS
    // table lacks.
    WriteDbf("ZZZ", {{"Y", 'C', 10, 0}}, {{"S1"}});
    // The map table is opened once here; each Load below reuses it and only reopens the DOS table.
    run_->OpenMappingTable();
  }
  void Load(const std::string& table) {
    OpenDos(table);
    // The grid is emptied before each load. Without this, a shorter load after a longer one could
    // leave rows of the earlier table behind, which the test of SALEMST after ARMST checks.
    run_->ClearMapGrid();
    run_->LoadFieldMap(table);
  }
};

TEST_F(FieldMap, LoadsTheTablesRowsInOrderAndEndsWithOneEmptyRow) {
  Load("ARMST");
  EXPECT_EQ(MapCells(), (Rows{{"ACCID", "ACCID", "T", "", ""},
                              {"@GROUP", "GROUP", "T", "", ""},
                              {"", "CREDIT", "I", "", "0"},
                              {"", "KIND", "T", "AR", ""},
                              {"", "", "", "", ""}}));
  // 6 counts row 0, which the map rows come after, then the four loaded rows and the closing empty
  // row.
  EXPECT_EQ(run_->fieldMap.RowCount(), 6);
  // The load stops on the first row of the next table, whose case differs.
  EXPECT_EQ(run_->MAP->FieldByName("DBF").AsString(), "armst");
}

TEST_F(FieldMap, AFieldMissingInTheLastRowIsIgnoredAndTheLoadEnds) {
  Load("ZZZ");
  EXPECT_EQ(MapCells(), (Rows{{"", "", "", "", ""}}));
  // 2 is row 0 plus the empty row: the ZZZ row was skipped because its field is missing, and the
  // load ended there.
  EXPECT_EQ(run_->fieldMap.RowCount(), 2);
}

TEST_F(FieldMap, ASmallerTableAfterALargerOneLeavesNoEarlierText) {
  Load("ARMST");
  Load("SALEMST");
  EXPECT_EQ(MapCells(), (Rows{{"SALEID", "SALEID", "T", "", ""}, {"", "", "", "", ""}}));
}

// No map row carries the name ZZZZ, so the load finds nothing to copy.
TEST_F(FieldMap, ANameAboveEveryRowLoadsNothing) {
  WriteDbf("ZZZZ", {{"Y", 'C', 10, 0}}, {{"S1"}});
  Load("ZZZZ");
  EXPECT_EQ(run_->fieldMap.RowCount(), 2);
  EXPECT_EQ(MapCells(), (Rows{{"", "", "", "", ""}}));
}

class MappingLayout : public TransferFixture {};

TEST_F(MappingLayout, ANewdbOfAnotherLayoutIsRefusedWhenOpened) {
  std::string schema = MapSchema();
  // 17 is the length of "CONSTANT TEXT 255": 8 + 1 + 4 + 1 + 3. Only the field's width changes,
  // from 255 to 50.
  schema.replace(schema.find("CONSTANT TEXT 255"), 17, "CONSTANT TEXT 50");
  BuildDatabase(rtl::FromUtf8(workDir_ + "/MAP.mdb"), schema);
  RecordingTransferRun run;
  // The open is tried twice, so a second attempt after the refusal must fail with the same
  // message.
  for (int again = 0; again < 2; ++again)
    EXPECT_ERROR(run.OpenMappingTable(), rtl::EDatabaseError,
                 "table NEWDB of database MAP.mdb: field CONSTANT is text of 50 characters, but the program expects "
                 "text of 255 characters");
  // After the refusal, MAP is not left open on a database of the wrong layout.
  EXPECT_FALSE(run.MAP->Active());
}

}  // namespace
}  // namespace transfer_test
