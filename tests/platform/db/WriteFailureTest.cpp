// Writes that the disk does not take: a commit that fails raises wherever it happens and
// saves nothing of its group; a table's refusal of one row is told apart from every other
// failure of a post; copies and compactions stop with the failure.
#include <sqlite3.h>

#include <chrono>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/db/DBEngine.h"
#include "platform/db/RecordRefused.h"
#include "platform/db/WriteFailureSeam.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/PendingWork.h"
#include "TestDb.h"

namespace {

const char* kSchema = R"(
TABLE ARMST
FIELD ACCID TEXT 10 REQUIRED
FIELD COMP TEXT 5
FIELD LINE BYTE
INDEX PRIMARYKEY PRIMARY ON ACCID
ROW "A001", "first", 1
)";

using Texts = std::vector<std::string>;

// The groups of writes age by a clock of the test's own. The seam is in place before any
// file is opened (it watches only the files opened after it), and disarmed afterwards.
class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    db::CountWritesForTesting();
    now_ = std::chrono::steady_clock::now();
    db::SetGroupClockForTesting([this] { return now_; });
  }
  void TearDown() override {
    db::StopFailingWritesForTesting();
    db::SetGroupClockForTesting(nullptr);
  }
  void Wait(std::chrono::milliseconds span) { now_ += span; }
  static void Add(db::TDAOTable& t, const char* accid) {
    t.Append();
    t.FieldByName("ACCID").SetAsString(accid);
    t.Post();
  }
  // The keys the file holds on disk, read by a connection of its own.
  static Texts OnDisk(const std::string& file) {
    db::TDAODatabase d;
    OpenDb(d, file);
    db::TDAOTable t;
    OpenTable(t, d, "ARMST");
    Texts keys;
    for (; !t.Eof(); t.Next()) keys.push_back(t.FieldByName("ACCID").AsString());
    return keys;
  }

  TempFolder dir;

 private:
  std::chrono::steady_clock::time_point now_;
};

// Runs BODY and expects a database error that is no refusal of a row, holding each part.
void ExpectWriteFailure(const std::function<void()>& body, std::initializer_list<const char*> parts) {
  try {
    body();
    ADD_FAILURE() << "the failed write was not reported";
  } catch (const db::ERecordRefused& e) {
    ADD_FAILURE() << "a failed write taken for a refused row: " << e.Message();
  } catch (const rtl::EDatabaseError& e) {
    for (const char* part : parts) EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();
  }
}

}  // namespace

