#pragma once
// What a dump of a database file shows, as a digest per table: the schema (every entry of
// sqlite_master), the file's marks (application_id, user_version) and every table's rows in
// rowid order, each value with its storage class. Rowids themselves are left out, as a dump
// leaves them out; an INTEGER PRIMARY KEY is a column and counts.
#include <cstdint>
#include <map>
#include <string>

namespace floorbench {

struct TableDigest {
  std::uint64_t rows = 0;
  std::uint64_t digest = 0;
  bool operator==(const TableDigest&) const = default;
};

struct DatabaseDigest {
  std::map<std::string, TableDigest> parts;  // "(schema)" and every table by name
  std::uint64_t Rows() const;
};

DatabaseDigest DigestOf(const std::string& file);
// Prints the parts that differ; true when none does.
bool SameDump(const DatabaseDigest& a, const char* aName, const DatabaseDigest& b, const char* bName);

}  // namespace floorbench
