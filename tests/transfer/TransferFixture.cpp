/*
 * Builds a throwaway world for each transfer test. A temp folder's c and d subfolders serve as
 * drives C: and D:, and a work folder becomes the current directory. Helpers write DOS tables, the
 * template and company databases, and the mapping database MAP.mdb into it. SetUp and TearDown
 * pair up: TearDown destroys the windows, then restores the current directory and the drive roots,
 * and releases the temp folder last. CreateWindowsWithDefaults makes the DOS folder, template and
 * map before the forms. ReadRows and TableRows read tables back as text rows for comparison.
 */
#include "tests/transfer/TransferFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/UserInput.h"
#include "tools/mdbbuild/SchemaScript.h"
#include "tools/samplecompany/MappingScript.h"
#include "tools/samplecompany/SampleBuild.h"
#include "tools/xbasewriter/DbfWriter.h"
#include "tests/support/FileBytes.h"

namespace transfer_test {

// The mapping schema with both arguments empty; MakeMap appends row text to it.
std::string MapSchema() { return samplecompany::NewdbSchema({}, {}); }

// The template schema in the script form ParseSchema reads. CONFIG holds one row with ACCYR 2002,
// and INVCARD's COST index leads with TRTYPE, the same key as kReceiptsFirst.
const char* const kTemplateSchema = R"(TABLE APMST
FIELD ACCID TEXT 10 REQUIRED
FIELD COMP TEXT 60
FIELD CREDIT CURRENCY DEFAULT 0
INDEX PRIMARYKEY PRIMARY ON ACCID
TABLE GLMST
FIELD GLID TEXT 10 REQUIRED
FIELD NAME TEXT 60
FIELD [GROUP] TEXT 5
FIELD NATURE TEXT 1
FIELD BDEBIT CURRENCY DEFAULT 0
INDEX PRIMARYKEY PRIMARY ON GLID
TABLE CONFIG
FIELD COMPNAME TEXT 60
FIELD SPLINYEAR TEXT 10
FIELD ACCYR INTEGER
FIELD ACCMTH INTEGER DEFAULT 1
FIELD SFIRSTEND BOOLEAN DEFAULT FALSE
FIELD COSTLOCID TEXT 5
ROW "Template company", "", 2002
TABLE ISTABLE
FIELD TYPE TEXT 2
FIELD TYPEID TEXT 10
FIELD DESC TEXT 60
TABLE UNPR
FIELD ID TEXT 20
FIELD UNIT TEXT 10
FIELD PRICE1 CURRENCY
TABLE INVCARD
FIELD DOCNO TEXT 15
FIELD DATEDOC DATETIME
FIELD ID TEXT 20
FIELD LOCID TEXT 4
FIELD TRTYPE TEXT 2
FIELD LINE INTEGER
FIELD MQUAN CURRENCY
FIELD COST CURRENCY
INDEX COST ON TRTYPE, ID, LOCID, DATEDOC
TABLE LOTIN
FIELD LOCID TEXT 4
FIELD ID TEXT 20
FIELD DATEDOC DATETIME
FIELD DOCNO TEXT 15
FIELD LINE INTEGER
FIELD QUAN CURRENCY
FIELD COST CURRENCY
)";

void TransferFixture::SetUp() {
  folder_ = std::make_unique<TempFolder>("orv_transfer");
  root_ = folder_->Path();
  for (const char* drive : {"c", "d"}) std::filesystem::create_directories(root_ + "/" + drive);
  rtl::SetDriveRoot('C', root_ + "/c");
  rtl::SetDriveRoot('D', root_ + "/d");
  workDir_ = root_ + "/work";
  std::filesystem::create_directories(workDir_);
  // The previous directory is saved so TearDown can leave workDir_ before the temp folder is
  // released.
  previousDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(workDir_);
}

void TransferFixture::TearDown() {
  // The windows go first, while the drive roots still map C: and D:.
  DestroyWindows();
  std::filesystem::current_path(previousDir_);
  rtl::SetDriveRoot('C', "");
  rtl::SetDriveRoot('D', "");
  folder_.reset();
}

std::string TransferFixture::Host(const rtl::AnsiString& path) const { return rtl::ToHostPath(path); }

void TransferFixture::MakeDosFolder(const rtl::AnsiString& folder) const {
  rtl::ForceDirectories(folder);
  // ARMST.DBF has one customer record; without this file the folder check refuses the DOS folder.
  xbase::DbfWriter armst(Host(folder + "\\ARMST.DBF"), {{"ACCID", 'C', 10, 0}, {"NAME", 'C', 30, 0}});
  armst.Append({"A001", "First customer"});
  armst.Finish();
  xbase::DbfWriter stkloc(Host(folder + "\\STKLOC.DBF"), {{"LOCID", 'C', 2, 0}, {"LOCDESC", 'C', 30, 0}});
  stkloc.Append({"01", "Main store"});
  stkloc.Finish();
  // CONFIG.DAT holds one CRLF-ended line.
  WriteFile(folder + "\\CONFIG.DAT", "SACCMTH;1\r\n");
  // The lists shared by the companies lie in the parent folder.
  const rtl::AnsiString parent = rtl::ExtractFileDir(folder);
  // The shared lists are written empty.
  WriteFile(parent + "\\DBFPRO.TBL", "");
  for (const char* list : {"MODEINV.TBL", "MODEAR.TBL", "MODEQUO.TBL", "TYPEFIX.TBL"}) WriteFile(parent + "\\" + list, "");
}

