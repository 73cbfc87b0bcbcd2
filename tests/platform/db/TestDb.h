#pragma once
// Small databases for the tests, built from schema texts in a folder of their own.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempFolder.h"
#include "tools/mdbbuild/SchemaScript.h"

namespace db {
// The connection behind a database component, for tests that watch SQLite itself.
struct DatabaseTestAccess {
  static Connection& Link(const TDAODatabase& database) { return database.Link(); }
};
}  // namespace db

inline void BuildDb(const std::string& file, const std::string& schema) {
  mdbbuild::BuildDatabase(rtl::FromUtf8(file), mdbbuild::ParseSchema(schema));
}

inline void OpenDb(db::TDAODatabase& d, const std::string& file, bool exclusive = false) {
  d.SetDatabaseName(rtl::FromUtf8(file));
  d.SetExclusive(exclusive);
  d.Open();
}

inline void OpenTable(db::TDAOTable& t, db::TDAODatabase& d, const char* table, const char* index = "") {
  t.SetDatabase(&d);
  t.SetTableName(table);
  t.SetIndexName(index);
  t.Open();
}

// Overwrites the first page of the table or index NAME (SQLite's name) of the database FILE
// with noise, as a disk fault would; every other page stays as it was.
inline void DamageFirstPageOf(const std::string& file, const std::string& name) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?1",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << name;
  const std::int64_t page = sqlite3_column_int64(s, 0), size = sqlite3_column_int64(s, 1);
  sqlite3_finalize(s);
  sqlite3_close(raw);
  ASSERT_GT(page, 1);
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * size);
  for (std::int64_t i = 0; i < size; ++i) f.put(static_cast<char>(i * 7 + 3));
}

// Drops COLUMN from TABLE of the database FILE as another program (the sqlite3 shell) would:
// the layer's own bookkeeping still names it.
inline void DropColumn(const std::string& file, const std::string& table, const std::string& column) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
  char* error = nullptr;
  const std::string sql = "ALTER TABLE \"" + table + "\" DROP COLUMN \"" + column + "\"";
  const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(raw);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

// Runs BODY and expects a database error whose message holds every one of the parts.
#define EXPECT_DB_ERROR(body, ...)                                                   \
  do {                                                                               \
    EXPECT_ERROR(body, rtl::EDatabaseError, __VA_ARGS__);                            \
  } while (0)
