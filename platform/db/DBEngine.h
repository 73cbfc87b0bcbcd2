#pragma once
// The database engine object: one per process, created on first need and shared by the
// database components. It keeps the open files (one connection per file and access mode,
// shared by every component on it), commits their grouped writes at least once a second
// and at program end, and compacts database files.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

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

  // Commits every open group of writes now.
  void FlushAll();

 private:
  TDBEngine() = default;
  void FlusherLoop();

  std::mutex mutex_;
  std::map<std::pair<std::string, bool>, std::weak_ptr<Connection>> open_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread flusher_;
};

}  // namespace db
