/*
 * Hashes a SQLite file's contents into a DatabaseDigest with 64-bit FNV-1a. DigestRows feeds every
 * value of a query's rows into one hash, each value prefixed by its storage class and, for text
 * and blobs, by its byte count. DigestOf digests a schema query first and then each table in rowid
 * order. SameDump compares two digests part by part and prints the parts that differ.
 */
#include "bench/transfer/DatabaseDigest.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace floorbench {

namespace {

class Fnv {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // FNV-1a: each byte is xored into the value, and the result is multiplied by the 64-bit prime.
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void AddValue(T v) {
    // This hashes the object's own bytes, so the digest depends on the host's byte order and type
    // sizes.
    Add(&v, sizeof v);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

void AddColumn(Fnv& h, sqlite3_stmt* s, int c) {
  const int type = sqlite3_column_type(s, c);
  // The storage class goes in first, so integer 1 and text "1" hash differently.
  h.AddValue(static_cast<char>(type));
  switch (type) {
    case SQLITE_INTEGER: h.AddValue(static_cast<std::int64_t>(sqlite3_column_int64(s, c))); break;
    case SQLITE_FLOAT: h.AddValue(sqlite3_column_double(s, c)); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, c)) : sqlite3_column_blob(s, c);
      const int n = sqlite3_column_bytes(s, c);
      // The byte count goes in before the bytes, so the values "ab","c" and "a","bc" hash
      // differently.
      h.AddValue(n);
      h.Add(p, static_cast<std::size_t>(n));
      break;
    }
    default: break;
  }
}

TableDigest DigestRows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  TableDigest d;
  Fnv h;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++d.rows;
    for (int c = 0; c < sqlite3_column_count(s); ++c) AddColumn(h, s, c);
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  d.digest = h.value();
  return d;
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  // Inner quotes are doubled: a"b becomes "a""b".
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::uint64_t DatabaseDigest::Rows() const {
  std::uint64_t n = 0;
  for (const auto& [name, part] : parts)
    if (name != "(schema)") n += part.rows;
  return n;
}

DatabaseDigest DigestOf(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file);
  }
  DatabaseDigest out;
  try {
    // Every schema row also carries the file's application_id and user_version, so a change to
    // either changes this part.
    out.parts["(schema)"] = DigestRows(
        db, "SELECT type, name, tbl_name, sql, (SELECT application_id FROM pragma_application_id), "
            "(SELECT user_version FROM pragma_user_version) FROM sqlite_master ORDER BY type, name");
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& t : tables) out.parts[t] = DigestRows(db, "SELECT * FROM " + Quoted(t) + " ORDER BY rowid");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  return out;
}

bool SameDump(const DatabaseDigest& a, const char* aName, const DatabaseDigest& b, const char* bName) {
  bool same = true;
  auto show = [&](const std::string& name, const TableDigest* x, const TableDigest* y) {
    same = false;
    std::printf("    dump differs in %s: %s %s, %s %s\n", name.c_str(), aName,
                x ? (std::to_string(x->rows) + " rows").c_str() : "missing", bName,
                y ? (std::to_string(y->rows) + " rows").c_str() : "missing");
  };
  for (const auto& [name, part] : a.parts) {
    auto it = b.parts.find(name);
    if (it == b.parts.end())
      show(name, &part, nullptr);
    else if (!(it->second == part))
      show(name, &part, &it->second);
  }
  for (const auto& [name, part] : b.parts)
    if (!a.parts.count(name)) show(name, nullptr, &part);
  return same;
}

}  // namespace floorbench
