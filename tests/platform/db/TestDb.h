#pragma once
// Small databases for the tests, built from schema texts in a folder of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempFolder.h"
#include "tools/mdbbuild/SchemaScript.h"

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

// Runs BODY and expects a database error whose message holds every one of the parts.
#define EXPECT_DB_ERROR(body, ...)                                                   \
  do {                                                                               \
    EXPECT_ERROR(body, rtl::EDatabaseError, __VA_ARGS__);                            \
  } while (0)