TEST_F(WriteFailure, AFailedWriteRaisesWhereverItHappensAndSavesNothingOfItsGroup) {
  // The post's own write (SQLite keeps the page it changes in its journal first), or the
  // commit of a group whose writes went through until then.
  enum class At { Post, WriteASecondOn, PendingWork, Disconnect };
  struct Case {
    const char* what;
    At at;
    int code;
    const char* reason;
  };
  const Case cases[] = {
      {"full disk at the post", At::Post, SQLITE_FULL, "the disk is full"},
      {"device error at the post", At::Post, SQLITE_IOERR_WRITE, "cannot be read or written"},
      {"full disk at the first write a second on", At::WriteASecondOn, SQLITE_FULL, "the disk is full"},
      {"device error at the first write a second on", At::WriteASecondOn, SQLITE_IOERR_WRITE,
       "cannot be read or written"},
      {"full disk when the program waits for its user", At::PendingWork, SQLITE_FULL, "the disk is full"},
      {"full disk at disconnect", At::Disconnect, SQLITE_FULL, "the disk is full"},
      {"device error at disconnect", At::Disconnect, SQLITE_IOERR_WRITE, "cannot be read or written"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File("CASE" + std::to_string(++n) + ".MDB");
    BuildDb(file, kSchema);
    db::TDAODatabase d;
    OpenDb(d, file);
    db::TDAOTable t;
    OpenTable(t, d, "ARMST");
    Add(t, "SAVED");
    rtl::FinishPendingWork();
    if (c.at == At::Post) {
      db::FailWritesForTesting(1, c.code, dir.Path());
      ExpectWriteFailure([&] { Add(t, "LOST1"); }, {"CASE", c.reason});
    } else {
      Add(t, "LOST1");
      db::FailWritesForTesting(1, c.code, dir.Path());
    }
    switch (c.at) {
      case At::Post:
        break;
      case At::WriteASecondOn:
        Wait(std::chrono::milliseconds(1000));
        ExpectWriteFailure([&] { Add(t, "LOST2"); }, {"CASE", c.reason, "lost"});
        break;
      case At::PendingWork:
        ExpectWriteFailure([] { rtl::FinishPendingWork(); }, {"CASE", c.reason, "lost"});
        break;
      case At::Disconnect:
        ExpectWriteFailure([&] { d.Close(); }, {"CASE", c.reason, "lost"});
        EXPECT_FALSE(d.Connected());
        break;
    }
    EXPECT_GT(db::WritesSeenForTesting(), 0);
    db::StopFailingWritesForTesting();
    // Once the disk takes writes again, the rows after the failure are saved without the
    // ones it lost.
    if (d.Connected()) {
      if (t.State() != db::TDataSetState::dsBrowse) t.Cancel();
      Add(t, "AFTER");
      d.Close();
      EXPECT_EQ(OnDisk(file), (Texts{"A001", "SAVED", "AFTER"}));
    } else {
      EXPECT_EQ(OnDisk(file), (Texts{"A001", "SAVED"}));
    }
  }
}

TEST_F(WriteFailure, OnlyTheTablesOwnObjectionsToARowAreRefusals) {
  BuildDb(dir.File("DATA.MDB"), kSchema);
  db::TDAODatabase d;
  OpenDb(d, dir.File("DATA.MDB"));
  db::TDAOTable t;
  OpenTable(t, d, "ARMST");
  struct Case {
    const char* what;
    std::function<void()> fill;
    const char* part;
  };
  const Case cases[] = {
      {"a key that exists", [&] { t.FieldByName("ACCID").SetAsString("A001"); }, "duplicate key"},
      {"a required field empty", [&] { t.FieldByName("COMP").SetAsString("x"); }, "ACCID needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.Append();
    c.fill();
    try {
      t.Post();
      ADD_FAILURE() << "posted";
    } catch (const db::ERecordRefused& e) {
      EXPECT_NE(e.Message().find("table ARMST"), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(c.part), std::string::npos) << e.Message();
    }
    t.Cancel();
  }
  // A value the field cannot take is the field's error, raised where it is written.
  const Case writes[] = {
      {"a text too wide", [&] { t.FieldByName("COMP").SetAsString("longer"); }, "Field COMP of table ARMST"},
      {"a number out of range", [&] { t.FieldByName("LINE").SetAsInteger(256); }, "cannot take the value 256"},
  };
  for (const Case& c : writes) {
    SCOPED_TRACE(c.what);
    t.Append();
    t.FieldByName("ACCID").SetAsString("A002");
    try {
      c.fill();
      ADD_FAILURE() << "taken";
    } catch (const db::ERecordRefused& e) {
      ADD_FAILURE() << "refused as a row: " << e.Message();
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.part), std::string::npos) << e.Message();
    }
    t.Cancel();
  }
  // The same post whose write fails is no refusal.
  db::FailWritesForTesting(1, SQLITE_FULL, dir.Path());
  Wait(std::chrono::milliseconds(1000));
  ExpectWriteFailure([&] { Add(t, "A004"); }, {"the disk is full"});
  db::StopFailingWritesForTesting();
  d.Close();
  EXPECT_EQ(OnDisk(dir.File("DATA.MDB")), (Texts{"A001"}));
}

TEST_F(WriteFailure, ACopyIntoAnotherFileStopsAtAFullDisk) {
  // Into a file a component holds open, and into one the copy opens itself; rows that move
  // unchanged (SQLite copies them) and rows converted one by one.
  struct Case {
    const char* what;
    const char* targetSchema;
    bool targetConnected;
  };
  const std::string wider = "TABLE ARMST\nFIELD ACCID TEXT 20 REQUIRED\nFIELD COMP TEXT 5\nFIELD LINE BYTE\n";
  const std::string narrower = "TABLE ARMST\nFIELD ACCID TEXT 4 REQUIRED\nFIELD COMP TEXT 5\nFIELD LINE BYTE\n";
  const Case cases[] = {
      {"moved by SQLite into an open file", wider.c_str(), true},
      {"moved by SQLite into a closed file", wider.c_str(), false},
      {"converted into an open file", narrower.c_str(), true},
      {"converted into a closed file", narrower.c_str(), false},
  };
  BuildDb(dir.File("OLD.MDB"), kSchema);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = dir.File("NEW" + std::to_string(++n) + ".MDB");
    BuildDb(target, c.targetSchema);
    db::TDAODatabase old, into;
    OpenDb(old, dir.File("OLD.MDB"), true);
    if (c.targetConnected) OpenDb(into, target, true);
    db::TDAOQuery copy;
    copy.SetDatabase(&old);
    copy.SQL().Add("INSERT INTO ARMST IN \"" + rtl::FromUtf8(target) + "\"");
    copy.SQL().Add("SELECT ARMST.* FROM ARMST");
    db::FailWritesForTesting(1, SQLITE_FULL, dir.Path());
    ExpectWriteFailure(
        [&] {
          copy.Execute(0);
          if (c.targetConnected) into.Close();
        },
        {"the disk is full"});
    db::StopFailingWritesForTesting();
    old.Close();
    if (into.Connected()) into.Close();
    EXPECT_EQ(OnDisk(target), Texts{});
  }
}

