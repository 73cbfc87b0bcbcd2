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
  void SetRowCount(int count) {
    ++changes_;
    WriteRowCount(count);
  }
  // Empty outside the texts written.
  virtual rtl::AnsiString Cells(int col, int row) const = 0;
  void SetCells(int col, int row, const rtl::AnsiString& text) {
    ++changes_;
    WriteCells(col, row, text);
  }
  // Grows with every write of the row count or a text.
  std::uint64_t Changes() const { return changes_; }

 protected:
  virtual void WriteRowCount(int count) = 0;
  virtual void WriteCells(int col, int row, const rtl::AnsiString& text) = 0;

 private:
  std::uint64_t changes_ = 0;
};

// The table in memory: two rows at the start, and the texts of the five columns kept apart from
// the row count, as the grid keeps them.
class TFieldMapTable : public TFieldMapCells {
 public:
  static constexpr int kColumns = 5;

  int RowCount() const override { return rowCount_; }
  rtl::AnsiString Cells(int col, int row) const override;

 protected:
  // ERangeError below 0.
  void WriteRowCount(int count) override;
  // ERangeError for a negative row or a column outside the five.
  void WriteCells(int col, int row, const rtl::AnsiString& text) override;

 private:
  int rowCount_ = 2;
  std::vector<std::array<rtl::AnsiString, kColumns>> rows_;
};
