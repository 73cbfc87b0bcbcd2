#pragma once
// A data folder for the upgrade, made the working folder, and the tables the corrections
// and the merge need.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/platform/db/TestDb.h"
#include "tests/upgrade/RecordingRun.h"

// The tables the corrections and the merge work on, as a template has them.
inline const char* kTemplateTables = R"(
TABLE INVMST
FIELD ID TEXT 20
FIELD PRNREMARK TEXT 1
TABLE INVCARD
FIELD DOCNO TEXT 10
FIELD TRTYPE TEXT 2
FIELD MQUAN CURRENCY
FIELD MQUANIN CURRENCY
FIELD MQUANOUT CURRENCY
TABLE GLTR
FIELD GLID TEXT 10
FIELD DOCNO TEXT 10
FIELD DEBIT CURRENCY
FIELD CREDIT CURRENCY
TABLE phead
FIELD PASSWORD TEXT 10
TABLE PTR
FIELD PASSWORD TEXT 10
FIELD FORMREP TEXT 20
FIELD GROUP TEXT 5
FIELD LINE LONG
FIELD OTFLAG TEXT 1
FIELD SET LONG
FIELD COND1 TEXT 1
FIELD COND2 TEXT 1
FIELD COND3 TEXT 1
FIELD COND4 TEXT 1
FIELD COND5 TEXT 1
)";

inline const char* kMenuTable = R"(
TABLE MENUITEM
FIELD GROUP TEXT 5
FIELD LINE LONG
FIELD FORMREP TEXT 20
FIELD OTFLAG TEXT 1
FIELD PASSWORD TEXT 5
)";

// A temporary data folder, the current folder while the object lives.
class DataFolder {
 public:
  DataFolder() : saved_(rtl::GetCurrentDir()) {
    std::filesystem::create_directory(dir_.File("STDDB"));
    rtl::SetCurrentDir(dir_.Path());
  }
  ~DataFolder() { rtl::SetCurrentDir(saved_); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& Path() const { return dir_.Path(); }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
  void Build(const std::string& name, const std::string& schema) const { BuildDb(File(name), schema); }
  // A template of the correction tables plus EXTRA, and a menu of ITEMS (schema ROW lines).
  void BuildTemplate(const std::string& extra = "") const { Build("STDDB/BLANK.MDB", kTemplateTables + extra); }
  void BuildConfig(const std::string& items = "", const std::string& name = "CONFIG.MDB") const {
    Build(name, kMenuTable + items);
  }

 private:
  TempFolder dir_;
  rtl::AnsiString saved_;
};

// The values of FIELD in the rows of TABLE of the database file, in table order.
inline std::vector<std::string> Column(const std::string& file, const char* table, const char* field) {
  db::TDAODatabase d;
  OpenDb(d, file);
  db::TDAOTable t;
  OpenTable(t, d, table);
  std::vector<std::string> out;
  for (; !t.Eof(); t.Next()) out.push_back(t.FieldByName(field).AsString());
  return out;
}

using Texts = std::vector<std::string>;
