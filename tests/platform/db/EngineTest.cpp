#include <filesystem>
#include <fstream>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/db/DBEngine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "TestDb.h"

namespace {

const char* kSchema = R"(
TABLE GLMST
FIELD GLID TEXT 10
FIELD NAME TEXT 60
INDEX PRIMARYKEY PRIMARY ON GLID
ROW "1000", "เงินสด"
ROW "2000", "เจ้าหนี้"
)";

}  // namespace

TEST(Engine, ComponentsOnOneFileShareOneConnection) {
  TempFolder dir;
  BuildDb(dir.File("DATA.MDB"), kSchema);
  const std::string host = dir.File("DATA.MDB");
  EXPECT_EQ(db::TDBEngine::Instance().FindWritable(host), nullptr);
  {
    db::TDAODatabase first, second;
    OpenDb(first, host);
    OpenDb(second, host);
    EXPECT_NE(db::TDBEngine::Instance().FindWritable(host), nullptr);
    db::TDAOTable writer, reader;
    OpenTable(writer, first, "GLMST");
    writer.Append();
    writer.FieldByName("GLID").SetAsString("3000");
    writer.Post();
    // Seen through the other component at once, while the write waits for its commit.
    OpenTable(reader, second, "GLMST", "PRIMARYKEY");
    EXPECT_TRUE(reader.FindKey({"3000"}));
  }
  // The last component gone, the file is in use no more.
  EXPECT_TRUE(rtl::RenameFile(rtl::FromUtf8(host), rtl::FromUtf8(dir.File("MOVED.MDB"))));
}

TEST(Engine, CompactWritesACopyUnderTheDestinationName) {
  TempFolder dir;
  BuildDb(dir.File("_COMP.MDB"), kSchema);
  {
    // Rows deleted before the compaction leave no trace in the copy.
    db::TDAODatabase d;
    OpenDb(d, dir.File("_COMP.MDB"));
    db::TDAOTable t;
    OpenTable(t, d, "GLMST", "PRIMARYKEY");
    ASSERT_TRUE(t.FindKey({"2000"}));
    t.Delete();
  }
  const std::string source = dir.File("_COMP.MDB"), target = dir.File("DATA2002.MDB");
  db::TDBEngine::Instance().CompactDatabase(rtl::FromUtf8(source), rtl::FromUtf8(target), "", 0, "");
  EXPECT_TRUE(rtl::DeleteFile(source));
  db::TDAODatabase d;
  OpenDb(d, dir.File("DATA2002"));
  db::TDAOTable t;
  OpenTable(t, d, "GLMST", "PRIMARYKEY");
  EXPECT_EQ(t.FieldByName("NAME").AsString(), rtl::T("เงินสด"));
  t.Next();
  EXPECT_TRUE(t.Eof());
}

TEST(Engine, CompactFailsWhenTheDestinationExistsOrTheSourceIsInUse) {
  TempFolder dir;
  BuildDb(dir.File("A.MDB"), kSchema);
  BuildDb(dir.File("B.MDB"), kSchema);
  const rtl::AnsiString a = rtl::FromUtf8(dir.File("A.MDB")), b = rtl::FromUtf8(dir.File("B.MDB"));
  EXPECT_DB_ERROR(db::TDBEngine::Instance().CompactDatabase(a, b), "B.MDB", "exists");
  db::TDAODatabase open;
  open.SetDatabaseName(a);
  open.Open();
  EXPECT_DB_ERROR(db::TDBEngine::Instance().CompactDatabase(a, rtl::FromUtf8(dir.File("C.MDB"))), "in use");
  EXPECT_FALSE(rtl::FileExists(dir.File("C.MDB")));
  EXPECT_DB_ERROR(db::TDBEngine::Instance().CompactDatabase(rtl::FromUtf8(dir.File("NONE.MDB")), b), "NONE.MDB");
}

TEST(Engine, CompactOfADamagedFileFailsAndLeavesNoDestination) {
  TempFolder dir;
  BuildDb(dir.File("_COMP.MDB"), kSchema);
  {
    // Every page after the first (the schema) overwritten with noise.
    std::fstream f(dir.File("_COMP.MDB"), std::ios::in | std::ios::out | std::ios::binary);
    const auto size = std::filesystem::file_size(dir.File("_COMP.MDB"));
    f.seekp(4096);
    for (std::uintmax_t i = 4096; i < size; ++i) f.put(static_cast<char>(i * 7 + 3));
  }
  EXPECT_DB_ERROR(db::TDBEngine::Instance().CompactDatabase(rtl::FromUtf8(dir.File("_COMP.MDB")),
                                                            rtl::FromUtf8(dir.File("DATA2002.MDB"))),
                  "Cannot compact", "_COMP.MDB", "damaged");
  EXPECT_FALSE(rtl::FileExists(dir.File("DATA2002.MDB")));
}

// A database file goes with the journal left beside it, which would otherwise be rolled back
// into the next file of that name; a file in use or missing is not deleted.
TEST(Engine, DeleteDatabaseTakesItsJournalWithIt) {
  TempFolder dir;
  BuildDb(dir.File("A.MDB"), kSchema);
  const rtl::AnsiString a = rtl::FromUtf8(dir.File("a.mdb"));  // found in any letter case
  {
    db::TDAODatabase open;
    open.SetDatabaseName(a);
    open.Open();
    EXPECT_FALSE(db::TDBEngine::Instance().DeleteDatabase(a));
  }
  EXPECT_TRUE(rtl::FileExists(dir.File("A.MDB")));
  std::ofstream(dir.File("A.MDB-journal"), std::ios::binary) << std::string(512, '\x5A');
  EXPECT_TRUE(db::TDBEngine::Instance().DeleteDatabase(a));
  EXPECT_FALSE(rtl::FileExists(dir.File("A.MDB")));
  EXPECT_FALSE(rtl::FileExists(dir.File("A.MDB-journal")));
  EXPECT_FALSE(db::TDBEngine::Instance().DeleteDatabase(a));
}
