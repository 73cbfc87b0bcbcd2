#include "transfer/FieldMapTable.h"

#include "platform/rtl/Exceptions.h"

using rtl::AnsiString;

void TFieldMapTable::SetRowCount(int count) {
  if (count < 0) throw rtl::ERangeError("Grid index out of range");
  rowCount_ = count;
}

AnsiString TFieldMapTable::Cells(int col, int row) const {
  if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= cells_.size()) return {};
  const auto& texts = cells_[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(col) < texts.size() ? texts[static_cast<std::size_t>(col)] : AnsiString();
}

void TFieldMapTable::SetCells(int col, int row, const AnsiString& text) {
  if (row < 0 || col < 0) throw rtl::ERangeError("Grid index out of range");
  if (static_cast<std::size_t>(row) >= cells_.size()) {
    if (text.empty()) return;
    cells_.resize(static_cast<std::size_t>(row) + 1);
  }
  auto& texts = cells_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= texts.size()) {
    if (text.empty()) return;
    texts.resize(static_cast<std::size_t>(col) + 1);
  }
  texts[static_cast<std::size_t>(col)] = text;
}
