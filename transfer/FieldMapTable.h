#pragma once
// The field map's table: five texts a row (DOS field or rule name, target field, type, text
// constant, whole-number constant) from row 1 on; row 0 holds no mapping row. The transfer
// window keeps it in its grid GRID; a run without a window keeps it in a TFieldMapTable.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/Text.h"

class TFieldMapCells {
 public:
  virtual ~TFieldMapCells() = default;
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int count) = 0;
  // Empty outside the texts written.
  virtual rtl::AnsiString Cells(int col, int row) const = 0;
  virtual void SetCells(int col, int row, const rtl::AnsiString& text) = 0;
  // Grows with every write of the row count or a text.
  virtual std::uint64_t Changes() const = 0;
};

// The table in memory: two rows at the start, and the texts of the five columns kept apart from
// the row count, as the grid keeps them.
class TFieldMapTable : public TFieldMapCells {
 public:
  static constexpr int kColumns = 5;

  int RowCount() const override { return rowCount_; }
  // ERangeError below 0.
  void SetRowCount(int count) override;
  rtl::AnsiString Cells(int col, int row) const override;
  // ERangeError for a negative row or a column outside the five.
  void SetCells(int col, int row, const rtl::AnsiString& text) override;
  std::uint64_t Changes() const override { return changes_; }

 private:
  int rowCount_ = 2;
  std::uint64_t changes_ = 0;
  std::vector<std::array<rtl::AnsiString, kColumns>> rows_;
};
