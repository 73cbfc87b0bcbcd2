#pragma once
// The text that describes DOS tables, their records and their indexes (UTF-8, one statement a
// line, "#" starts a comment line):
//
//   TABLE ARMST
//   FIELD ACCID C 10
//   FIELD BEG_4 N 14 2
//   INDEX ARMST.NTX ON ACCID
//   ROW AR001 | บริษัท ก | {BEG_4}1500
//   DELETED AR009 | ลบแล้ว
//
// A ROW gives values in field order, separated by "|", each trimmed; "..." keeps blanks.
// {NAME}value sets a field by name. Values: C text, N a number, D yyyy-mm-dd, L T or F;
// an empty value leaves the field blank. An index is keyed on one character field.
#include <string>
#include <string_view>
#include <vector>

#include "tools/xbasewriter/DbfWriter.h"

namespace samplecompany {

struct DosIndex {
  std::string file;   // e.g. "ARPAY.NTX"
  std::string field;  // the key field
};

struct DosRecord {
  std::vector<std::string> values;  // one per field, in the writer's form (874 text)
  bool deleted = false;
};

struct DosTable {
  std::string name;
  std::vector<xbase::FieldDef> fields;
  std::vector<DosIndex> indexes;
  std::vector<DosRecord> records;

  // -1 when absent; names compared without regard to case.
  int FieldIndex(std::string_view field) const;
};

// std::runtime_error "line N: ..." on anything it does not understand or a value that does
// not fit its field.
std::vector<DosTable> ParseDosTables(std::string_view utf8Text);

// Writes NAME.DBF and its indexes into the host folder.
void WriteDosTable(const DosTable& table, const std::string& folder);

}  // namespace samplecompany
