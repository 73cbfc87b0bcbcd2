#pragma once
// The best case of a transfer, to measure the full run against: every record of every DOS table
// of a company folder copied by hand into a new SQLite database. Each .DBF file is read as bytes
// (not through the xBase engine), its fields are found by name once per table, and each record
// is converted with the field parsers of the DOS tables (texts to UTF-8, numbers to exact
// currency scaled by 10,000, dates to days from 30 December 1899) and inserted by one prepared
// statement a table, all tables in one transaction. No field rule, look-up or index: no run that
// converts the same records can be faster.
#include <cstdint>
#include <filesystem>

namespace bestcase {

struct Converted {
  int tables = 0;
  std::uint64_t records = 0;  // as the tables' headers count them, deleted ones included
  std::uint64_t rows = 0;     // written: the records not marked deleted
};

// Writes each DOSFOLDER/*.DBF as the table of its name into the new database TARGET.
// std::runtime_error naming the file on a damaged table or a failed write.
Converted ConvertDosTables(const std::filesystem::path& dosFolder, const std::filesystem::path& target);

}  // namespace bestcase
