/*
 * Copies every .DBF table of a folder into a new SQLite file by reading each file's bytes
 * directly. ReadHeader turns the fixed header and the field descriptors into offsets and lengths.
 * ConvertTable creates a table of the file's name and prepares one insert whose parameters follow
 * the fields; it then reads records in batches and binds each field through the xbase parsers.
 * Database owns the connection and every statement it prepared, and turns a failed call into a
 * std::runtime_error naming the file; ConvertDosTables writes all tables in one transaction and
 * sums their counts.
 */
#include "bench/transfer/BestCaseConverter.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/TableSchema.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Text.h"
#include "platform/xbase/FieldValues.h"

namespace fs = std::filesystem;

namespace bestcase {

namespace {

struct DbfField {
  std::string name;  // upper case
  char type = 'C';
  std::size_t offset = 0;  // in the record, the deletion flag at 0
  std::size_t length = 0;
};

struct DbfHeader {
  std::uint32_t records = 0;
  std::size_t headerLength = 0;
  std::size_t recordLength = 0;
  std::vector<DbfField> fields;
};

[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
  throw std::runtime_error(file.string() + ": " + what);
}

DbfHeader ReadHeader(std::ifstream& in, const fs::path& file) {
  unsigned char fixed[32];
  if (!in.read(reinterpret_cast<char*>(fixed), sizeof fixed)) Fail(file, "shorter than a table header");
  DbfHeader h;
  // Little-endian fields of the fixed header: bytes 4 to 7 hold the record count, 8 and 9 the
  // header length, and 10 and 11 the record length. The top byte is widened to uint32 before its
  // 24-bit shift so that it cannot reach the sign bit of int.
  h.records = fixed[4] | fixed[5] << 8 | fixed[6] << 16 | std::uint32_t(fixed[7]) << 24;
  h.headerLength = fixed[8] | fixed[9] << 8;
  h.recordLength = fixed[10] | fixed[11] << 8;
  // The header needs 32 fixed bytes plus at least the terminator byte, so the descriptors are
  // never empty.
  if (h.headerLength < 33) Fail(file, "header length " + std::to_string(h.headerLength) + " is too short");
  std::vector<unsigned char> descriptors(h.headerLength - 32);
  if (!in.read(reinterpret_cast<char*>(descriptors.data()), static_cast<std::streamsize>(descriptors.size())))
    Fail(file, "shorter than its header says");
  std::size_t offset = 1;
  // Each 32-byte descriptor is one field, read until the 0x0D terminator or until fewer than 32
  // bytes remain. A name ends at its first zero byte within 11.
  for (std::size_t at = 0; at + 32 <= descriptors.size() && descriptors[at] != 0x0D; at += 32) {
    const unsigned char* d = &descriptors[at];
    DbfField f;
    f.name = rtl::UpperCase(std::string_view(reinterpret_cast<const char*>(d), std::find(d, d + 11, 0) - d));
    f.type = static_cast<char>(d[11]);
    f.offset = offset;
    f.length = d[16];
    if (f.type == 'C') f.length += 256u * d[17];  // Clipper's long texts: the high byte in the decimals'
    // Fields lie back to back after the deletion flag: lengths 10 and 8 give offsets 1 and 11, so
    // the record length must be 19.
    offset += f.length;
    h.fields.push_back(std::move(f));
  }
  if (h.fields.empty() || offset != h.recordLength)
    Fail(file, "record length " + std::to_string(h.recordLength) + " is not the sum of its fields'");
  return h;
}

// Every statement from Prepare is finalized in the destructor before the connection closes, which
// is why copying is deleted.
class Database {
 public:
  explicit Database(const fs::path& file) : file_(file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      Fail();
  }
  ~Database() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) Fail();
    statements_.push_back(s);
    return s;
  }
  void Step(sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) Fail();
    sqlite3_reset(s);
  }
  // When the connection never opened, db_ is null and the message is "cannot be opened".
  [[noreturn]] void Fail() { bestcase::Fail(file_, db_ ? sqlite3_errmsg(db_) : "cannot be opened"); }

 private:
  fs::path file_;
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

// Numbers become scaled integers and logicals 0 or 1, so both are INTEGER; dates become day counts
// stored as REAL.
const char* ColumnType(char fieldType) {
  switch (fieldType) {
    case 'N': case 'F': case 'L': return "INTEGER";
    case 'D': return "REAL";
    default: return "TEXT";
  }
}

