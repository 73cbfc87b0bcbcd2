#pragma once
// The table rules of one DOS table, run as the table driver runs them: the transfer window's
// components opened on a company database of the test's own schema and on DOS tables the test
// writes, then per record an appended target row filled as the field rules would fill it,
// the document rules, the master-file rules and the post (a refused post drops the row).
#include <string>
#include <utility>
#include <vector>

#include "tests/transfer/TransferFixture.h"
#include "tools/xbasewriter/DbfWriter.h"

namespace transfer_test {

using FieldTexts = std::vector<std::pair<const char*, rtl::AnsiString>>;
using Rows = std::vector<std::vector<rtl::AnsiString>>;

// How the driver sets up one DOS table for its rules.
struct TableSetUp {
  TableSetUp(const char* dbf, const char* target, const char* companion = "", const char* companionIndex = "",
             bool emptyCompanion = false, const char* second = "", const char* secondIndex = "", bool softSeek = false)
      : dbf(dbf), target(target), companion(companion), companionIndex(companionIndex),
        emptyCompanion(emptyCompanion), second(second), secondIndex(secondIndex), softSeek(softSeek) {}
  rtl::AnsiString dbf;        // the DOS table ("APTR")
  rtl::AnsiString target;     // its target table
  rtl::AnsiString companion;  // UNPR's table, or empty
  rtl::AnsiString companionIndex;
  bool emptyCompanion;
  rtl::AnsiString second;  // A2DBF's file, or empty
  rtl::AnsiString secondIndex;
  bool softSeek;
};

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

  // Opens the components as the driver does before the first record of a table.
  void Begin(const TableSetUp& setUp);
  // Appends a target row with FIELDS set as text, runs the rules and posts; false when the
  // post was refused (the row is then cancelled). Moves the DOS table to its next record.
  bool Convert(const FieldTexts& fields);
  // Closes the components as the driver does after a table.
  void End();

  // The rows of TABLE (in the order of INDEX), each as the texts of FIELDS.
  Rows Read(const rtl::AnsiString& table, std::vector<const char*> fields, const rtl::AnsiString& index = "");
  // Deletes every row of TABLE.
  void Empty(const rtl::AnsiString& table);
  // Adds one row to TABLE with FIELDS set as text.
  void Insert(const rtl::AnsiString& table, const FieldTexts& fields);

  TTRANFRM& form() { return *tranfrm_; }

 private:
  rtl::AnsiString dbf_;
};

}  // namespace transfer_test
