#pragma once
// Reads one statement of the dialect: SELECT (columns, T.*, *, COUNT(*) AS name) FROM one
// table with WHERE and ORDER BY; UPDATE T SET ... WHERE; DELETE [*] FROM T WHERE;
// INSERT INTO T IN "file" SELECT T.* FROM T. Conditions: NOT, AND, OR, comparisons, Like,
// IS [NOT] NULL, ISNULL(), Int(), TRIM$(), texts, numbers, NULL and :parameters.
// Anything else is refused with an error that quotes the statement.
#include "platform/db/SqlAst.h"

namespace db {

SqlStatement ParseStatement(std::string_view sql);

}  // namespace db
