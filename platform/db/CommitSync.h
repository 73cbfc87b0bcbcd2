#pragma once
// Whether the commits of a connection wait until the disk holds what they wrote. A file that
// is being rebuilt, and is worth nothing until it is complete, can be written without: a
// crash then may leave it damaged. Switching back commits what is pending and forces
// everything written so far to the disk before it returns.
#include "platform/db/Connection.h"

namespace db {

void SetCommitsSynced(Connection& connection, bool synced);

}  // namespace db
