#pragma once
// The table rules of one DOS table, run by the table driver's own steps on a run without its
// window: the driver opens and sets up the tables of a company database of the test's own
// schema and of DOS tables the test writes; per record the test fills an appended target row
// in place of the record filter and the field loop, and the driver's PostRecord runs the
// table rules and posts it (a refused post drops the row).
#include <string>
#include <utility>
#include <vector>

#include "tests/transfer/RecordingRun.h"
#include "tests/transfer/TransferFixture.h"
#include "tools/xbasewriter/DbfWriter.h"

namespace transfer_test {

using FieldTexts = std::vector<std::pair<const char*, rtl::AnsiString>>;
using Rows = std::vector<std::vector<rtl::AnsiString>>;

// INVCARD's index COST on the movement kind first: the receipts lead.
inline constexpr const char* kReceiptsFirst = "TRTYPE, ID, LOCID, DATEDOC";
// The schema text of TRANSFER, INVCARD (its index COST on COSTKEY) and INVLOC.
std::string StockSchema(const char* costKey = kReceiptsFirst);

class TableRuleFixture : public TransferFixture {
 protected:
  static constexpr const char* kDosFolder = "C:\\ORV45C\\DATASMPL";

  void SetUp() override;
  void TearDown() override;

  // The company database C:\ORVWIN\DATA.MDB from SCHEMA, connected as ORVMDB.
  void MakeCompany(const std::string& schema);
  // A DOS table NAME.DBF in the DOS folder; records given as texts per field.
  void MakeDosTable(const std::string& name, std::vector<xbase::FieldDef> fields,
                    const std::vector<std::vector<std::string>>& records) const;
  // A Clipper index FILE on a text field of a DOS table: the field's texts in record order.
  void MakeDosIndex(const std::string& file, const std::string& expression, unsigned keySize,
                    const std::vector<std::string>& keys) const;

  // The driver's start of the DOS table DBF (written empty when the test wrote none) into the
  // target table of the same name.
  void Begin(const rtl::AnsiString& dbf);
  // Appends a target row with FIELDS set as text, then the driver's PostRecord; false when the
  // post was refused (the row is then cancelled). Moves the DOS table to its next record.
  bool Convert(const FieldTexts& fields);
  // The driver's end of a table.
  void End();

  // The rows of TABLE (in the order of INDEX), each as the texts of FIELDS.
  Rows Read(const rtl::AnsiString& table, std::vector<const char*> fields, const rtl::AnsiString& index = "");
  // Deletes every row of TABLE.
  void Empty(const rtl::AnsiString& table);
  // Adds one row to TABLE with FIELDS set as text.
  void Insert(const rtl::AnsiString& table, const FieldTexts& fields);

  RecordingTransferRun& run() { return *run_; }

 private:
  std::unique_ptr<RecordingTransferRun> run_;
  rtl::AnsiString dbf_;
};

}  // namespace transfer_test