// One field of a record into its slot of the insert.
void Bind(sqlite3_stmt* insert, int slot, char type, std::string_view raw, std::string& text) {
  // For numbers, a valid value binds its scaled integer, an empty field binds 0 and any other
  // status binds NULL. Dates and logicals bind NULL unless they parse.
  switch (type) {
    case 'N': case 'F': {
      rtl::Currency value;
      const xbase::ValueStatus s = xbase::NumericCurrency(raw, value);
      if (s == xbase::ValueStatus::Ok || s == xbase::ValueStatus::Empty)
        sqlite3_bind_int64(insert, slot, s == xbase::ValueStatus::Ok ? value.Scaled() : 0);
      else
        sqlite3_bind_null(insert, slot);
      return;
    }
    case 'D': {
      rtl::TDateTime value = 0;
      if (xbase::DateValue(raw, value) == xbase::ValueStatus::Ok) sqlite3_bind_double(insert, slot, value);
      else sqlite3_bind_null(insert, slot);
      return;
    }
    case 'L': {
      bool value = false;
      if (xbase::LogicalValue(raw, value) == xbase::ValueStatus::Ok) sqlite3_bind_int(insert, slot, value);
      else sqlite3_bind_null(insert, slot);
      return;
    }
    default: {
      const std::string_view bytes = xbase::CharacterText(raw);
      // ASCII bytes are bound in place, pointing into the read buffer, which stays unchanged until
      // the step. Other bytes are converted into TEXT, the column's own string, which must also
      // live until the step; this is why ConvertTable keeps one string per column.
      if (rtl::IsAscii(bytes)) {
        sqlite3_bind_text(insert, slot, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
      } else {
        text = rtl::ToUtf8(bytes);
        sqlite3_bind_text(insert, slot, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
  }
}

Converted ConvertTable(Database& db, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be opened");
  const DbfHeader header = ReadHeader(in, file);
  // Records start at headerLength, not right after the terminator.
  in.seekg(static_cast<std::streamoff>(header.headerLength));

  // The target's columns are named as the fields (a name given twice, its first field); each is
  // found by its name once.
  std::unordered_map<std::string, const DbfField*> byName;
  std::vector<std::string> names;
  for (const DbfField& f : header.fields)
    if (byName.emplace(f.name, &f).second) names.push_back(f.name);
  // The table is named after the file's stem, so SALETR.DBF becomes a table named SALETR.
  const std::string table = db::QuoteName(file.stem().string());
  std::string create = "CREATE TABLE " + table + " (", insert = "INSERT INTO " + table + " VALUES (";
  std::vector<const DbfField*> columns;
  for (const std::string& name : names) {
    const DbfField* field = byName.at(name);
    if (!columns.empty()) create += ", ", insert += ", ";
    columns.push_back(field);
    create += db::QuoteName(name);
    create += ' ';
    create += ColumnType(field->type);
    insert += '?';
    // Parameters are numbered by column, so the third column binds ?3, the slot that Bind later
    // receives as k + 1.
    insert += std::to_string(columns.size());
  }
  db.Exec(create + ")");
  sqlite3_stmt* statement = db.Prepare(insert + ")");

  Converted c;
  c.tables = 1;
  c.records = header.records;
  std::vector<std::string> texts(columns.size());
  // Each read takes about 1 MiB of whole records, and at least one record: a record length of 300
  // gives 3495 records a read.
  const std::size_t perRead = std::max<std::size_t>(1, (1 << 20) / header.recordLength);
  std::vector<char> buffer(perRead * header.recordLength);
  for (std::uint64_t done = 0; done < header.records;) {
    // The last read takes only what remains of the header's count.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(perRead, header.records - done));
    if (!in.read(buffer.data(), static_cast<std::streamsize>(n * header.recordLength)))
      Fail(file, "holds fewer records than its header's " + std::to_string(header.records));
    for (std::size_t r = 0; r < n; ++r) {
      const char* record = buffer.data() + r * header.recordLength;
      // A record flagged '*' is deleted: it counts in records but is not written.
      if (record[0] == '*') continue;
      for (std::size_t k = 0; k < columns.size(); ++k)
        Bind(statement, static_cast<int>(k + 1), columns[k]->type,
             std::string_view(record + columns[k]->offset, columns[k]->length), texts[k]);
      db.Step(statement);
      ++c.rows;
    }
    done += n;
  }
  return c;
}

// SameText ignores case, so .dbf and .Dbf files count too.
bool IsTable(const fs::path& file) { return rtl::SameText(file.extension().string(), ".DBF"); }

}  // namespace

Converted ConvertDosTables(const fs::path& dosFolder, const fs::path& target) {
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(dosFolder))
    if (entry.is_regular_file() && IsTable(entry.path())) tables.push_back(entry.path());
  // Sorting makes the tables go in by name, whatever order the directory lists them in.
  std::sort(tables.begin(), tables.end());

  Database db(target);
  Converted all;
  // One transaction covers every table; a throw skips the COMMIT, and the connection closes with
  // the transaction unfinished.
  db.Exec("BEGIN");
  for (const fs::path& table : tables) {
    const Converted c = ConvertTable(db, table);
    all.tables += c.tables;
    all.records += c.records;
    all.rows += c.rows;
  }
  db.Exec("COMMIT");
  return all;
}

}  // namespace bestcase
