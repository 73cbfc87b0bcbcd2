/*
 * Stores the map's texts in rows that grow only when a non-empty text is written, apart from the
 * row count, so reading past them gives empty text.
 */
#include "transfer/FieldMapTable.h"

#include "platform/rtl/Exceptions.h"

using rtl::AnsiString;

void TFieldMapTable::WriteRowCount(int count) {
  if (count < 0) throw rtl::ERangeError("Grid index out of range");
  rowCount_ = count;
}

AnsiString TFieldMapTable::Cells(int col, int row) const {
  if (row < 0 || col < 0 || col >= kColumns || static_cast<std::size_t>(row) >= rows_.size()) return {};
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TFieldMapTable::WriteCells(int col, int row, const AnsiString& text) {
  if (row < 0 || col < 0 || col >= kColumns) throw rtl::ERangeError("Grid index out of range");
  const auto at = static_cast<std::size_t>(row);
  if (at >= rows_.size()) {
    // Writing empty text past the stored rows changes nothing, since reading there already gives
    // empty text.
    if (text.empty()) return;
    rows_.resize(at + 1);
  }
  rows_[at][static_cast<std::size_t>(col)] = text;
}
