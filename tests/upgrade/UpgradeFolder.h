#pragma once
// A data folder for the upgrade, made the working folder, and the tables the corrections
// and the merge need.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/platform/db/TestDb.h"
#include "tests/support/FileBytes.h"
#include "tests/upgrade/RecordingRun.h"

// The tables the corrections and the merge work on, each as a template has it; a fixture
// puts its ROW lines after a layout.
inline const std::string kInvmstLayout = "TABLE INVMST\nFIELD ID TEXT 20\nFIELD PRNREMARK TEXT 1\n";
inline const std::string kInvcardLayout =
    "TABLE INVCARD\nFIELD DOCNO TEXT 10\nFIELD TRTYPE TEXT 2\nFIELD MQUAN CURRENCY\nFIELD MQUANIN CURRENCY\n"
    "FIELD MQUANOUT CURRENCY\n";
inline const std::string kGltrLayout =
    "TABLE GLTR\nFIELD GLID TEXT 10\nFIELD DOCNO TEXT 10\nFIELD DEBIT CURRENCY\nFIELD CREDIT CURRENCY\n";
inline const std::string kPheadLayout = "TABLE phead\nFIELD PASSWORD TEXT 10\nFIELD NAME TEXT 30\n";
inline const std::string kPtrLayout =
    "TABLE PTR\nFIELD PASSWORD TEXT 10\nFIELD FORMREP TEXT 20\nFIELD GROUP TEXT 5\nFIELD LINE LONG\n"
    "FIELD OTFLAG TEXT 1\nFIELD SET LONG\nFIELD COND1 TEXT 1\nFIELD COND2 TEXT 1\nFIELD COND3 TEXT 1\n"
    "FIELD COND4 TEXT 1\nFIELD COND5 TEXT 1\n";
inline const std::string kTemplateTables = kInvmstLayout + kInvcardLayout + kGltrLayout + kPheadLayout + kPtrLayout;

// A company table of customers, and a company database holding one customer.
inline const std::string kCustomers = "\nTABLE ARMST\nFIELD ACCID TEXT 10\n";
inline std::string Company(const char* accid) { return kCustomers + "ROW \"" + accid + "\"\n"; }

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

// The note on files an interrupted upgrade left in FOLDER, naming each of NAMES in order.
inline rtl::AnsiString LeftOverNote(const DataFolder& folder, const std::vector<std::string>& names) {
  rtl::AnsiString note;
  for (const std::string& name : names) {
    if (!note.empty()) note += "\n";
    note += rtl::T("แฟ้ม ") + rtl::FromUtf8(folder.File(name)) +
            rtl::T(" อาจเป็นข้อมูลของบริษัทจากการ Upgrade ที่ถูกขัดจังหวะ อย่าลบแฟ้มนี้");
  }
  return note;
}

// Runs the corrections and the merge on the company database FILE of the data folder, with
// the folder's CONFIG.MDB as the menu, as the upgrade does after its table copy.
inline void FixDatabase(RecordingRun& run, const std::string& file) {
  run.CONFIGDB.SetDatabaseName("CONFIG.MDB");
  run.CONFIGDB.Open();
  run.CONFIG.SetDatabase(&run.CONFIGDB);
  run.CONFIG.Open();
  run.DBSTD.SetExclusive(true);
  run.DBSTD.SetDatabaseName(rtl::FromUtf8(file));
  run.DBSTD.Open();
  run.FixUpgradedData();
  run.DBSTD.Close();
}

// Builds the sample data folder of the upgrade (sample/build-sample.sh) as the folder OUT.
inline void BuildSampleFolder(const std::string& out) {
  const std::string command = std::string("bash '") + ORV_SOURCE_DIR + "/sample/build-sample.sh' '" MDBBUILD_EXE "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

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

