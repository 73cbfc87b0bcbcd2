/*
 * Commits the open group first, then sets SQLite's synchronous mode to FULL or OFF. Turning it
 * back on also opens the database file and fsyncs it, and raises when the file cannot be opened or
 * synced.
 */
#include "platform/db/CommitSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace db {

void SetCommitsSynced(Connection& connection, bool synced) {
  // The setting cannot change inside a transaction.
  connection.Flush();
  connection.Exec(synced ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
  if (!synced) return;
  const int fd = ::open(connection.HostPath().c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) connection.Raise("the file cannot be written to the disk");
}

}  // namespace db
