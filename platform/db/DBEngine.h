#pragma once
// The database engine object: one per process, created on first need and shared by the
// database components. It keeps the open files (one connection per file and access mode,
// shared by every component on it), commits their grouped writes when the program waits for
// its user, and compacts database files.
#include <map>
#include <memory>

#include "platform/db/Connection.h"

namespace db {

class TDBEngine {
 public:
  static TDBEngine& Instance();
  ~TDBEngine();

  // The connection to HOSTPATH in that access mode: an open one, or a new one.
  std::shared_ptr<Connection> Connect(const std::string& hostPath, const rtl::AnsiString& displayName, bool readOnly);
  // A writable connection some component of this process holds on HOSTPATH; nullptr if none.
  std::shared_ptr<Connection> FindWritable(const std::string& hostPath);

  // Writes a compacted copy of SOURCE under DESTINATION. Fails when DESTINATION exists, SOURCE
  // is missing, is in use or is not a database of ours. The locales and OPTIONS are accepted
  // for the callers' sake; this engine has only one text order and one format.
  void CompactDatabase(const rtl::AnsiString& source, const rtl::AnsiString& destination,
                       const rtl::AnsiString& destinationLocale = "", int options = 0,
                       const rtl::AnsiString& sourceLocale = "");

  // Deletes a database file that nobody holds, with the journal SQLite may have left beside it
  // (it would be rolled back into the next file of that name). False when the file is
  // missing or in use.
  bool DeleteDatabase(const rtl::AnsiString& name);

  // Commits every open group of writes now: what is pending. The window layer calls it
  // (through rtl's pending work, where the engine registers it) when its message loop goes
  // idle, before every modal loop and when the program ends. A failed commit raises, after
  // the other files have been committed.
  void CommitPending();

  // The layer's speed machinery, for the whole process: searches answered from memory, seeks
  // and walks that bring the fields read so far (SearchMemory.h, TakenRow.h, IndexWalk.h),
  // kept bindings (Statement::BindKept) and bulk index drops (BulkLoad.h). Off, each part runs
  // the plain SQL it stands in for, with the same results. On by default.
  static void SetSpeedups(bool on) { speedups_ = on; }
  static bool Speedups() { return speedups_; }

 private:
  TDBEngine();

  std::map<std::pair<std::string, bool>, std::weak_ptr<Connection>> open_;
  int pendingWork_ = 0;
  static inline bool speedups_ = true;
};

}  // namespace db
