#pragma once
// The text that the mapping table NEWDB is built from (UTF-8, "#" starts a comment line). A
// block per DOS table, its rows in the order the conversion applies them:
//
//   DBF ARMST ARMST M              DOS table, target table, table kind (descriptive)
//   ACCID ACCID T                  DOS field (or @RULE, or - for none), target field, type
//   - CREDITDAY I #30              #N: integer constant
//   - KIND T ="ก"                  ="...": text constant (may hold blanks)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/samplecompany/DosTableScript.h"

namespace samplecompany {

struct MapRow {
  std::string dbf, table, tableType;
  std::string source;  // DOS field, "@RULE" or empty
  std::string target, type;
  std::string constant;  // UTF-8; empty for none
  std::optional<long> constantI;
  int line = 0;
};

// std::runtime_error "line N: ..." on anything it does not understand.
std::vector<MapRow> ParseMapping(std::string_view utf8Text);

// Raises std::runtime_error when a row names a DOS field that its table lacks, a block names a
// DOS table that is not there, or a DOS table other than the ones in UNMAPPED has no block.
void CheckMapping(const std::vector<MapRow>& rows, const std::vector<DosTable>& dos,
                  const std::vector<std::string>& unmapped);

// The schema text (mdbbuild's syntax) of MAP.mdb: table NEWDB, its index BYDBF, its rows. The
// descriptive columns take the DOS field's type, length and decimals.
std::string NewdbSchema(const std::vector<MapRow>& rows, const std::vector<DosTable>& dos);

}  // namespace samplecompany
