#pragma once
// A replay of a run's database work, the least that work can cost: the rows of the run's
// target, one bound insert per row into a fresh copy of the same template, in the order the run
// wrote them, with the same index drops and builds at the same points, the same settings (PRAGMA
// ignore_check_constraints among them: it decides what the inserts check), the template rows
// the run deleted or changed deleted or set to their end values (by rowid), commits where the
// run committed, and the same compaction (TDBEngine::CompactDatabase, as the run calls it).
// Nothing is read, looked up or converted: the rows are in memory before the replay starts.
#include <cstdint>
#include <string>
#include <vector>

#include "bench/transfer/DatabaseWork.h"

namespace floorbench {

// The rows of one table of the run's target, in rowid order, each value with its storage class.
struct TableRows {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::int64_t> rowids;
  std::vector<char> values;          // packed: a class byte, then 8 bytes or a length and bytes
  std::vector<std::size_t> offsets;  // where each row's values start
};

struct ReplayStep {
  enum Kind { InsertRows, DeleteRow, UpdateRow, Execute, Commit } kind;
  int table = -1;  // index in ReplayPlan::tables
  std::size_t first = 0, count = 0;  // InsertRows: rows [first, first + count) of the table
  std::int64_t rowid = 0;  // DeleteRow: the template's rowid; UpdateRow: the row of that rowid
  std::string sql;  // Execute
  int workerThreads = 0;
};

struct ReplayPlan {
  std::vector<TableRows> tables;
  std::vector<ReplayStep> steps;
};

// The plan from the recorded work of the run on its target (WORK, its connections to the
// target alone), the template it started from and the run's finished target. Throws when the
// target's rows do not follow from the work.
ReplayPlan PlanReplay(const Work& work, const std::string& templateFile, const std::string& runTarget);

// Copies the template to TARGET (a path as the run names files, "C:\..."), replays the plan
// into it and compacts it as the run compacts its target.
void Replay(const ReplayPlan& plan, const std::string& templateFile, const std::string& target);

}  // namespace floorbench
