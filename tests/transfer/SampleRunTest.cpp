// The sample company converted end to end, from the start button, checked against what the
// sample's own description (sample/README.md) says a run must give.
#include <gtest/gtest.h>

#include <map>

#include "platform/db/DAODatabase.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "tests/platform/db/TestDb.h"
#include "tests/transfer/RecordingRun.h"
#include "tests/transfer/TransferFixture.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

const char* const kTarget = "C:\\ORVWIN\\DATA2002.MDB";

class SampleRun : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    MakeSampleWorld(ORV_SOURCE_DIR);
    CreateWindows();
    tranfrm_->Show();
  }
  // BOXES: the boxes the run shows, the completion message last.
  void RunAndExpectCompletion(std::size_t boxes = 1) {
    const std::size_t before = modal.ShownWindows().size();
    ClickStart();
    ASSERT_EQ(modal.ShownWindows().size(), before + boxes);
    EXPECT_EQ(modal.ShownWindows().back().text, T("โอนย้ายข้อมูลเรียบร้อย"));
  }
  std::size_t Count(const char* table) { return TableRows(kTarget, table, {}).size(); }
  // Every row of every table of the target, each as the texts of all its fields.
  std::map<AnsiString, std::vector<std::vector<AnsiString>>> Contents() const {
    db::TDAODatabase database;
    database.SetDatabaseName(kTarget);
    database.Open();
    rtl::TStringList tables;
    database.GetTableNames(tables);
    std::map<AnsiString, std::vector<std::vector<AnsiString>>> contents;
    for (int i = 0; i < tables.Count(); ++i) {
      db::TDAOTable table;
      table.SetDatabase(&database);
      table.SetTableName(tables.Get(i));
      table.Open();
      auto& rows = contents[tables.Get(i)];
      for (table.First(); !table.Eof(); table.Next()) {
        rows.emplace_back();
        for (int f = 0; f < table.FieldCount(); ++f) rows.back().push_back(table.Fields(f).AsString());
      }
    }
    return contents;
  }
  // The row of TABLE whose KEY field holds VALUE, as the texts of FIELDS; empty when none.
  std::vector<AnsiString> Find(const char* table, const char* key, const AnsiString& value,
                               std::vector<const char*> fields) {
    std::vector<const char*> all{key};
    all.insert(all.end(), fields.begin(), fields.end());
    for (auto& row : TableRows(kTarget, table, all))
      if (row[0] == value) return std::vector<AnsiString>(row.begin() + 1, row.end());
    return {};
  }
  void ExpectFullRunCounts() {
    const std::map<const char*, std::size_t> expected{
        {"ARMST", 3},   {"APMST", 3},    {"GLMST", 11},  {"SALEMST", 2},  {"JOBMST", 2},   {"DEPARTME", 2},
        {"BANKMST", 2}, {"INVMST", 4},   {"UNPR", 4},    {"INVLOC", 5},   {"FIXMST", 4},   {"FIXTR", 2},
        {"ADJCODE", 3}, {"POHEAD", 1},   {"PORDER", 1},  {"ORDER", 2},    {"ORDHEAD", 1},  {"ARTR", 4},
        {"REMARK", 2},  {"APTR", 9},     {"EXPTAIL", 8}, {"ARDISC", 2},   {"APDISC", 2},   {"ADJHEAD", 2},
        {"ISSHEAD", 1}, {"RETISSHD", 1}, {"RECFINHD", 1}, {"ARPAY", 3},   {"ARPAYHD", 3},  {"APPAY", 3},
        {"APPAYHD", 2}, {"BILLTR", 2},   {"BILLHD", 1},  {"BKTR", 6},     {"BKKTRAN", 1},  {"GLTRHD", 4},
        {"GLTR", 7},    {"TRANHD", 1},   {"TRANSFER", 2}, {"QUO", 2},     {"QUOHEAD", 1},  {"INVCARD", 22},
        {"ISTABLE", 12},
    };
    for (const auto& [table, rows] : expected) EXPECT_EQ(Count(table), rows) << table;
  }
};

