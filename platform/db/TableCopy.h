#pragma once
// INSERT INTO T IN "file" SELECT T.* FROM T: every row of T goes into the table of the same
// name in another database file, columns matched by name. The file name is only ever used as
// a file name. With option 0 a value that does not fit its column is left empty (a text too
// long is cut to the column's width) and the rows the target refuses (duplicate key, a broken
// rule of the table, missing required value) are skipped; with kFailOnError the first row
// that does not fit or is refused fails.
#include "platform/db/TableSchema.h"

namespace db {

// Returns the number of rows inserted.
std::int64_t CopyTableInto(Connection& source, const TTableDef& table, const rtl::AnsiString& targetFile,
                           int options, std::string_view statement);

}  // namespace db
