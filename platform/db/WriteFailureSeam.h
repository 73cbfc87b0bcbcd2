#pragma once
// For tests: SQLite's writes failing as on a disk that fills up or a device that breaks, or
// the program killed at one of them.
//
// FailWritesForTesting puts a layer under SQLite's file access (it then stays, passing every
// call through while not armed) and arms it: from the Nth write on (writes and syncs of the
// files under FOLDER, counted from 1 since arming; FOLDER a host path, empty for every file),
// COUNT of them (all, by default: a full disk stays full) answer SQLITE_CODE and write
// nothing: SQLITE_FULL for a full disk, SQLITE_IOERR_WRITE for a device error. Only files
// opened after the first arming are watched, so arm it (or count) before the database is
// connected.
#include <climits>
#include <string>

namespace db {

void FailWritesForTesting(int nth, int sqliteCode, const std::string& folder = "", int count = INT_MAX);
// Counts the writes without failing any (to find where a step of a run writes).
void CountWritesForTesting(const std::string& folder = "");
// Ends the process at once (SIGKILL, as "kill -9" would) when the Nth write or sync of the
// files under FOLDER is about to be made; for tests of what a killed program leaves.
void KillAtWriteForTesting(int nth, const std::string& folder = "");
// Lets every write through again.
void StopFailingWritesForTesting();
// Writes and syncs of the watched files since the seam was last armed, failed ones included.
int WritesSeenForTesting();

}  // namespace db
