#pragma once
// Whether two recorded works on a database (DatabaseWork.h) come to the same: the same rows in
// every table at the end, the same index drops and builds over the same numbers of rows with the
// same sort threads, the same settings in the same order, as many commits, CHECK constraints left out of the posts
// in both or in neither. Row statements themselves may differ (a run edits rows that a replay
// inserts in their end state); their counts are shown.
#include <string>

#include "bench/transfer/DatabaseWork.h"

namespace floorbench {

// Prints what each did and where they differ; true when they come to the same. TEMPLATE is the
// file both started from.
bool SameWork(const Work& run, const Work& replay, const std::string& templateFile, bool listStatements);

// Whether both ran the same statements other than row statements (a compaction).
bool SameStatements(const Work& run, const Work& replay, const char* what);

}  // namespace floorbench