TEST_F(SampleRun, AFullRunFillsEveryTableAsTheSampleDescribes) {
  RunAndExpectCompletion();
  ExpectFullRunCounts();

  // Documents, field by field.
  EXPECT_EQ(Find("ARTR", "DOCNO", "IV45-0001", {"TERM", "VATPERIOD", "INVAMT"}),
            (std::vector<AnsiString>{"30", "04/2545", "1000"}));
  EXPECT_EQ(Find("ARTR", "DOCNO", "IV45-0002", {"INVAMT", "AMOUNT_D"}), (std::vector<AnsiString>{"500", "535"}));
  EXPECT_TRUE(Find("ARTR", "DOCNO", "XP45-0009", {"DOCNO"}).empty());
  EXPECT_EQ(Find("APTR", "DOCNO", "CP45-0001", {"ACCID", "INVAMT"}), (std::vector<AnsiString>{"AP-X-Z", "350"}));
  EXPECT_EQ(Find("APTR", "DOCNO", "CP45-0002", {"INVAMT"}), (std::vector<AnsiString>{"500"}));
  EXPECT_EQ(Find("GLTRHD", "DOCNO", "APp001234567890", {"DESC2"}), (std::vector<AnsiString>{T("เลขที่เอกสารเดิม = ") + "PA0001234567890"}));
  EXPECT_FALSE(Find("GLTRHD", "DOCNO", "APp45-00031", {"DOCNO"}).empty());
  EXPECT_FALSE(Find("BKTR", "DOCNO", "APp45-00021", {"DOCNO"}).empty());
  // Payment headers read their lines through the second table, with soft seek on.
  EXPECT_EQ(Find("ARPAYHD", "DOCNO", "BR45-0001", {"DEBTAMT", "TAXPAID"}), (std::vector<AnsiString>{"1220", "1"}));
  EXPECT_EQ(Find("ARPAYHD", "DOCNO", "BR45-0002", {"TAXPAID"}), (std::vector<AnsiString>{"4"}));
  EXPECT_EQ(Find("APPAYHD", "DOCNO", "BP45-0001", {"DEBTAMT"}), (std::vector<AnsiString>{"1177"}));
  EXPECT_EQ(TableRows(kTarget, "BKKTRAN", {"AMOUNT_D"}), (std::vector<std::vector<AnsiString>>{{"2500.5"}}));

  // The stock card: five opening rows of 1 April 2002, then the documents and the transfers.
  int opening = 0;
  for (const auto& row : TableRows(kTarget, "INVCARD", {"DOCNO", "TRTYPE", "DATEDOC"})) {
    if (row[0] != "BEG1") continue;
    ++opening;
    EXPECT_EQ(row[1], "00");
    EXPECT_EQ(rtl::StrToDate(row[2]), rtl::EncodeDate(2002, 4, 1));
  }
  EXPECT_EQ(opening, 5);
  // Every receipt becomes a lot: the opening rows and the transfers' in rows among them.
  int openingLots = 0, transferLots = 0;
  for (const auto& row : TableRows(kTarget, "LOTIN", {"DOCNO"})) {
    openingLots += row[0] == "BEG1";
    transferLots += row[0] == "TF45-0001";
  }
  EXPECT_EQ(openingLots, 5);
  EXPECT_EQ(transferLots, 2);

  // Settings, lists and store locations.
  EXPECT_EQ(TableRows(kTarget, "CONFIG", {"ACCMTH", "TAXTYPE", "GLTYPE", "CASH", "COSTTYPE", "SPLINYEAR"}),
            (std::vector<std::vector<AnsiString>>{{"4", "01", "02", "02", "01", "3999"}}));
  std::map<AnsiString, int> types;
  for (const auto& row : TableRows(kTarget, "ISTABLE", {"TYPE"})) ++types[row[0]];
  EXPECT_EQ(types, (std::map<AnsiString, int>{{"GI", 3}, {"AR", 2}, {"QU", 2}, {"FX", 3}, {"LO", 2}}));

  // The fixed rows come last.
  EXPECT_EQ(TableRows(kTarget, "APMST", {"ACCID"}).back(), std::vector<AnsiString>{"AP-X-Z"});
  EXPECT_EQ(TableRows(kTarget, "GLMST", {"GLID", "GROUP", "NATURE"}).back(), (std::vector<AnsiString>{"3999", "O04", "C"}));
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
}

