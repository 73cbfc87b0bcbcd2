#pragma once
// The schema text that mdbbuild turns into a database file (UTF-8, one statement a line,
// "#" starts a comment line):
//
//   TABLE NEWDB
//   FIELD DBF TEXT 255
//   FIELD FIELDSIZE DOUBLE
//   FIELD ACCID TEXT 10 REQUIRED DEFAULT "AP"
//   INDEX BYDBF ON DBF, FIELDNAME
//   INDEX PRIMARYKEY PRIMARY ON ACCID
//   ROW "ARMST", 1.5, NULL, #2002-03-15 10:30#, TRUE
//
// Kinds: TEXT width, MEMO, BYTE, INTEGER, LONG, SINGLE, DOUBLE, CURRENCY, DATETIME, BOOLEAN,
// AUTONUMBER. Indexes are PRIMARY, UNIQUE or plain. A ROW gives values in field order (fewer
// values leave the rest at their defaults): "text" (a doubled quote inside), numbers with
// a point, NULL, TRUE/FALSE, #yyyy-mm-dd[ hh:mm[:ss]]#. Names may be written [in brackets].
#include <vector>

#include "platform/db/TableSchema.h"

namespace mdbbuild {

struct Literal {
  enum class Kind { Null, Text, Number, Boolean, Date };
  Kind kind = Kind::Null;
  rtl::AnsiString text;  // Text (874), Number (as written)
  bool boolean = false;
  double date = 0;
};

struct TableScript {
  db::TTableDef def;
  std::vector<std::vector<Literal>> rows;
};

// Raises rtl::EConvertError "line N: ..." on anything it does not understand.
std::vector<TableScript> ParseSchema(std::string_view utf8Text);

// Adds to each table the columns of the same-named table of EXTRAS that it lacks, at its end
// (the columns a mapping needs beyond a template's own).
void AddMissingColumns(std::vector<TableScript>& tables, const std::vector<TableScript>& extras);

// Creates FILENAME from the script and fills its rows; fails when the file exists.
void BuildDatabase(const rtl::AnsiString& fileName, std::vector<TableScript> tables);

}  // namespace mdbbuild