void TransferFixture::BuildDatabase(const rtl::AnsiString& path, const std::string& schema) const {
  // Parent folders are made first, so a path in a folder that does not exist yet still works.
  rtl::ForceDirectories(rtl::ExtractFileDir(path));
  mdbbuild::BuildDatabase(path, mdbbuild::ParseSchema(schema));
}

void TransferFixture::MakeTemplate(const rtl::AnsiString& folder, const std::string& schema) const {
  // FOLDER must end in a backslash, since STDDB is appended directly: "C:\ORVWIN\" gives
  // C:\ORVWIN\STDDB\NEW.MDB.
  BuildDatabase(folder + "STDDB\\NEW.MDB", schema);
}

void TransferFixture::WriteFile(const rtl::AnsiString& path, const std::string& bytes) const {
  rtl::ForceDirectories(rtl::ExtractFileDir(path));
  // Binary mode writes the bytes unchanged, CRLF included; an empty string leaves an empty file.
  std::ofstream out(Host(path), std::ios::binary);
  out << bytes;
}

bool TransferFixture::Exists(const rtl::AnsiString& path) const { return rtl::FileExists(path); }

void TransferFixture::MakeMap(const std::string& rows) const {
  // MAP.mdb goes in workDir_, a host path, so it is passed through FromUtf8 and not mapped as a
  // drive path.
  mdbbuild::BuildDatabase(rtl::FromUtf8(workDir_ + "/MAP.mdb"), mdbbuild::ParseSchema(MapSchema() + rows));
}

void TransferFixture::CreateWindows() {
  tranfrm_ = std::make_unique<TTRANFRM>(nullptr);
  // Each global is set to its form before LoadDescription, and DestroyWindows clears it once the
  // form is destroyed.
  TRANFRM = tranfrm_.get();
  tranfrm_->LoadDescription();
  dirfrm_ = std::make_unique<TDIRFRM>(nullptr);
  DIRFRM = dirfrm_.get();
  dirfrm_->LoadDescription();
}

void TransferFixture::DestroyWindows() {
  // The picker window is destroyed before the main window, and each global is cleared right after
  // its form.
  dirfrm_.reset();
  DIRFRM = nullptr;
  tranfrm_.reset();
  TRANFRM = nullptr;
}

void TransferFixture::CreateWindowsWithDefaults() {
  MakeDosFolder("C:\\ORV45C\\DATASMPL");
  MakeTemplate("C:\\ORVWIN\\");
  MakeMap();
  CreateWindows();
}

void TransferFixture::MakeSampleWorld(const std::string& sourceDir) const {
  samplecompany::BuildSampleCompany(sourceDir + "/sample", root_ + "/c");
  samplecompany::BuildSampleTemplate(sourceDir + "/sample", Host("C:\\ORVWIN\\STDDB\\NEW.MDB"));
  // BuildSampleCompany leaves MAP.mdb in the C: root; it is moved to workDir_, where MakeMap puts
  // it.
  std::filesystem::rename(root_ + "/c/MAP.mdb", workDir_ + "/MAP.mdb");
}

std::vector<std::vector<rtl::AnsiString>> TransferFixture::ReadRows(db::TDAODatabase& database,
                                                                    const rtl::AnsiString& table,
                                                                    const std::vector<const char*>& fields,
                                                                    const rtl::AnsiString& index) {
  db::TDAOTable t;
  t.SetDatabase(&database);
  t.SetTableName(table);
  t.SetIndexName(index);
  t.Open();
  std::vector<std::vector<rtl::AnsiString>> rows;
  // Each row becomes the texts of FIELDS in the order given; a table with no rows gives an empty
  // vector.
  for (t.First(); !t.Eof(); t.Next()) {
    rows.emplace_back();
    for (const char* f : fields) rows.back().push_back(t.FieldByName(f).AsString());
  }
  return rows;
}

std::vector<std::vector<rtl::AnsiString>> TransferFixture::TableRows(const rtl::AnsiString& file,
                                                                     const rtl::AnsiString& table,
                                                                     std::vector<const char*> fields) const {
  db::TDAODatabase database;
  database.SetDatabaseName(file);
  database.Open();
  // The database opened here is used only for this one read.
  return ReadRows(database, table, fields);
}

void TransferFixture::ClickStart() {
  // Queues one Enter press for the first box the click shows.
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  vcl::Click(*tranfrm_->Button1);
}

void TransferFixture::TypeInto(TOMaskEdit& field, const rtl::AnsiString& text) {
  field.SetFocus();
  // Selecting all text first makes the typing replace the field's content rather than insert into
  // it.
  field.Perform(vcl::EM_SETSEL, 0, -1);
  vcl::TypeText(field, text);
}

std::map<std::string, std::string> TransferFixture::FolderContents(const rtl::AnsiString& folder) const {
  std::map<std::string, std::string> contents;
  const std::filesystem::path root = Host(folder);
  // Recursive, counting only regular files keyed by path relative to FOLDER, so two equal maps
  // mean no file under it was added, removed or changed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    contents[std::filesystem::relative(entry.path(), root).string()] = FileBytes(entry.path().string());
  }
  return contents;
}

}  // namespace transfer_test
