// The field map: the NEWDB rows of the DOS table being converted, five texts a row in the
// window's GRID.
#include "transfer/TransferRun.h"

using rtl::AnsiString;

namespace {
// Columns of a field-map row, in the order the mapping row gives them.
const char* const kMapColumns[] = {"DBF_FIELDNAME", "FIELDNAME", "FIELDTYPE", "CONSTANT", "CONSTANT_I"};
}  // namespace

void TTransferRun::OpenMappingTable() {
  if (!mapFieldsDeclared_) {
    using db::TFieldKind;
    for (const char* text : {"TABLE", "FIELDNAME", "FIELDTYPE"}) MAP->DeclareField(text, TFieldKind::fkText, 255);
    MAP->DeclareField("FIELDSIZE", TFieldKind::fkDouble);
    for (const char* text : {"TABLETYPE", "DBF", "DBF_FIELDNAME", "DBF_FIELDTYPE", "DBF_SIZE", "DBF_DEC", "CONSTANT"})
      MAP->DeclareField(text, TFieldKind::fkText, 255);
    MAP->DeclareField("CONSTANT_I", TFieldKind::fkLong);
    mapFieldsDeclared_ = true;
  }
  MAP->Open();
}

void TTransferRun::ClearMapGrid() {
  TFieldMapCells& grid = FieldMap();
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 0; col < 5; ++col) grid.SetCells(col, row, "");
  grid.SetRowCount(2);
}

void TTransferRun::LoadFieldMap(const AnsiString& dbfName) {
  TFieldMapCells& grid = FieldMap();
  int next = 1;
  MAP->FindNearest({dbfName});
  // FindNearest leaves Eof set on the last row when every key is below the name.
  while (!MAP->Eof() && MAP->FieldByName("DBF").AsString() == dbfName) {
    const AnsiString source = MAP->FieldByName("DBF_FIELDNAME").AsString();
    const bool empty = source.empty() && MAP->FieldByName("CONSTANT").AsString().empty() &&
                       MAP->FieldByName("CONSTANT_I").AsString().empty();
    const bool missingField = !source.empty() && source[0] != '@' && ADBF->FindField(source) == nullptr;
    if (!empty && !missingField) {
      for (int col = 0; col < 5; ++col) grid.SetCells(col, next, MAP->FieldByName(kMapColumns[col]).AsString());
      ++next;
      if (next >= grid.RowCount()) grid.SetRowCount(grid.RowCount() + 1);
    }
    MAP->Next();
  }
}
