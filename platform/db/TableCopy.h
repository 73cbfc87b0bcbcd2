#pragma once
// INSERT INTO T IN "file" SELECT T.* FROM T: every row of T goes into the table of the same
// name in another database file, columns matched by name. The file name is only ever used as
// a file name. With option 0 the rows the target refuses (duplicate key, missing required
// value, a value that does not fit) are skipped; with kFailOnError the first one fails.
#include "platform/db/TableSchema.h"

namespace db {

// Returns the number of rows inserted.
std::int64_t CopyTableInto(Connection& source, const TTableDef& table, const rtl::AnsiString& targetFile,
                           int options, std::string_view statement);

}  // namespace db