TEST_F(WriteFailure, ACompactionOntoAFullDiskFailsAndLeavesNoCopy) {
  BuildDb(dir.File("_COMP.MDB"), kSchema);
  db::FailWritesForTesting(1, SQLITE_FULL, dir.Path());
  ExpectWriteFailure(
      [&] {
        db::TDBEngine::Instance().CompactDatabase(rtl::FromUtf8(dir.File("_COMP.MDB")), rtl::FromUtf8(dir.File("DATA.MDB")));
      },
      {"Cannot compact", "the disk is full"});
  db::StopFailingWritesForTesting();
  EXPECT_FALSE(rtl::FileExists(dir.File("DATA.MDB")));
  EXPECT_EQ(OnDisk(dir.File("_COMP.MDB")), (Texts{"A001"}));
}

// Wherever the compaction's writes stop, nothing of the copy stays under the destination's
// name, its journal included: the source can then go back under that name and is read as it
// was (a journal left there would be rolled back into it).
TEST_F(WriteFailure, ACompactionThatFailsAtAnyWriteLeavesNoJournalBehind) {
  BuildDb(dir.File("_COMP.MDB"), kSchema);
  const rtl::AnsiString source = rtl::FromUtf8(dir.File("_COMP.MDB"));
  const rtl::AnsiString destination = rtl::FromUtf8(dir.File("DATA.MDB"));
  db::CountWritesForTesting(dir.Path());
  db::TDBEngine::Instance().CompactDatabase(source, destination);
  const int writes = db::WritesSeenForTesting();
  ASSERT_GT(writes, 0);
  ASSERT_TRUE(rtl::DeleteFile(destination));
  for (int nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE(nth);
    db::FailWritesForTesting(nth, SQLITE_FULL, dir.Path());
    EXPECT_DB_ERROR(db::TDBEngine::Instance().CompactDatabase(source, destination), "Cannot compact", "the disk is full");
    db::StopFailingWritesForTesting();
    EXPECT_FALSE(rtl::FileExists(destination));
    EXPECT_FALSE(rtl::FileExists(destination + "-journal"));
    ASSERT_TRUE(rtl::RenameFile(source, destination));
    EXPECT_EQ(OnDisk(dir.File("DATA.MDB")), (Texts{"A001"}));
    ASSERT_TRUE(rtl::RenameFile(destination, source));
  }
}

// A table filled from empty leaves its index out until the load ends; when the group holding
// the load is lost, SQLite puts the index back with the rows, and the rows after it are saved
// with their index.
TEST_F(WriteFailure, ALostGroupOfABulkLoadTakesItsLeftOutIndexBackToo) {
  const std::string file = dir.File("LOAD.MDB");
  BuildDb(file, R"(
TABLE STOCK
FIELD ID TEXT 10
INDEX BYID ON ID
)");
  db::TDAODatabase d;
  OpenDb(d, file);
  db::TDAOTable t;
  OpenTable(t, d, "STOCK");
  for (const char* id : {"B", "A", "C"}) {
    t.Append();
    t.FieldByName("ID").SetAsString(id);
    t.Post();
  }
  db::FailWritesForTesting(1, SQLITE_FULL, dir.Path());
  ExpectWriteFailure([] { rtl::FinishPendingWork(); }, {"LOAD", "the disk is full", "lost"});
  db::StopFailingWritesForTesting();
  for (const char* id : {"E", "D"}) {
    t.Append();
    t.FieldByName("ID").SetAsString(id);
    t.Post();
  }
  db::TDAOTable byId;
  OpenTable(byId, d, "STOCK", "BYID");
  Texts walked;
  for (; !byId.Eof(); byId.Next()) walked.push_back(byId.FieldByName("ID").AsString());
  EXPECT_EQ(walked, (Texts{"D", "E"}));
  EXPECT_NO_THROW(d.Close());
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master WHERE name = 'STOCK_BYID'", -1, &s, nullptr);
  sqlite3_step(s);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  sqlite3_finalize(s);
  sqlite3_close(raw);
}
