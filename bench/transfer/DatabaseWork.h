#pragma once
// The database work of a process as SQLite sees it: every row a connection inserts, deletes or
// updates (SQLite's update hook) and every statement it runs that is not a row statement (its
// trace): index drops and builds, settings (pragmas), transactions, VACUUM. Recorded for every
// connection opened while a WorkRecorder lives; saved to and loaded from a text file, so that
// another process can replay it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace floorbench {

enum class Op : char { Insert = 'I', Delete = 'D', Update = 'U', Statement = 'S' };

// A row event names its table and rowid; a statement event its index in Work::statements.
struct WorkEvent {
  Op op;
  std::uint16_t connection;
  std::int32_t item;
  std::int64_t rowid;
};

struct WorkStatement {
  std::string sql;
  int workerThreads = 0;  // SQLite's limit of sort threads while it ran
};

struct Work {
  std::vector<std::string> files;   // each connection's main file, by connection number
  std::vector<std::string> tables;  // table names, by number
  std::vector<WorkStatement> statements;
  std::vector<WorkEvent> events;    // in the order they happened

  int TableNumber(const std::string& name);
  std::unordered_map<std::string, int> tableNumbers;
  // The work of the connections whose file name (the last component) is NAME.
  Work OnFile(const std::string& name) const;
};

// The first word of SQL, in upper case ("PRAGMA", "CREATE", ...).
std::string FirstWord(const std::string& sql);
// Whether SQL is a statement that reads or writes rows (those are recorded row by row instead).
bool IsRowStatement(const std::string& sql);
// Whether SQL changes the schema or a setting: index drops and builds, pragmas that set a value.
bool ChangesSchemaOrSetting(const std::string& sql);

class WorkRecorder {
 public:
  WorkRecorder();  // from now on, every connection opened is recorded
  ~WorkRecorder();
  WorkRecorder(const WorkRecorder&) = delete;
  WorkRecorder& operator=(const WorkRecorder&) = delete;

  Work work;
};

void SaveWork(const Work& work, const std::string& path);
Work LoadWork(const std::string& path);

}  // namespace floorbench
