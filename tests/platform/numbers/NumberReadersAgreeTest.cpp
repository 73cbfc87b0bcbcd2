// A number written as text means one amount wherever the system reads it: as a text (the
// conversions, a field set from a text, a statement's parameter), in a numeric field of a DOS
// table, and written into a statement. All of them read the digits exactly, round them to four
// decimals with halves to the even neighbour, and take the whole range of the currency type.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/xbase/ApolloEnv.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/EngineLibrary.h"
#include "tests/platform/db/TestDb.h"
#include "tools/xbasewriter/DbfWriter.h"

namespace {

struct Case {
  const char* text;
  std::optional<std::int64_t> scaled;  // none: outside the currency's range
};

const Case kCases[] = {
    {"0", 0},
    {"1500.00", 15000000},
    {"-0.01", -100},
    {"0.12345", 1234},  // a half: to the even neighbour
    {"0.12355", 1236},
    {"-0.00005", 0},
    {"-0.00015", -2},
    {"0.000050001", 1},
    {"0.00014999999999999999", 1},  // just below a half, however many digits it takes
    {"1.00000000000000000000000001", 10000},
    {".5", 5000},
    {"7.", 70000},
    {"0000000000000000000001.5", 15000},
    {"99999999999999", 999999999999990000},
    {"100000000000000", 1000000000000000000},
    {"123456789012.34565", 1234567890123456},  // more digits than a double holds
    {"922337203685477.5807", INT64_MAX},
    {"922337203685477.58065", INT64_MAX - 1},
    {"-922337203685477.5808", INT64_MIN},
    {"-922337203685477.58085", INT64_MIN},
    {"922337203685477.5808", std::nullopt},
    {"922337203685477.58075", std::nullopt},
    {"-922337203685477.5809", std::nullopt},
    {"1000000000000000", std::nullopt},
    {"99999999999999999999", std::nullopt},
};

class NumberReaders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv(xbase::kEngineLibraryVariable, ORV_SDE50_PATH, 1); }

  void SetUp() override {
    BuildDb(dir.File("AMOUNTS.MDB"), "TABLE T\nFIELD AMT CURRENCY\nROW 0\n");
    OpenDb(database, dir.File("AMOUNTS.MDB"));
    xbase::DbfWriter dbf(dir.File("AMOUNTS.DBF"), {{"AMT", 'N', 30, 4}});
    for (const Case& c : kCases) dbf.Append({c.text});
    dbf.Finish();
  }

  // The amount in the table after the statement has set it.
  std::int64_t Stored() {
    db::TDAOTable t;
    OpenTable(t, database, "T");
    return t.FieldByName("AMT").AsCurrency().Scaled();
  }

  TempFolder dir;
  db::TDAODatabase database;
};

TEST_F(NumberReaders, TextsDosFieldsAndStatementsReadTheSameAmount) {
  xbase::TApolloEnv env;
  xbase::TApolloTable dos(env);
  dos.SetTableType(xbase::ttSXNTX);
  dos.SetDatabaseName(dir.Path());
  dos.SetTableName("AMOUNTS");
  dos.Open();
  dos.First();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    db::TDAOQuery literal, parameter;
    literal.SetDatabase(&database);
    literal.SQL().Add("UPDATE T SET AMT = " + text);
    parameter.SetDatabase(&database);
    parameter.SQL().Add("UPDATE T SET AMT = :V");
    parameter.ParamByName("V").SetAsString(text);
    ASSERT_FALSE(dos.Eof());
    if (c.scaled) {
      EXPECT_EQ(rtl::StrToCurr(text).Scaled(), *c.scaled);
      EXPECT_EQ(dos.FieldByName("AMT").AsCurrency().Scaled(), *c.scaled);
      literal.Execute(0);
      EXPECT_EQ(Stored(), *c.scaled);
      parameter.Execute(0);
      EXPECT_EQ(Stored(), *c.scaled);
    } else {
      EXPECT_ERROR(rtl::StrToCurr(text), rtl::EConvertError, "'" + text + "' is not a valid floating point value");
      EXPECT_ERROR(dos.FieldByName("AMT").AsCurrency(), rtl::EConvertError, text + "' in field AMT",
                   "is too large for a currency value");
      EXPECT_DB_ERROR(literal.Execute(0), "the number " + text + " does not fit");
      EXPECT_DB_ERROR(parameter.Execute(0), "Parameter V cannot take",
                      "'" + text + "' is not a valid floating point value");
    }
    dos.Next();
  }
  EXPECT_TRUE(dos.Eof());
}

}  // namespace
