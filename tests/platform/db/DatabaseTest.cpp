/*
 * Exercises the database component against files that BuildDb makes from a small two-table schema.
 * It covers opening by name with or without the .MDB extension, listing tables, exclusive and
 * read-only access, refusing foreign, missing and damaged files, and when posted rows reach the
 * disk. SetUp builds a fresh DATA2002.MDB in each test's own TempFolder. Several tests then damage
 * that file before opening it, or read it straight through the SQLite C API to see what the
 * component committed. Errors are matched by EXPECT_DB_ERROR against fragments of their message.
 */
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/PendingWork.h"
#include "TestDb.h"
#include "tests/support/FileBytes.h"

namespace {

// ARMST has a primary key on ACCID and one row whose COMP holds Thai text; GLMST has a single
// field and no rows. The tests below rely on GLMST being empty and on exactly these two table
// names being listed.
const char* kSchema = R"(
TABLE ARMST
FIELD ACCID TEXT 10
FIELD COMP TEXT 60
INDEX PRIMARYKEY PRIMARY ON ACCID
ROW "A001", "บริษัท ทดสอบ จำกัด"
TABLE GLMST
FIELD GLID TEXT 10
)";

class Database : public ::testing::Test {
 protected:
  // Runs before every test, so each test starts from an unmodified file in a folder of its own.
  void SetUp() override { BuildDb(dir.File("DATA2002.MDB"), kSchema); }
  TempFolder dir;
};


}  // namespace

TEST_F(Database, NameWithoutExtensionOpensTheMdbFile) {
  db::TDAODatabase d;
  // The name is in lower case and has no extension, yet Open finds DATA2002.MDB, so the extension
  // is added and the letter case is matched.
  d.SetDatabaseName(rtl::FromUtf8(dir.File("data2002")));
  d.Open();
  EXPECT_TRUE(d.Connected());
  rtl::TStringList names;
  d.GetTableNames(names);
  ASSERT_EQ(names.Count(), 2);  // the bookkeeping tables are not listed
  EXPECT_EQ(names[0], "ARMST");
  EXPECT_EQ(names[1], "GLMST");
}

TEST_F(Database, ANameWithADotStillFindsItsMdbFile) {
  // The name already holds a dot, and ".2002" must not be taken as an extension that keeps ".MDB"
  // from being added; HostFileName reports the path actually opened.
  BuildDb(dir.File("DATA.2002.MDB"), kSchema);
  db::TDAODatabase d;
  d.SetDatabaseName(rtl::FromUtf8(dir.File("DATA.2002")));
  d.Open();
  EXPECT_TRUE(d.Connected());
  EXPECT_EQ(d.HostFileName(), dir.File("DATA.2002.MDB"));
}

