// A run killed at any moment ("kill -9") leaves the company database in a state SQLite's
// integrity check accepts, with every index of it back at the next connect, and the run can
// simply be made again. The run is a process of its own (transfer_run_driver) that kills
// itself at a chosen write of SQLite under C:\ORVWIN: while tables are filled, at their
// commits, while indexes are built, during the compaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/CodePage874.h"
#include "tests/support/DriverRun.h"
#include "tests/transfer/TransferFixture.h"

namespace transfer_test {
namespace {

class KilledRun : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    MakeSampleWorld(ORV_SOURCE_DIR);
  }
  // One run of the driver on this world; KILL_AT 0: not killed.
  DriverEnded Run(int killAt) {
    std::vector<std::string> args{root_ + "/c", workDir_};
    if (killAt > 0) args.push_back(std::to_string(killAt));
    return RunDriver(TRANSFER_RUN_DRIVER, args, root_ + "/driver.txt", root_ + "/driver-errors.txt");
  }
  // SQLite's integrity check of FILE, opened as the next program would (for writing, so that
  // a commit cut short is rolled back first).
  static std::string Integrity(const std::string& file) {
    sqlite3* raw = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) out = sqlite3_errmsg(raw);
      else if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      else out = sqlite3_errmsg(raw);
      sqlite3_finalize(s);
    }
    sqlite3_close(raw);
    return out;
  }
  // The indexes the file's bookkeeping names that SQLite's schema lacks.
  static int MissingIndexes(const std::string& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT count(*) FROM _orv_indexes i WHERE NOT EXISTS (SELECT 1 FROM sqlite_master m "
                       "WHERE m.type = 'index' AND m.name = i.sqlite_name COLLATE NOCASE)",
                       -1, &s, nullptr);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(raw);
    return n;
  }
  void RemoveTargets() {
    for (const auto& entry : std::filesystem::directory_iterator(Host("C:\\ORVWIN")))
      if (entry.is_regular_file() && entry.path().filename() != "ORVANTA.EXE") std::filesystem::remove(entry.path());
  }
};

TEST_F(KilledRun, AKilledRunLeavesADatabaseThatIsWholeAndCanBeRunAgain) {
  const std::string target = Host("C:\\ORVWIN\\DATA2002.MDB");
  const std::string compacting = Host("C:\\ORVWIN") + "/_COMP.MDB";
  const DriverEnded full = Run(0);
  ASSERT_EQ(full.exitCode, 0) << "the run did not end with its completion message";
  ASSERT_GT(full.writes, 20);
  EXPECT_EQ(Integrity(target), "ok");

  // The first writes, points spread over the run, and its last writes (the compaction).
  std::vector<int> points{1, 2};
  for (int i = 1; i < 10; ++i) points.push_back(full.writes * i / 10);
  for (int back : {3, 1, 0}) points.push_back(full.writes - back);
  for (int point : points) {
    SCOPED_TRACE("killed at write " + std::to_string(point) + " of " + std::to_string(full.writes));
    RemoveTargets();
    const DriverEnded killed = Run(point);
    ASSERT_TRUE(killed.killed);
    // The database is under the target's name, or under the compaction's while it is made.
    bool found = false;
    for (const std::string& file : {target, compacting}) {
      if (!std::filesystem::exists(file)) continue;
      found = true;
      EXPECT_EQ(Integrity(file), "ok") << file;
      // The next connect for writing builds whatever indexes a load had left out.
      db::TDAODatabase next;
      next.SetDatabaseName(rtl::FromUtf8(file));
      EXPECT_NO_THROW(next.Open()) << file;
      EXPECT_NO_THROW(next.Close()) << file;
      EXPECT_EQ(MissingIndexes(file), 0) << file;
      EXPECT_EQ(Integrity(file), "ok") << file;
    }
    EXPECT_TRUE(found);
    // Killed before the compaction, the run is made again into the same database.
    if (std::filesystem::exists(target) && !std::filesystem::exists(compacting)) {
      const DriverEnded again = Run(0);
      EXPECT_EQ(again.exitCode, 0);
      EXPECT_EQ(Integrity(target), "ok");
    }
  }
}

}  // namespace
}  // namespace transfer_test
