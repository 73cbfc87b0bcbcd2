#pragma once
// Writes dBase III tables (.DBF) as DOS programs wrote them, with a dBase III memo file
// (.DBT) when the table has memo fields. Records are streamed to the file, so tables of any
// size are written in flat memory.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

struct FieldDef {
  std::string name;  // up to 10 characters
  char type = 'C';   // C, N, F, D, L, M
  unsigned length = 0;  // C up to 65535 (Clipper keeps the high byte in the decimals byte)
  unsigned decimals = 0;
};

struct DbfWriteOptions {
  // 0: 0x03, or 0x83 when a memo field exists.
  std::uint8_t version = 0;
  int year = 2026, month = 12, day = 16;  // last update
  bool endMarker = true;                  // the 0x1A byte after the last record
};

class DbfWriter {
 public:
  DbfWriter(const std::string& hostPath, std::vector<FieldDef> fields, DbfWriteOptions options = {});
  ~DbfWriter();
  DbfWriter(const DbfWriter&) = delete;
  DbfWriter& operator=(const DbfWriter&) = delete;

  // One text per field, as the field holds it: C as text (blank-padded), N and F as number
  // text (right-aligned), D "YYYYMMDD" or "", L "T", "F" or "", M the memo's text.
  // std::runtime_error for a value that does not fit its field.
  void Append(const std::vector<std::string>& values, bool deleted = false);
  // A record of exactly the record length, delete flag first.
  void AppendRaw(std::string_view record);
  // Writes the record count into the header and closes the files.
  void Finish();

  unsigned RecordLength() const { return recordLength_; }

  // The text that the DOS programs' STR(value, length, decimals) gives.
  static std::string NumberText(double value, unsigned length, unsigned decimals);

 private:
  std::uint32_t WriteMemo(std::string_view text);

  std::vector<FieldDef> fields_;
  DbfWriteOptions options_;
  std::FILE* file_ = nullptr;
  std::FILE* memo_ = nullptr;
  std::uint32_t nextMemoBlock_ = 1;
  unsigned recordLength_ = 1;
  std::uint32_t count_ = 0;
  std::string record_;
};

}  // namespace xbase