TEST_F(SampleRun, AMasterFilesOnlyRunStopsAfterTheMasterTables) {
  tranfrm_->RadioGroup1->SetItemIndex(0);
  RunAndExpectCompletion();
  EXPECT_EQ(Count("ARMST"), 3u);
  EXPECT_EQ(Count("GLMST"), 11u);
  EXPECT_EQ(Count("INVCARD"), 5u);  // the opening rows only
  EXPECT_EQ(Count("ARTR"), 0u);
  EXPECT_EQ(Count("LOTIN"), 0u);
  EXPECT_EQ(TableRows(kTarget, "APMST", {"ACCID"}).size(), 2u);  // no creditor of cash expenses
  EXPECT_EQ(TableRows(kTarget, "CONFIG", {"SPLINYEAR"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
}

TEST_F(SampleRun, ASecondRunIntoTheSameTargetGivesTheSameTables) {
  RunAndExpectCompletion();
  // The target exists now: the confirmation is answered with OK, then the completion box.
  RunAndExpectCompletion(2);
  EXPECT_EQ(modal.ShownWindows()[1].caption, "Confirm");
  ExpectFullRunCounts();
}

TEST_F(SampleRun, TheRunWithoutItsWindowWritesTheSameDatabase) {
  for (const int choice : {1, 0}) {
    SCOPED_TRACE(choice);
    if (!tranfrm_) CreateWindows();
    tranfrm_->RadioGroup1->SetItemIndex(choice);
    RunAndExpectCompletion();
    const auto throughTheWindow = Contents();
    DestroyWindows();
    ASSERT_TRUE(rtl::DeleteFile(kTarget));

    auto run = std::make_unique<RecordingTransferRun>();
    run->choice = choice;
    run->Run();
    EXPECT_EQ(run->messages, std::vector<AnsiString>{T("โอนย้ายข้อมูลเรียบร้อย")});
    EXPECT_TRUE(run->startEnabled);
    EXPECT_FALSE(run->busy);
    run.reset();
    EXPECT_EQ(Contents(), throughTheWindow);
    EXPECT_GT(throughTheWindow.at("ARMST").size(), 0u);
    ASSERT_TRUE(rtl::DeleteFile(kTarget));
  }
}

// The run without a window, reading at its lot rebuild whether the target's commits wait for the
// disk (SQLite's synchronous setting: 0 they do not, 2 each one does).
class SyncWatchingRun : public RecordingTransferRun {
 public:
  std::int64_t syncedAtLotRebuild = -1;

 protected:
  void ShowStatus(const AnsiString& text, bool repaint) override {
    RecordingTransferRun::ShowStatus(text, repaint);
    if (text == "COST") syncedAtLotRebuild = db::DatabaseTestAccess::Link(*ORVMDB).PragmaValue("synchronous");
  }
};

TEST_F(SampleRun, ATargetMadeFromTheTemplateIsWrittenUnsyncedAndAnExistingOneSynced) {
  DestroyWindows();
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "existing target" : "new target");
    SyncWatchingRun run;
    run.Run();
    EXPECT_EQ(run.messages, std::vector<AnsiString>{T("โอนย้ายข้อมูลเรียบร้อย")});
    EXPECT_EQ(run.confirmations.size(), exists ? 1u : 0u);
    EXPECT_EQ(run.syncedAtLotRebuild, exists ? 2 : 0);
  }
}

}  // namespace
}  // namespace transfer_test
