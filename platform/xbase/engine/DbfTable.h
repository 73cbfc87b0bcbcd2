#pragma once
// A dBase table file (.DBF) as DOS programs wrote it: dBase III and Clipper, and the close
// relatives whose record layout is the same (dBase IV, FoxBASE). Read only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/xbase/engine/ByteSource.h"

namespace xbase {

struct DbfField {
  rtl::AnsiString name;
  char type = 'C';            // C, N, F, D, L, M; other letters open but cannot be read
  unsigned length = 0;        // bytes in the record
  unsigned decimals = 0;
  unsigned offset = 0;        // inside the record; offset 0 is the delete flag
};

class DbfTable {
 public:
  // Reads and checks the header; EDatabaseError naming the file and what is wrong.
  explicit DbfTable(std::unique_ptr<ByteSource> source);

  const rtl::AnsiString& Name() const { return source_->Name(); }
  std::uint8_t Version() const { return version_; }
  // Year (1900 + YY), month and day of the last update as stored.
  int UpdateYear() const { return 1900 + updateYy_; }
  int UpdateMonth() const { return updateMm_; }
  int UpdateDay() const { return updateDd_; }
  unsigned HeaderLength() const { return headerLength_; }
  unsigned RecordLength() const { return recordLength_; }
  const std::vector<DbfField>& Fields() const { return fields_; }
  bool HasMemoFields() const;

  // Records the file holds; the header's count when it agrees with the size (see Cpp).
  std::uint32_t RecordCount() const { return recordCount_; }
  std::uint32_t HeaderRecordCount() const { return headerRecordCount_; }
  // True when the header counts more records than the file holds.
  bool IsCutShort() const { return headerRecordCount_ > recordCount_; }
  // The error for a table cut short, raised when a reader reaches its end.
  [[noreturn]] void RaiseCutShort() const;

  // The bytes of record recno (1-based), valid until the next call. readAhead reads a block
  // of the following records too (file-order walks). EDatabaseError for a record the file lacks.
  const std::uint8_t* Record(std::uint32_t recno, bool readAhead);

 private:
  void ReadHeader();

  std::unique_ptr<ByteSource> source_;
  std::uint8_t version_ = 0;
  int updateYy_ = 0, updateMm_ = 0, updateDd_ = 0;
  unsigned headerLength_ = 0;
  unsigned recordLength_ = 0;
  std::uint32_t headerRecordCount_ = 0;
  std::uint32_t recordCount_ = 0;
  std::vector<DbfField> fields_;

  std::vector<std::uint8_t> block_;
  std::uint32_t blockFirst_ = 0;  // record number of the block's first record, 0 = empty
  std::uint32_t blockCount_ = 0;
};

}  // namespace xbase
