#pragma once
// Creating a new database file of this system: the file, its bookkeeping and its tables.
#include <vector>

#include "platform/db/TableSchema.h"

namespace db {

// Creates FILENAME (a system path) with TABLES; fails when the file exists already.
// Nothing is left behind when a table cannot be created.
void CreateDatabaseFile(const rtl::AnsiString& fileName, std::vector<TTableDef> tables);

}  // namespace db