TEST_F(Database, ListingConnectsAndRestoresTheState) {
  db::TDAODatabase d;
  d.SetDatabaseName(rtl::FromUtf8(dir.File("DATA2002.MDB")));
  rtl::TStringList names;
  // On a closed component, the listing connects for itself and disconnects afterwards, as the
  // Connected check below shows.
  d.GetTableNames(names);
  EXPECT_EQ(names.Count(), 2);
  EXPECT_FALSE(d.Connected());
  db::TDAODatabase missing;
  missing.SetDatabaseName(rtl::FromUtf8(dir.File("NONE.MDB")));
  rtl::TStringList none;
  missing.GetTableNames(none);  // the failure is swallowed
  // A missing file gives an empty list rather than an exception.
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(Database, ExclusiveKeepsEveryOtherConnectionOut) {
  const rtl::AnsiString name = rtl::FromUtf8(dir.File("DATA2002.MDB"));
  db::TDAODatabase first, second;
  first.SetDatabaseName(name);
  first.SetExclusive(true);
  first.Open();
  second.SetDatabaseName(name);
  // A shared open is refused while another component holds the file exclusively, and the message
  // names the file.
  EXPECT_DB_ERROR(second.Open(), "DATA2002.MDB", "exclusively");
  second.SetExclusive(true);
  // Asking for exclusive access as well fails too, with a different message.
  EXPECT_DB_ERROR(second.Open(), "in use");

  // Another process is kept out as well.
  const pid_t child = fork();
  // The child opens the file with a component of its own and exits with 7 if the open threw
  // EDatabaseError, or with 0 if it got in.
  if (child == 0) {
    db::TDAODatabase other;
    other.SetDatabaseName(name);
    try {
      other.Open();
    } catch (const rtl::EDatabaseError&) {
      _exit(7);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Status 7 shows the other process was refused. The child uses _exit, so no destructors or exit
  // handlers run in it.
  EXPECT_EQ(WEXITSTATUS(status), 7);

  // Once the exclusive holder closes, the second component, still set to exclusive, can open.
  first.Close();
  second.Open();
  EXPECT_TRUE(second.Connected());
  second.SetDatabaseName(name);  // the same name again: nothing to do
  // A different name or a change of exclusivity while connected throws.
  EXPECT_DB_ERROR(second.SetDatabaseName(name + "X"), "connected");
  EXPECT_DB_ERROR(second.SetExclusive(false), "connected");
}

TEST_F(Database, AnOpenDatabaseCannotBeRenamedOrDeleted) {
  const std::string file = dir.File("DATA2002.MDB");
  db::TDAODatabase d;
  d.SetDatabaseName(rtl::FromUtf8(file));
  d.Open();
  // While the file is open, rename and delete both fail; after Close the rename succeeds, so Close
  // releases the file.
  EXPECT_FALSE(rtl::RenameFile(file, dir.File("_COMP.MDB")));
  EXPECT_FALSE(rtl::DeleteFile(file));
  d.Close();
  EXPECT_TRUE(rtl::RenameFile(file, dir.File("_COMP.MDB")));
}

TEST_F(Database, ReadOnlyNeverWritesTheFile) {
  const std::string file = dir.File("DATA2002.MDB");
  // Bytes before opening, compared with the bytes after the inner block has destroyed the table
  // and the database.
  const std::string before = FileBytes(file);
  {
    db::TDAODatabase d;
    d.SetDatabaseName(rtl::FromUtf8(file));
    d.SetExclusive(true);
    d.SetReadOnly(true);
    d.Open();
    db::TDAOTable t;
    OpenTable(t, d, "ARMST");
    EXPECT_EQ(t.FieldByName("COMP").AsString(), rtl::T("บริษัท ทดสอบ จำกัด"));
    // Append and Delete are refused on a read-only connection before any write is made.
    EXPECT_DB_ERROR(t.Append(), "read-only");
    EXPECT_DB_ERROR(t.Delete(), "read-only");
  }
  EXPECT_EQ(FileBytes(file), before);
}

TEST_F(Database, FilesThatAreNotOursAreRefused) {
  const std::string text = dir.File("TEXT.MDB");
  // A text file and a genuine SQLite file without this system's tables must both be refused with
  // the same message, and neither may stay held.
  std::ofstream(text) << "not a database at all, but long enough to look like a header of one........";
  const std::string foreign = dir.File("FOREIGN.MDB");
  sqlite3* raw = nullptr;
  sqlite3_open(foreign.c_str(), &raw);
  sqlite3_exec(raw, "CREATE TABLE T(A)", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  for (const std::string& file : {text, foreign}) {
    db::TDAODatabase d;
    d.SetDatabaseName(rtl::FromUtf8(file));
    EXPECT_DB_ERROR(d.Open(), file.c_str(), "not a database of this system");
    EXPECT_FALSE(d.Connected());
    EXPECT_TRUE(rtl::RenameFile(file, file + ".x"));  // nothing stays held
  }
  db::TDAODatabase d;
  d.SetDatabaseName(rtl::FromUtf8(dir.File("MISSING.MDB")));
  // A missing file gets its own message rather than the one for a foreign file.
  EXPECT_DB_ERROR(d.Open(), "MISSING.MDB", "does not exist");
}

TEST_F(Database, DamagedFileIsRefused) {
  // Every page after the first overwritten with noise.
  const std::string file = dir.File("DATA2002.MDB");
  // Keeps the first 4096 bytes and overwrites the rest with the low byte of i*7+3. For i = 4096
  // that is 28675 mod 256 = 3.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  const auto size = std::filesystem::file_size(file);
  f.seekp(4096);
  for (std::uintmax_t i = 4096; i < size; ++i) f.put(static_cast<char>(i * 7 + 3));
  f.close();
  db::TDAODatabase d;
  d.SetDatabaseName(rtl::FromUtf8(file));
  // The damage must be caught at Open, even though the first page is intact.
  EXPECT_DB_ERROR(d.Open(), "DATA2002.MDB", "damaged");
}

TEST_F(Database, DamagedHeaderSchemaOrBookkeepingIsRefusedAtConnect) {
  // Runs one statement directly through SQLite. An ASSERT inside a lambda returns only from the
  // lambda, so a failed statement is reported but the case still runs.
  auto sql = [](const std::string& file, const char* statement) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    ASSERT_EQ(sqlite3_exec(raw, statement, nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    sqlite3_close(raw);
  };
  // Each case damages a fresh file in its own way and names the message fragment that Open must
  // raise.
  const struct {
    const char* what;
    std::function<void(const std::string&)> damage;
    const char* error;
  } cases[] = {
      {"another layout version", [&](const std::string& f) { sql(f, "PRAGMA user_version = 2"); },
       "not a database of this system (its layout version is 2)"},
      // The bookkeeping comes first in the file: what is cut off are the pages of the tables.
      {"cut short", [](const std::string& f) { std::filesystem::resize_file(f, 7 * 4096); }, "damaged"},
      {"bookkeeping page", [](const std::string& f) { DamageFirstPageOf(f, "_orv_indexes"); }, "damaged"},
      {"schema that does not parse",
       [&](const std::string& f) {
         // writable_schema allows the stored CREATE TABLE text to be replaced with a cut-off one
         // that no longer parses.
         sql(f, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE GLMST(GLID' WHERE name = 'GLMST'");
       },
       "damaged"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case its own file, CASE1.MDB, CASE2.MDB and so on, so the rename to .x at the end
    // cannot collide.
    const std::string file = dir.File("CASE" + std::to_string(++n) + ".MDB");
    BuildDb(file, kSchema);
    // The file must be longer than 7 pages of 4096 bytes, or the "cut short" case would remove
    // nothing.
    ASSERT_GT(std::filesystem::file_size(file), 7u * 4096);
    c.damage(file);
    const std::string damaged = FileBytes(file);
    db::TDAODatabase d;
    d.SetDatabaseName(rtl::FromUtf8(file));
    EXPECT_DB_ERROR(d.Open(), file.c_str(), c.error);
    EXPECT_FALSE(d.Connected());
    // A refused Open must not repair or rewrite the damaged file.
    EXPECT_EQ(FileBytes(file), damaged);
    EXPECT_TRUE(rtl::RenameFile(file, file + ".x"));  // nothing stays held
  }
}

TEST_F(Database, DamageInATableIsReportedWhereItIsReadAndTheFileStaysAsItWas) {
  const std::string file = dir.File("DATA2002.MDB");
  // Only the first page of ARMST is damaged, so the connection opens and GLMST still reads; the
  // damage surfaces only when ARMST is searched or walked.
  DamageFirstPageOf(file, "ARMST");
  const std::string damaged = FileBytes(file);
  {
    db::TDAODatabase d;
    OpenDb(d, file);
    db::TDAOTable glmst;
    OpenTable(glmst, d, "GLMST");
    EXPECT_TRUE(glmst.Eof());
    db::TDAOTable armst;
    // Both a key search and a full walk that reads every COMP must report the damage along with
    // the file name.
    EXPECT_DB_ERROR(
        {
          OpenTable(armst, d, "ARMST", "PRIMARYKEY");
          armst.FindKey({"A001"});
        },
        "DATA2002.MDB", "damaged");
    EXPECT_DB_ERROR(
        {
          db::TDAOTable again;
          OpenTable(again, d, "ARMST");
          for (; !again.Eof(); again.Next()) (void)again.FieldByName("COMP").AsString();
        },
        "DATA2002.MDB", "damaged");
  }
  // The failed reads leave the file unchanged byte for byte.
  EXPECT_EQ(FileBytes(file), damaged);
}

TEST_F(Database, PostedRowsReachTheDiskAtAWriteASecondOnWhenTheProgramWaitsAndAtDisconnect) {
  const std::string file = dir.File("DATA2002.MDB");
  // Counts GLMST rows through a separate read-only SQLite connection, so it sees only what has
  // been committed to the file.
  auto countOnDisk = [&] {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM GLMST", -1, &s, nullptr);
    sqlite3_step(s);
    const int n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(raw);
    return n;
  };
  // The groups age by the test's clock.
  auto now = std::chrono::steady_clock::now();
  // Group timing reads this clock, so the test moves time forward by adding to now.
  db::SetGroupClockForTesting([&] { return now; });
  // Puts the real clock back when the test ends, even if an assertion leaves early.
  struct RealClock {
    ~RealClock() { db::SetGroupClockForTesting(nullptr); }
  } realClock;
  db::TDAODatabase d;
  OpenDb(d, file);
  db::TDAOTable t;
  OpenTable(t, d, "GLMST");
  auto add = [&](const char* id) {
    t.Append();
    t.FieldByName("GLID").SetAsString(id);
    t.Post();
  };
  add("3999");
  // The group starts at 0 ms with 3999. 4000 at 900 ms is still within the second, so nothing is
  // on disk. 4001 at 1000 ms commits all three rows.
  now += std::chrono::milliseconds(900);
  add("4000");
  EXPECT_EQ(countOnDisk(), 0);
  // The first write a second after the group began saves it, itself included.
  now += std::chrono::milliseconds(100);
  add("4001");
  EXPECT_EQ(countOnDisk(), 3);
  // Without a later write, the group waits until the program waits for its user.
  add("4002");
  EXPECT_EQ(countOnDisk(), 3);
  // Stands for the program waiting for its user, and saves the open group.
  rtl::FinishPendingWork();
  EXPECT_EQ(countOnDisk(), 4);
  add("4003");
  // Close saves the last row and also closes the table.
  d.Close();
  EXPECT_FALSE(t.Active());  // disconnecting closes the tables
  EXPECT_EQ(countOnDisk(), 5);
}

TEST_F(Database, StandardToolsReadThaiTextAsText) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(dir.File("DATA2002.MDB").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  // typeof gives the type SQLite stored, so COMP must be held as TEXT and read back as these UTF-8
  // bytes.
  sqlite3_prepare_v2(raw, "SELECT COMP, typeof(COMP) FROM ARMST", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "บริษัท ทดสอบ จำกัด");
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "text");
  sqlite3_finalize(s);
  sqlite3_close(raw);
}

TEST_F(Database, CommitsSyncedAgainPutEverythingPostedOnTheDisk) {
  const std::string file = dir.File("DATA2002.MDB");
  db::TDAODatabase d;
  d.SetDatabaseName(rtl::FromUtf8(file));
  // Throws before Open, because the setting needs a connection.
  EXPECT_DB_ERROR(d.SetCommitsSynced(false), "DATA2002.MDB", "is not connected");
  d.Open();
  d.SetCommitsSynced(false);
  db::TDAOTable t;
  OpenTable(t, d, "GLMST");
  t.Append();
  t.FieldByName("GLID").SetAsString("3999");
  t.Post();
  // Turning synced commits back on commits what was posted, so a second read-only component sees
  // the row, and the writing table stays open.
  d.SetCommitsSynced(true);
  // Committed at once, for every other reader of the file.
  db::TDAODatabase reader;
  reader.SetReadOnly(true);
  OpenDb(reader, file);
  db::TDAOTable rows;
  OpenTable(rows, reader, "GLMST");
  ASSERT_FALSE(rows.Eof());
  EXPECT_EQ(rows.FieldByName("GLID").AsString(), "3999");
  EXPECT_TRUE(t.Active());
}
