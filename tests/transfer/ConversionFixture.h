#pragma once
// A transfer run without its window, set up for the conversion steps: a DOS data folder of the
// tests' own tables, a target database built from a schema text and connected, and MAP.mdb
// with the tests' mapping rows.
#include <string>
#include <vector>

#include "platform/db/DAOTable.h"
#include "platform/rtl/Files.h"
#include "tests/transfer/RecordingRun.h"
#include "tests/transfer/TransferFixture.h"
#include "tools/xbasewriter/DbfWriter.h"

namespace transfer_test {

inline constexpr const char* kDosFolder = "C:\\ORV45C\\DATASMPL";
inline constexpr const char* kTargetFile = "C:\\ORVWIN\\TARGET.MDB";

// One NEWDB row: DBF, source field or rule, target table, target field, type, constants.
inline std::string MapRow(const std::string& dbf, const std::string& source, const std::string& table,
                          const std::string& field, const std::string& type, const std::string& constant = "",
                          const std::string& constantI = "NULL") {
  const auto q = [](const std::string& s) { return "\"" + s + "\""; };
  return "ROW " + q(table) + ", " + q(field) + ", " + q(type) + ", NULL, NULL, " + q(dbf) + ", " + q(source) +
         ", NULL, NULL, NULL, " + q(constant) + ", " + constantI + "\n";
}

class ConversionFixture : public TransferFixture {
 protected:
  using Rows = std::vector<std::vector<rtl::AnsiString>>;

  void TearDown() override {
    run_.reset();
    TransferFixture::TearDown();
  }
  // MAP.mdb from ROWS, the run, the DOS folder given to it, to ADBF and to A2DBF.
  void CreateRun(const std::string& mapRows = "") {
    MakeMap(mapRows);
    run_ = std::make_unique<RecordingTransferRun>();
    rtl::ForceDirectories(kDosFolder);
    run_->dosFolder = kDosFolder;
    run_->ADBF->SetDatabaseName(kDosFolder);
    run_->A2DBF->SetDatabaseName(kDosFolder);
  }
  void ConnectTarget(const std::string& schema) {
    BuildDatabase(kTargetFile, schema);
    run_->ORVMDB->SetDatabaseName(kTargetFile);
    run_->ORVMDB->SetConnected(true);
  }
  // NAME.DBF in the DOS folder; a row whose first value is "*" is written marked deleted.
  void WriteDbf(const std::string& name, std::vector<xbase::FieldDef> fields, const std::vector<std::vector<std::string>>& rows) const {
    xbase::DbfWriter writer(Host(rtl::AnsiString(kDosFolder) + "\\" + name + ".DBF"), std::move(fields));
    for (std::vector<std::string> row : rows) {
      const bool deleted = !row.empty() && row[0] == "*";
      if (deleted) row.erase(row.begin());
      writer.Append(row, deleted);
    }
    writer.Finish();
  }
  void OpenDos(const std::string& name) {
    run_->ADBF->Close();
    run_->ADBF->SetTableName(name);
    run_->ADBF->Open();
  }
  // ORVTB on TABLE with a new row appended.
  void AppendTarget(const std::string& table) {
    run_->ORVTB->Close();
    run_->ORVTB->SetTableName(table);
    run_->ORVTB->Open();
    run_->ORVTB->Append();
  }
  void OpenHeader(const std::string& table, const std::string& index) {
    run_->UNPR->Close();
    run_->UNPR->SetTableName(table);
    run_->UNPR->SetIndexName(index);
    run_->UNPR->Open();
  }
  // The rows of TABLE in the target, each as the texts of FIELDS.
  Rows TargetRows(const std::string& table, const std::vector<const char*>& fields) {
    return ReadRows(*run_->ORVMDB, table, fields);
  }
  // The field map as its rows' texts, row 1 to the last.
  Rows MapCells() const {
    Rows rows;
    for (int r = 1; r < run_->fieldMap.RowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < 5; ++c) rows.back().push_back(run_->fieldMap.Cells(c, r));
    }
    return rows;
  }

  std::unique_ptr<RecordingTransferRun> run_;
};

}  // namespace transfer_test
